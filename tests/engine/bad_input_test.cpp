// Bad input, by table: damaged or missing engine-level inputs (sprite
// sheets, frames, fonts, particle files, images whose header claims too
// much, names that are no files, the settings store) each get a
// clear message naming what is wrong, or a recovery that keeps what was
// already stored. The game-level rows (the balance file, command-line
// options) are in the game's tests.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/bitmap_font.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/runtime/log.h"
#include "engine/scene/label.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "engine/services/settings.h"
#include "scene_fixture.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ostringstream out;
  out << std::ifstream(path, std::ios::binary).rdbuf();
  return out.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string fixture(const std::string& name) {
  return readText(fs::path(TELLARUNE_TEST_FIXTURES) / "assets" / name);
}

// Runs a read and returns its message: the fatal error it raised, or the
// error it reported, or "" when it went through.
using Read = std::function<std::string()>;

std::string fatalOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const FatalError& e) {
    return e.what();
  }
  return "";
}

class BadInputTest : public SceneTest {
 protected:
  // A fresh asset folder per row, alone on the search path, so no cache
  // carries a file from one row into the next.
  fs::path rowFolder(size_t row) {
    const fs::path folder = dir_ / ("row" + std::to_string(row));
    fs::create_directories(folder);
    FileUtils::getInstance()->setSearchPaths({folder.string()});
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    BitmapFont::purgeCache();
    return folder;
  }
};

