/*
 * Property lists are read here in two ways: fixture files go through FileUtils, and strings built
 * in the tests go straight to PlistReader::parse. The caller of FileUtils picks the map or the
 * vector call by the root it expects, while parse accepts either root and fills an output value
 * and an error string. The tests then walk the resulting Value tree, or look for fragments of the
 * message. An empty error marks a good read. FileUtils is one shared instance, so its state is
 * reset around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/file_utils.h"
#include "engine/assets/plist_reader.h"

namespace engine {
namespace {

const std::string kFixtures = std::string(TELLARUNE_TEST_FIXTURES) + "/assets/";

// Wraps depth elements of one tag inside each other, so a depth of 2 gives an array holding an
// empty array. The outer plist element is not counted, which lets callers pass the reader's depth
// limit as it is.
std::string nested(const char* tag, int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += std::string("<") + tag + ">";
    close = std::string("</") + tag + ">" + close;
  }
  return "<plist>" + open + close + "</plist>";
}

class PlistReaderTest : public ::testing::Test {
 protected:
  // One test below sets search paths on the shared FileUtils, so it is reset on both sides of each
  // test and the order of tests does not matter.
  void SetUp() override { FileUtils::getInstance()->reset(); }
  void TearDown() override { FileUtils::getInstance()->reset(); }
};

TEST_F(PlistReaderTest, ReadsASpriteSheet) {
  std::string error;
  const ValueMap sheet =
      FileUtils::getInstance()->getValueMapFromFile(kFixtures + "sheet.plist", &error);
  // This must stop the test on failure: a refused file gives an empty map, and the at() calls
  // below would throw on it.
  ASSERT_EQ(error, "");
  const ValueMap& frames = sheet.at("frames").asValueMap();
  ASSERT_EQ(frames.size(), 3u);
  const ValueMap& coin = frames.at("coin_1.png").asValueMap();
  // The rectangle is still plain text at this level. Splitting it into numbers is left to the
  // sprite frame cache.
  EXPECT_EQ(coin.at("frame"), Value("{{0,0},{4,4}}"));
  EXPECT_EQ(coin.at("rotated"), Value(false));
  EXPECT_EQ(frames.at("roof.png").asValueMap().at("rotated"), Value(true));
  const ValueMap& old = frames.at("old.png").asValueMap();
  EXPECT_EQ(old.at("x"), Value(10));
  // The sign survives the reader. The sprite frame cache, given the same sheet, reports this width
  // as 8.
  EXPECT_EQ(old.at("originalWidth"), Value(-8));
  // The type is checked apart from the number, so that a real cannot come back as some other kind
  // of value that merely converts to 0.5.
  EXPECT_EQ(old.at("offsetX").getType(), Value::Type::DOUBLE);
  EXPECT_DOUBLE_EQ(old.at("offsetX").asDouble(), 0.5);
  EXPECT_EQ(sheet.at("metadata").asValueMap().at("textureFileName"), Value("sheet.png"));
}

TEST_F(PlistReaderTest, ReadsAParticleDefinition) {
  std::string error;
  const ValueMap p =
      FileUtils::getInstance()->getValueMapFromFile(kFixtures + "particle.plist", &error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(p.at("maxParticles"), Value(40));
  EXPECT_DOUBLE_EQ(p.at("duration").asDouble(), -1.0);
  EXPECT_DOUBLE_EQ(p.at("angleVariance").asDouble(), 15.5);
  EXPECT_DOUBLE_EQ(p.at("gravityy").asDouble(), -300.0);
  EXPECT_EQ(p.at("textureFileName"), Value("particle.png"));
  // <data> stays text (base64), as the particle loader expects.
  EXPECT_NE(p.at("textureImageData").asString().find("H4sIAAAA"), std::string::npos);
}

TEST_F(PlistReaderTest, ReadsAnArrayRootAndRefusesItAsADict) {
  FileUtils* files = FileUtils::getInstance();
  files->setSearchPaths({kFixtures});
  std::string error;
  const ValueVector levels = files->getValueVectorFromFile("balance.plist", &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(levels.size(), 2u);
  const ValueMap& first = levels[0].asValueMap();
  EXPECT_EQ(first.at("PointsTrigger"), Value(0));
  EXPECT_EQ(first.at("Name"), Value("Rooftops & rain"));
  const ValueMap& second = levels[1].asValueMap();
  EXPECT_EQ(second.at("PointsTrigger"), Value(2500));
  EXPECT_FLOAT_EQ(second.at("Speed").asFloat(), 1.25f);
  EXPECT_EQ(second.at("Enemies"), Value(ValueVector{Value(1), Value(-3)}));
  // A date is kept as its text, not turned into a time value.
  EXPECT_EQ(second.at("Since"), Value("2015-06-01T12:00:00Z"));
  EXPECT_EQ(second.at("Night"), Value(true));

  // The file that has just been read as an array is refused as a dict, with an empty map. The
  // message gives the full path although the caller passed a bare name.
  EXPECT_TRUE(files->getValueMapFromFile("balance.plist", &error).empty());
  EXPECT_NE(error.find(kFixtures + "balance.plist: root is an array"), std::string::npos) << error;
  // The error string still holds the previous message here, so finding the new name in it shows
  // that the failed read replaced the old text.
  EXPECT_TRUE(files->getValueVectorFromFile("nowhere.plist", &error).empty());
  EXPECT_NE(error.find("nowhere.plist"), std::string::npos) << error;
}

TEST_F(PlistReaderTest, FaultsNameTheFileAndThePlace) {
  struct Case {
    const char* what;
    std::string xml;
    const char* expected;  // part of the message after "level.plist: "
  };
  // Places in the messages are paths from the root: a dict adds the key, an array adds the index
  // counted from 0. The empty integer follows a true element, so it sits at /plist/array/1.
  // 2147483648 is one more than an int holds, while the longer number does not even fit 64 bits,
  // and both must be reported as out of range.
  const Case cases[] = {
      {"malformed XML", "<plist><dict><key>a</key></plist>", "malformed XML at byte"},
      {"not a plist", "<dict/>", "root element is <dict>, expected <plist>"},
      {"scalar root", "<plist><string>x</string></plist>", "expected one <dict> or <array>"},
      {"two roots", "<plist><dict/><dict/></plist>", "expected one <dict> or <array>"},
      {"too deep", nested("array", PlistReader::kMaxPlistDepth + 1), "nesting deeper than 64"},
      {"bad integer", "<plist><array><integer>12x</integer></array></plist>",
       "not an integer: '12x' at /plist/array/0"},
      {"empty integer", "<plist><array><true/><integer/></array></plist>",
       "not an integer: '' at /plist/array/1"},
      {"integer beyond int", "<plist><array><integer>2147483648</integer></array></plist>",
       "integer out of range: 2147483648"},
      {"integer beyond 64 bits",
       "<plist><array><integer>-99999999999999999999</integer></array></plist>",
       "integer out of range"},
      {"bad real", "<plist><dict><key>speed</key><real>1.2.3</real></dict></plist>",
       "not a real: '1.2.3' at /plist/dict/speed"},
      {"key without value", "<plist><dict><key>a</key></dict></plist>", "key 'a' has no value"},
      {"value without key", "<plist><dict><string>x</string></dict></plist>",
       "expected <key>, found <string>"},
      {"unknown element", "<plist><array><float>1</float></array></plist>",
       "unknown element <float>"},
      {"stray text", "<plist><array>oops<true/></array></plist>", "unexpected text"},
      {"deep path",
       "<plist><dict><key>frames</key><dict><key>hero.png</key><dict><key>rotated</key>"
       "<integer>yes</integer></dict></dict></dict></plist>",
       "at /plist/dict/frames/hero.png/rotated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Value out;
    // A fresh string for each row keeps an earlier message from satisfying a later check.
    std::string error;
    EXPECT_FALSE(PlistReader::parse(c.xml, "level.plist", out, error));
    // Searching backwards from position 0 can only match at the very start, so this asks for a
    // prefix.
    EXPECT_EQ(error.rfind("level.plist: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST_F(PlistReaderTest, LimitsAreInclusive) {
  Value out;
  std::string error;
  // Exactly the maximum depth is accepted here, and the table above refuses one level more.
  EXPECT_TRUE(PlistReader::parse(nested("array", PlistReader::kMaxPlistDepth), "deep", out, error))
      << error;
  ASSERT_TRUE(
      PlistReader::parse("<plist><array><integer>-2147483648</integer><integer> +2147483647 "
                         "</integer></array></plist>",
                         "ints", out, error))
      << error;
  // The lowest int is written as a subtraction because 2147483648 alone does not fit an int, so
  // negating it would give a wider type. The second number also shows that spaces around an
  // integer and a leading plus are accepted.
  EXPECT_EQ(out, Value(ValueVector{Value(-2147483647 - 1), Value(2147483647)}));

  std::string big = "<plist><string>";
  // The padding makes the text one byte too long and leaves the string element unclosed. Getting
  // the size message rather than one about malformed XML shows that the length is checked first.
  big.resize(PlistReader::kMaxPlistBytes + 1, 'x');
  EXPECT_FALSE(PlistReader::parse(big, "big.plist", out, error));
  EXPECT_NE(error.find("big.plist: property list larger than"), std::string::npos) << error;
}

TEST_F(PlistReaderTest, DoesNotExpandDeclaredEntities) {
  const std::string xml =
      "<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
      "<plist><array><string>&b;</string></array></plist>";
  Value out;
  std::string error;
  ASSERT_TRUE(PlistReader::parse(xml, "entities", out, error)) << error;
  // Expanded, b would be five times ten letters, 50 in all. The reference stays as written, so
  // nested declarations cannot make a small file grow.
  EXPECT_EQ(out.asValueVector().at(0), Value("&b;"));
}

}  // namespace
}  // namespace engine
