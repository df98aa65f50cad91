// The balance file: every level is read and checked up front; a file that
// cannot supply a level stops the game with a message naming the file, the
// level and the key.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/file_utils.h"
#include "engine/core/value.h"
#include "engine/headless_fixture.h"
#include "game/balance.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Builds a dictionary with numbered keys that start at `first`, because the groups don't all count
// from the same number. For example, "Widths" from 2 with three values gives Widths2, Widths3 and
// Widths4.
ValueMap group(const char* prefix, int first, std::vector<Value> values) {
  ValueMap map;
  for (size_t i = 0; i < values.size(); ++i) {
    map[prefix + std::to_string(first + static_cast<int>(i))] = values[i];
  }
  return map;
}

ValueMap ints(const char* prefix, int first, std::vector<int> counts) {
  std::vector<Value> values;
  for (int c : counts) values.emplace_back(c);
  return group(prefix, first, values);
}

// A complete level; numbers are stored as a plist would store them.
ValueMap validLevel(int trigger) {
  ValueMap player{{"Speed", Value(10.0)}, {"EnemyDeathAnimation", Value(0.5)}};
  // The counts in a group may include zeros, as below, as long as one of them is above zero.
  ValueMap enemies = ints("EnemyType", 1, {1, 2, 3, 4});
  enemies["EnemyInterval"] = Value(2);  // an integer where a real is read
  ValueMap powerUps = ints("PowerUpType", 1, {1, 1, 1, 1, 0});
  powerUps["PowerUpInterval"] = Value(15.5);
  ValueMap terrain{{"Patterns", Value(ints("Patterns", 1, {4, 8, 5, 8, 5}))},
                   {"Widths", Value(ints("Widths", 2, {0, 5, 0}))},
                   {"Heights", Value(ints("Heights", 0, {10, 8, 8, 4, 2}))},
                   {"Coins", Value(ints("Coins", 0, {10, 6, 5, 3}))}};
  return ValueMap{{"Player", Value(player)},
                  {"Enemies", Value(enemies)},
                  {"PowerUps", Value(powerUps)},
                  {"Terrain", Value(terrain)},
                  {"PointsTrigger", Value(trigger)}};
}

// The value at a path such as "Terrain/Widths/Widths3" (made if missing).
Value& at(ValueMap& level, const std::string& path) {
  // Walks down one dictionary per path segment and keeps a pointer into the level itself, so that
  // assigning to the returned reference changes the caller's level.
  ValueMap* map = &level;
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    // For the last segment `slash` is npos, which makes the length huge; substr then cuts it at
    // the end of the string and yields the whole remaining key.
    const std::string key = path.substr(start, slash - start);
    if (slash == std::string::npos) return (*map)[key];
    map = &(*map)[key].asValueMap();
    start = slash + 1;
  }
}

void erase(ValueMap& level, const std::string& path) {
  // The last slash separates the key from its dictionary. "Terrain/Coins" removes Coins from
  // Terrain, while "PointsTrigger" has no slash and is removed from the level itself.
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    level.erase(path);
  } else {
    at(level, path.substr(0, slash)).asValueMap().erase(path.substr(slash + 1));
  }
}

// Gives each test a directory of its own to write plists into, for the tests that go through
// Balance::read. The others hand values straight to Balance::fromValues.
class BalanceTest : public engine::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The process id keeps test processes that run at the same time from deleting each other's
    // files.
    dir_ = std::filesystem::temp_directory_path() /
           ("tellarune_balance_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    // The file utilities are a shared instance that outlives the test, so they are reset before
    // the next one starts.
    engine::FileUtils::getInstance()->reset();
    HeadlessTest::TearDown();
  }

  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // file is complete when its path is returned.
    std::ofstream(path) << text;
    return path;
  }

  // The message of the fatal error that reading `levels` raises, or "".
  static std::string rejection(const ValueVector& levels) {
    // An empty result means that the levels were accepted. An exception of another type isn't
    // caught and fails the test.
    try {
      Balance::fromValues(levels, "balance.plist");
    } catch (const engine::testing::FatalError& e) {
      return e.what();
    }
    return "";
  }

  std::filesystem::path dir_;
};