TEST_F(BadInputTest, DamagedAssetsAreNamedInTheirMessage) {
  const std::string sheet = fixture("sheet.plist");
  const std::string font = fixture("font.fnt");
  const std::string particles = fixture("particle.plist");
  const std::string goodFrame = "<string>{{0,0},{4,4}}</string>";
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  auto loadSheet = [] {
    std::string error;
    const bool ok = SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist", &error);
    // A refused sheet adds none of its frames.
    if (!ok && SpriteFrameCache::getInstance()->hasSpriteFrame("roof.png")) return std::string("?");
    return error;
  };
  auto makeLabel = [] { return fatalOf([] { Label::createWithBMFont("font.fnt", "AV"); }); };
  auto makeParticles = [] { return fatalOf([] { ParticleSystem::create("particle.plist"); }); };

  // A PNG that is only its header, claiming a size.
  auto claimed = [](uint32_t width, uint32_t height) {
    std::string png = "\x89PNG\r\n\x1a\n" + std::string("\0\0\0\x0dIHDR", 8);
    for (uint32_t v : {width, height}) {
      for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
    }
    return png + std::string("\x08\x06\0\0\0", 5) + std::string(30, '\0');
  };
  // Puts something that is not a file where a name is looked for.
  using Make = std::function<void(const fs::path& folder)>;
  struct Row {
    const char* what;
    std::map<std::string, std::string> files;  // written into the row's folder
    Read read;
    std::vector<std::string> message;  // fragments the message must hold
    Make make = nullptr;               // run after the files are written
  };
  const Row rows[] = {
      {"a truncated sprite-sheet plist",
       {{"sheet.plist", sheet.substr(0, sheet.size() * 3 / 5)}, {"sheet.png", ""}},
       loadSheet,
       {"sheet.plist: malformed XML at byte", "(line "}},
      {"a sprite sheet whose image is missing",
       {{"sheet.plist", sheet}},
       loadSheet,
       {"sheet.plist: texture 'sheet.png' not found"}},
      {"a sprite sheet with a cut frame rectangle",
       {{"sheet.plist", replaced(sheet, goodFrame, "<string>{{0,0},{4,4}</string>")},
        {"sheet.png", ""}},
       loadSheet,
       {"sheet.plist: frame 'coin_1.png': malformed rectangle '{{0,0},{4,4}'"}},
      {"a sprite sheet with a frame outside its image",
       {{"sheet.plist", replaced(sheet, goodFrame, "<string>{{14,0},{4,4}}</string>")},
        {"sheet.png", ""}},
       loadSheet,
       {"frame 'coin_1.png': rectangle outside the 16x8 texture"}},
      {"a missing sprite file", {}, loadSheet, {"sheet.plist: sprite sheet not found"}},
      {"a missing frame",
       {{"sheet.plist", sheet}, {"sheet.png", ""}},
       [loadSheet] {
         loadSheet();
         return fatalOf([] { Sprite::createWithSpriteFrameName("hero_run_9.png"); });
       },
       {"sprite frame not found: hero_run_9.png"}},
      {"a missing image",
       {},
       [] { return fatalOf([] { Sprite::create("tv_oct.png"); }); },
       {"image file not found: tv_oct.png"}},
      {"a missing font", {}, makeLabel, {"font.fnt: font not found"}},
      {"a font cut in the middle of a line",
       {{"font.fnt", font.substr(0, font.find("height=10", font.find("id=86")))}, {"font.png", ""}},
       makeLabel,
       {"font.fnt line 6: char without height"}},
      {"a font with a mangled pair",
       {{"font.fnt", replaced(font, "xadvance=9", "xadvance 9")}, {"font.png", ""}},
       makeLabel,
       {"font.fnt line 5: malformed key=value pair"}},
      {"an empty font",
       {{"font.fnt", ""}, {"font.png", ""}},
       makeLabel,
       {"font.fnt: no common line"}},
      {"a font whose page image is missing",
       {{"font.fnt", font}},
       makeLabel,
       {"font.fnt: page image", "font.png cannot be loaded"}},
      {"a truncated particle plist",
       {{"particle.plist", particles.substr(0, particles.size() / 2)}, {"particle.png", ""}},
       makeParticles,
       {"particle.plist: malformed XML at byte"}},
      {"a particle plist with an array root",
       {{"particle.plist", "<plist><array><integer>1</integer></array></plist>"}},
       makeParticles,
       {"particle.plist: root is an array, expected a dict"}},
      {"a particle plist asking for a billion particles",
       {{"particle.plist", replaced(particles, "<integer>40</integer>", "<real>1e9</real>")},
        {"particle.png", ""}},
       makeParticles,
       {"particle file",
        "particle.plist: 'maxParticles' is '1e+09', not a number from 0 to 100000"}},
      {"a particle plist with a speed that is not a number",
       {{"particle.plist", replaced(particles, "<real>120</real>", "<real>nan</real>")},
        {"particle.png", ""}},
       makeParticles,
       {"particle.plist: 'speed' is 'nan'"}},
      {"a particle plist whose texture is missing",
       {{"particle.plist", particles}},
       makeParticles,
       {"particle texture not found: particle.png (named by particle.plist)"}},
      {"a missing particle plist", {}, makeParticles, {"particle file not found: particle.plist"}},
      // A header's size is refused before the picture is decoded.
      {"an image whose header claims 60000x60000 pixels",
       {{"tv_oct.png.bytes", claimed(60000, 60000)}},
       [] { return fatalOf([] { Sprite::create("tv_oct.png"); }); },
       {"image file cannot be read:",
        "tv_oct.png: PNG image of 60000x60000 pixels is larger than "
        "16384 on a side; not decoded"}},
      {"a sprite-sheet image above the pixel budget",
       {{"sheet.plist", sheet}, {"sheet.png.bytes", claimed(16384, 16384)}},
       loadSheet,
       {"sheet.plist: texture", "sheet.png cannot be loaded",
        "16384x16384 pixels is above the budget of 67108864 pixels"}},
      {"a font page that is no PNG",
       {{"font.fnt", font}, {"font.png.bytes", "GIF89a" + std::string(40, '\0')}},
       makeLabel,
       {"font.fnt: page image", "font.png: not a PNG image"}},
      // Something by the name that is not a file.
      {"an image that is a directory",
       {},
       [] { return fatalOf([] { Sprite::create("tv_oct.png"); }); },
       {"image file tv_oct.png is not a file:", "tv_oct.png is a directory"},
       [](const fs::path& folder) { fs::create_directory(folder / "tv_oct.png"); }},
      {"a font that is a named pipe",
       {},
       makeLabel,
       {"font.fnt: font is not a file:", "font.fnt is a named pipe"},
       [](const fs::path& folder) { ASSERT_EQ(mkfifo((folder / "font.fnt").c_str(), 0644), 0); }},
      {"a sprite sheet that is a link to itself",
       {},
       loadSheet,
       {"sheet.plist: sprite sheet cannot be reached:", "Too many levels of symbolic links"},
       [](const fs::path& folder) { fs::create_symlink("sheet.plist", folder / "sheet.plist"); }},
      {"a particle file below a folder that is a file",
       {{"effects", "not a folder"}},
       [] { return fatalOf([] { ParticleSystem::create("effects/particle.plist"); }); },
       {"particle file effects/particle.plist cannot be reached:", "Not a directory"}},
  };
  size_t index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const fs::path folder = rowFolder(index++);
    for (const auto& [name, content] : row.files) {
      if (name.ends_with(".bytes")) {
        writeBytes(folder / name.substr(0, name.size() - 6), content);
      } else if (name.ends_with(".png")) {
        writePng((folder.filename() / name).string(), name == "sheet.png" ? 16 : 32,
                 name == "sheet.png" ? 8 : 16);
      } else {
        writeBytes(folder / name, content);
      }
    }
    if (row.make) row.make(folder);
    const std::string message = row.read();
    ASSERT_FALSE(message.empty()) << "no message";
    for (const std::string& fragment : row.message) {
      EXPECT_NE(message.find(fragment), std::string::npos) << message;
    }
  }
}

// A folder that cannot be searched, as a player without the rights to it
// meets it. Permissions do not hold for root, so the look-up runs in a child
// process that gives its rights up first.
TEST_F(BadInputTest, AFolderThatCannotBeSearchedIsNamedWithTheReason) {
  const fs::path folder = rowFolder(0);
  std::ofstream(folder / "font.fnt") << fixture("font.fnt");
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(folder, fs::perms::none);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::string error = "the child could not give up its rights";
    if (geteuid() != 0 || setuid(65534) == 0) {
      error.clear();
      BitmapFont::load("font.fnt", &error);
    }
    const ssize_t written = write(fds[1], error.data(), error.size());
    _exit(written == static_cast<ssize_t>(error.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string message;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    message.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_NE(message.find("font.fnt: font cannot be reached: " + (folder / "font.fnt").string() +
                         ": Permission denied"),
            std::string::npos)
      << message;
}

// The settings store damaged in each way a disk, a kill or a stray write can
// leave it. Each row starts from a store holding the same keys.
class BadSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tellarune-bad-settings-XXXXXX";
    root_ = mkdtemp(pattern);
    setLogSink([this](LogPriority, const std::string&, const std::string& message) {
      messages_.push_back(message);
    });
  }
  void TearDown() override {
    Settings::getInstance()->close();
    setLogSink(nullptr);
    fs::remove_all(root_);
  }

  static Settings* settings() { return Settings::getInstance(); }

  std::string root_;
  std::vector<std::string> messages_;
};

// The keys every row stores first, and their values.
const std::map<std::string, int> kStored = {
    {"BestScore1", 1200}, {"BestScore2", 800}, {"BestScore3", 650}, {"Muted", 1}};
// Written after a checkpoint, so only in the write-ahead log, in this order.
const std::map<std::string, int> kInLog = {{"BestScore1", 1500}, {"Coins", 42}};

void storeKeys(const std::map<std::string, int>& keys) {
  for (const auto& [key, value] : keys) Settings::getInstance()->setIntegerForKey(key, value);
}

// The page range of the store's key index, read with SQLite itself.
std::pair<size_t, size_t> indexPage(const std::string& store) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema "
                     "WHERE type = 'index' AND tbl_name = 'kv'",
                     -1, &query, nullptr);
  size_t page = 0, size = 0;
  if (sqlite3_step(query) == SQLITE_ROW) {
    page = static_cast<size_t>(sqlite3_column_int(query, 0));
    size = static_cast<size_t>(sqlite3_column_int(query, 1));
  }
  sqlite3_finalize(query);
  sqlite3_close_v2(db);
  return {(page - 1) * size, page * size};
}