TEST_F(BalanceTest, ReadsEveryLevelConvertingIntegersAndReals) {
  // The number types are mixed on purpose: EnemyDeathAnimation is an integer read as a real, and
  // EnemyType4 a real read as a count. Heights4 holds 10000, the largest count accepted, and the
  // trigger of 0 is valid too.
  const std::string path = write("balance.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array>
<dict>
  <key>Player</key><dict><key>Speed</key><real>12.5</real><key>EnemyDeathAnimation</key><integer>1</integer></dict>
  <key>Enemies</key><dict><key>EnemyInterval</key><integer>2</integer>
    <key>EnemyType1</key><integer>1</integer><key>EnemyType2</key><integer>0</integer>
    <key>EnemyType3</key><integer>0</integer><key>EnemyType4</key><real>3</real></dict>
  <key>PowerUps</key><dict><key>PowerUpInterval</key><real>25.5</real>
    <key>PowerUpType1</key><integer>5</integer><key>PowerUpType2</key><integer>4</integer>
    <key>PowerUpType3</key><integer>3</integer><key>PowerUpType4</key><integer>2</integer>
    <key>PowerUpType5</key><integer>1</integer></dict>
  <key>Terrain</key><dict>
    <key>Patterns</key><dict><key>Patterns1</key><integer>1</integer><key>Patterns2</key><integer>2</integer>
      <key>Patterns3</key><integer>3</integer><key>Patterns4</key><integer>4</integer><key>Patterns5</key><integer>5</integer></dict>
    <key>Widths</key><dict><key>Widths2</key><integer>0</integer><key>Widths3</key><integer>5</integer><key>Widths4</key><integer>0</integer></dict>
    <key>Heights</key><dict><key>Heights0</key><integer>9</integer><key>Heights1</key><integer>8</integer>
      <key>Heights2</key><integer>7</integer><key>Heights3</key><integer>6</integer><key>Heights4</key><integer>10000</integer></dict>
    <key>Coins</key><dict><key>Coins0</key><integer>1</integer><key>Coins1</key><integer>0</integer>
      <key>Coins2</key><integer>0</integer><key>Coins3</key><integer>0</integer></dict>
  </dict>
  <key>PointsTrigger</key><integer>0</integer>
</dict>
</array></plist>)");
  const std::vector<Balance::Level> levels = Balance::read(path);
  ASSERT_EQ(levels.size(), 1u);
  const Balance::Level& l = levels[0];
  EXPECT_FLOAT_EQ(l.speed, 12.5f);
  EXPECT_FLOAT_EQ(l.enemyDeathAnimation, 1.0f);
  EXPECT_FLOAT_EQ(l.enemyInterval, 2.0f);
  EXPECT_FLOAT_EQ(l.powerUpInterval, 25.5f);
  // The arrays are copied into vectors so that they compare by content, and a mismatch prints the
  // whole group.
  EXPECT_EQ(std::vector<int>(l.enemyTypes, l.enemyTypes + 4), (std::vector<int>{1, 0, 0, 3}));
  EXPECT_EQ(std::vector<int>(l.powerUpTypes, l.powerUpTypes + 5),
            (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_EQ(std::vector<int>(l.patterns, l.patterns + 5), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(std::vector<int>(l.widths, l.widths + 3), (std::vector<int>{0, 5, 0}));
  EXPECT_EQ(std::vector<int>(l.heights, l.heights + 5), (std::vector<int>{9, 8, 7, 6, 10000}));
  EXPECT_EQ(std::vector<int>(l.coins, l.coins + 4), (std::vector<int>{1, 0, 0, 0}));
}

TEST_F(BalanceTest, RefusesALevelItCannotApplyNamingLevelAndKey) {
  // The path serves twice: it selects the value to spoil, and it must appear in the message in the
  // same form, dictionaries included.
  struct Case {
    const char* what;
    std::string path;  // the key changed in the second level
    bool remove;       // remove it, or give it `value`
    Value value;
    const char* expected;  // part of the message besides file, level and key
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each row spoils one value of an otherwise valid level. Strings and booleans are refused even
  // where they could be converted, and 10001 is the first count over the limit. Speed must be
  // above 0, whereas a count may be 0.
  const std::vector<Case> cases = {
      {"missing key", "Player/Speed", true, Value(), "missing"},
      {"missing dictionary", "Terrain/Coins", true, Value(), "missing"},
      {"missing trigger", "PointsTrigger", true, Value(), "missing"},
      {"string for a number", "Enemies/EnemyInterval", false, Value("2"), "not a number"},
      {"boolean for a count", "Terrain/Widths/Widths3", false, Value(true), "not a number"},
      {"number for a dictionary", "PowerUps", false, Value(3), "not a dictionary"},
      {"NaN real", "Player/EnemyDeathAnimation", false, Value(nan), "not a finite"},
      {"infinite real", "PowerUps/PowerUpInterval", false, Value(-inf), "not a finite"},
      {"infinite count", "Terrain/Heights/Heights2", false, Value(inf), "not a finite"},
      {"negative count", "Enemies/EnemyType3", false, Value(-1), "below 0"},
      {"a speed of 0", "Player/Speed", false, Value(0), "not above 0"},
      {"a speed below 0", "Player/Speed", false, Value(-4.5), "not above 0"},
      {"count above 10000", "Terrain/Patterns/Patterns5", false, Value(10001), "above 10000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The spoiled level stands between two valid ones. Since levels are counted from 0, the
    // message has to say "level 1", which shows that checking goes beyond the first level and
    // names the right one.
    ValueMap second = validLevel(500);
    if (c.remove) {
      erase(second, c.path);
    } else {
      at(second, c.path) = c.value;
    }
    const std::string message =
        rejection({Value(validLevel(0)), Value(second), Value(validLevel(2000))});
    EXPECT_NE(message.find("balance.plist"), std::string::npos) << message;
    EXPECT_NE(message.find("level 1"), std::string::npos) << message;
    EXPECT_NE(message.find(c.path), std::string::npos) << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
}

TEST_F(BalanceTest, RefusesCountsThatSumToZero) {
  // Each path ends in the common prefix of the counts, without a number, because a zero sum is the
  // fault of the whole group and not of a single key.
  for (const char* path : {"Enemies/EnemyType", "PowerUps/PowerUpType", "Terrain/Widths/Widths"}) {
    SCOPED_TRACE(path);
    ValueMap level = validLevel(0);
    // Cutting at the last slash leaves the dictionary that holds the counts:
    // "Terrain/Widths/Widths" gives "Terrain/Widths", and "Enemies/EnemyType" gives "Enemies".
    const std::string dict = std::string(path).substr(0, std::string(path).rfind('/'));
    for (auto& [key, value] : at(level, dict).asValueMap()) {
      // Enemies and PowerUps hold their interval beside the counts. It keeps its value so that the
      // zero sum is the only thing to complain about.
      if (key.rfind("Interval") == std::string::npos) value = Value(0);
    }
    const std::string message = rejection({Value(level)});
    EXPECT_NE(message.find("level 0"), std::string::npos) << message;
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find("sum to 0"), std::string::npos) << message;
  }
  // One count above zero is enough.
  ValueMap level = validLevel(0);
  at(level, "Terrain/Widths/Widths2") = Value(0);
  at(level, "Terrain/Widths/Widths3") = Value(0);
  // The one count above zero is the last in the group, so the sum has to cover all three keys.
  at(level, "Terrain/Widths/Widths4") = Value(1);
  EXPECT_EQ(rejection({Value(level)}), "");
}

TEST_F(BalanceTest, RefusesAMissingFileAnEmptyRootAndAFileThatIsNoList) {
  // Like rejection(), but it goes through Balance::read, so that failures to load the file are
  // covered along with those found in its levels.
  auto messageOf = [](const std::string& name) -> std::string {
    try {
      Balance::read(name);
    } catch (const engine::testing::FatalError& e) {
      return e.what();
    }
    return "";
  };
  // Nothing has been written to the directory yet, so this path names a file that doesn't exist.
  EXPECT_NE(messageOf((dir_ / "balance.plist").string()).find("balance.plist"), std::string::npos);

  const std::string empty = write("empty.plist", R"(<?xml version="1.0"?>
<plist version="1.0"><array/></plist>)");
  EXPECT_NE(messageOf(empty).find("empty.plist"), std::string::npos);
  // An empty list is well-formed and loads, but supplies no level to play, so it gets a message of
  // its own.
  EXPECT_NE(messageOf(empty).find("no level"), std::string::npos);

  // The root is a dictionary here, where a list of levels is needed. Only the file name is
  // expected in the message, since there is no level to point to.
  const std::string notAList = write("dict.plist", R"(<?xml version="1.0"?>
<plist version="1.0"><dict><key>Player</key><dict/></dict></plist>)");
  EXPECT_NE(messageOf(notAList).find("dict.plist"), std::string::npos);

  const std::string notALevel = write("ints.plist", R"(<?xml version="1.0"?>
<plist version="1.0"><array><integer>3</integer></array></plist>)");
  // The root is a list this time and its only element is a number, so the message can name the
  // level as well.
  EXPECT_NE(messageOf(notALevel).find("level 0"), std::string::npos);
  EXPECT_NE(messageOf(notALevel).find("not a dictionary"), std::string::npos);
}

}  // namespace