TEST_F(BadSettingsTest, DamagedStoresAreSetAsideWithAMessageKeepingWhatCanBeRead) {
  // What reads back afterwards.
  enum class Kept { EVERYTHING, ALL_BUT_LAST_COMMIT, CHECKPOINTED_ONLY, NOTHING };
  struct Row {
    const char* what;
    bool killedWithALog;  // the store as a killed process leaves it: commits in its log
    std::function<void(const std::string& store)> damage;
    std::vector<std::string> message;  // fragments; empty: no message at all
    Kept kept;
  };
  const Row rows[] = {
      {"a store of random bytes",
       false,
       [](const std::string& store) {
         std::string bytes(8192, '\0');
         for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 % 251);
         writeBytes(store, bytes);
       },
       {"settings.sqlite cannot be read (file is not a database)", "moved aside to",
        "replaced by an empty one"},
       Kept::NOTHING},
      {"an empty store file",
       false,
       [](const std::string& store) { writeBytes(store, ""); },
       {},
       Kept::NOTHING},
      {"a store cut after its first page",
       false,
       [](const std::string& store) { fs::resize_file(store, 4096); },
       {"settings.sqlite cannot be read", "moved aside to", "replaced by an empty one"},
       Kept::NOTHING},
      {"a store whose key index no longer matches its rows",
       false,
       [](const std::string& store) {
         std::string bytes = readText(store);
         const auto [begin, end] = indexPage(store);
         const size_t at = bytes.find("BestScore2", begin);
         ASSERT_LT(at, end) << "the key is not in the index page";
         bytes[at + 9] = 'X';  // the index now names "BestScoreX"
         writeBytes(store, bytes);
       },
       {"settings.sqlite cannot be read (integrity check:", "missing from index",
        "replaced by a fresh one holding the 4 keys that could still be read"},
       Kept::EVERYTHING},
      {"a store whose header forbids writing",
       false,
       [](const std::string& store) {
         std::string bytes = readText(store);
         bytes[18] = 3;  // the file format's write version: newer than any SQLite
         writeBytes(store, bytes);
       },
       {"settings.sqlite cannot be read (it cannot be written:", "moved aside to",
        "holding the 4 keys that could still be read"},
       Kept::EVERYTHING},
      {"a killed process's store and log", true, [](const std::string&) {}, {}, Kept::EVERYTHING},
      {"a killed process's log cut in its last frame",
       true,
       [](const std::string& store) {
         const std::string log = store + "-wal";
         fs::resize_file(log, fs::file_size(log) - 100);
       },
       {},
       Kept::ALL_BUT_LAST_COMMIT},
      {"a killed process's log overwritten with zeros",
       true,
       [](const std::string& store) {
         const std::string log = store + "-wal";
         writeBytes(log, std::string(fs::file_size(log), '\0'));
       },
       {},
       Kept::CHECKPOINTED_ONLY},
  };
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string dir = root_ + "/row" + std::to_string(index++);
    Settings* s = settings();
    s->setDataDirectory(dir);
    const std::string store = s->getStorePath();
    storeKeys(kStored);
    if (row.killedWithALog) {
      s->close();  // checkpointed: a fresh log holds only what follows
      s->setDataDirectory(dir);
      storeKeys(kInLog);
      // What a kill leaves: the store and its log as they are now.
      const std::string copy = dir + "/killed";
      fs::copy_file(store, copy);
      fs::copy_file(store + "-wal", copy + "-wal");
      s->close();
      fs::rename(copy, store);
      fs::rename(copy + "-wal", store + "-wal");
    } else {
      s->close();
    }
    row.damage(store);
    messages_.clear();

    s->setDataDirectory(dir);
    std::map<std::string, int> expected = kStored;
    if (row.killedWithALog && row.kept != Kept::CHECKPOINTED_ONLY) {
      for (const auto& [key, value] : kInLog) expected[key] = value;
      if (row.kept == Kept::ALL_BUT_LAST_COMMIT) expected.erase("Coins");  // the last one set
    }
    if (row.kept == Kept::NOTHING) expected.clear();
    for (const auto& [key, value] : kStored) {
      EXPECT_EQ(s->getIntegerForKey(key), expected.count(key) ? expected[key] : 0) << key;
    }
    EXPECT_EQ(s->getIntegerForKey("Coins"), expected.count("Coins") ? 42 : 0);

    if (row.message.empty()) {
      EXPECT_TRUE(messages_.empty()) << messages_.front();
    } else {
      ASSERT_EQ(messages_.size(), 1u);
      for (const std::string& fragment : row.message) {
        EXPECT_NE(messages_[0].find(fragment), std::string::npos) << messages_[0];
      }
      // The damaged store is kept for a look, under its own name.
      int aside = 0;
      for (const auto& entry : fs::directory_iterator(dir)) {
        aside += entry.path().filename().string().starts_with("settings.sqlite.broken-") ? 1 : 0;
      }
      EXPECT_EQ(aside, 1);
    }

    // And the store works again: what is set now stays, across a reopen.
    s->setIntegerForKey("BestScore3", 2000);
    s->close();
    s->setDataDirectory(dir);
    EXPECT_EQ(s->getIntegerForKey("BestScore3"), 2000);
    EXPECT_LE(messages_.size(), 1u);
    s->close();
  }
}

// Runs `sql` on the store at `store` as a hand edit would.
void editStore(const std::string& store, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

// What sits at the store's paths, or a value a hand edit left in it, that
// cannot be used as it is: each is said once, the game plays on, and what
// the player stored stays, the odd thing included (renamed, never opened
// nor removed).
TEST_F(BadSettingsTest, OddStoresAndStoredValuesAreSaidOnceAndKept) {
  struct Row {
    const char* what;
    bool stored;  // the folder holds a store of kStored first
    std::function<void(const std::string& store)> prepare;
    std::vector<std::string> message;  // fragments of the one message
    int bestRead;                      // BestScore1 as the game reads it
    std::string bestKept;  // BestScore1 as text in the store after the game raised it to 100
    mode_t aside;          // the type of what was renamed ".not-a-file-", or 0 for none
  };
  const Row rows[] = {
      {"a store that is a named pipe",
       false,
       [](const std::string& store) { ASSERT_EQ(mkfifo(store.c_str(), 0600), 0); },
       {"settings.sqlite is a named pipe, not a store file", "renamed to",
        "a fresh store takes its place"},
       0,
       "100",
       S_IFIFO},
      {"a store that is a folder",
       false,
       [](const std::string& store) {
         fs::create_directories(store);
         writeBytes(store + "/notes", "the player's");
       },
       {"settings.sqlite is a directory, not a store file"},
       0,
       "100",
       S_IFDIR},
      {"a store that is a link to nothing",
       false,
       [](const std::string& store) { fs::create_symlink(store + ".gone", store); },
       {"settings.sqlite is a link to nothing"},
       0,
       "100",
       S_IFLNK},
      {"a log that is a named pipe beside a good store",
       true,
       [](const std::string& store) { ASSERT_EQ(mkfifo((store + "-wal").c_str(), 0600), 0); },
       {"settings.sqlite-wal is a named pipe", "the store opens without it"},
       1200,
       "1200",
       S_IFIFO},
      {"a best above the range of an int",
       true,
       [](const std::string& store) {
         editStore(store, "UPDATE kv SET value=4294967396 WHERE key='BestScore1'");
       },
       {"BestScore1 in store", "holds 4294967396, out of range for an int",
        "reads as missing and is left as it is"},
       0,
       "4294967396",
       0},
      {"a best of 1e30",
       true,
       [](const std::string& store) {
         editStore(store, "UPDATE kv SET value=1e30 WHERE key='BestScore1'");
       },
       {"BestScore1 in store", "holds 1e+30, out of range for an int"},
       0,
       "1e+30",
       0},
      {"a best of text too long for an int",
       true,
       [](const std::string& store) {
         editStore(store, "UPDATE kv SET value='99999999999' WHERE key='BestScore1'");
       },
       {"holds '99999999999', out of range for an int"},
       0,
       "99999999999",
       0},
      {"a best below the range of an int, which a best beats",
       true,
       [](const std::string& store) {
         editStore(store, "UPDATE kv SET value=-1e30 WHERE key='BestScore1'");
       },
       {"holds -1e+30, out of range for an int"},
       0,
       "100",
       0},
  };
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string dir = root_ + "/odd" + std::to_string(index++);
    Settings* s = settings();
    s->setDataDirectory(dir);
    const std::string store = s->getStorePath();
    fs::create_directories(dir);
    if (row.stored) storeKeys(kStored);
    s->close();
    row.prepare(store);
    messages_.clear();

    s->setDataDirectory(dir);
    EXPECT_EQ(s->getIntegerForKey("BestScore1"), row.bestRead);
    EXPECT_EQ(s->getIntegerForKey("BestScore1", -7), row.bestRead == 0 ? -7 : row.bestRead);
    EXPECT_EQ(s->getIntegerForKey("BestScore2"), row.stored ? 800 : 0);
    s->raiseIntegerForKey("BestScore1", 100);  // the game's first points
    ASSERT_EQ(messages_.size(), 1u);
    for (const std::string& fragment : row.message) {
      EXPECT_NE(messages_[0].find(fragment), std::string::npos) << messages_[0];
    }
    s->close();
    s->setDataDirectory(dir);
    EXPECT_EQ(s->getStringForKey("BestScore1"), row.bestKept);
    s->close();

    mode_t asideType = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
      struct stat info {};
      if (entry.path().filename().string().starts_with("settings.sqlite.not-a-file-") &&
          lstat(entry.path().c_str(), &info) == 0) {
        asideType = info.st_mode & S_IFMT;
      }
    }
    EXPECT_EQ(asideType, row.aside);
    if (row.aside == S_IFDIR) {
      bool notesKept = false;
      for (const auto& entry : fs::directory_iterator(dir)) {
        notesKept = notesKept || readText(entry.path() / "notes") == "the player's";
      }
      EXPECT_TRUE(notesKept);
    }
  }
}

}  // namespace
}  // namespace engine::testing
