/*
 * Sprite sheets are loaded through SpriteFrameCache::addSpriteFramesWithFile, and the tests check
 * the frames, the texture they share and the messages for refused sheets. A sheet's texture is
 * found next to its plist or along the FileUtils search paths, and each frame rectangle is held
 * against that texture's size. A sheet is taken whole or not at all. The frame cache and FileUtils
 * are shared instances, so the fixture clears both around each test, inside the lifetime of the
 * headless environment.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "headless_fixture.h"

namespace engine {
namespace {

const std::string kFixtures = std::string(TELLARUNE_TEST_FIXTURES) + "/assets/";

class SpriteFrameCacheTest : public testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    FileUtils::getInstance()->reset();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
  }
  void TearDown() override {
    // Cached frames hold their textures, so they are dropped before the base class takes down the
    // environment those textures were made in.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    FileUtils::getInstance()->reset();
    if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_);
    HeadlessTest::TearDown();
  }

  // Writes a sheet whose frames dict holds `frames` and whose texture is
  // `texture`, in a folder of its own (so the texture is not next to it).
  std::string writeSheet(const std::string& name, const std::string& frames,
                         const std::string& texture = "sheet.png") {
    // The folder is made on the first call and shared by all sheets of one test. mkdtemp writes
    // the chosen name over the X characters, so the pattern has to be a writable array.
    if (tempDir_.empty()) {
      char pattern[] = "/tmp/tellarune-sheets-XXXXXX";
      tempDir_ = mkdtemp(pattern);
    }
    const std::string path = tempDir_ + "/" + name;
    // The stream is a temporary that closes at the end of this statement, so the whole sheet is on
    // disk before the path is returned.
    std::ofstream(path) << "<plist><dict><key>frames</key><dict>" << frames
                        << "</dict><key>metadata</key><dict><key>textureFileName</key><string>"
                        << texture << "</string></dict></dict></plist>";
    return path;
  }

  std::string tempDir_;
};

TEST_F(SpriteFrameCacheTest, ReadsEveryLayoutOfFrame) {
  // No search path: the texture is found next to the plist.
  SpriteFrameCache* cache = SpriteFrameCache::getInstance();
  std::string error;
  ASSERT_TRUE(cache->addSpriteFramesWithFile(kFixtures + "sheet.plist", &error)) << error;

  SpriteFrame* coin = cache->getSpriteFrameByName("coin_1.png");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->getRect(), Rect(0, 0, 4, 4));
  EXPECT_FALSE(coin->isRotated());
  EXPECT_EQ(coin->getOffset(), Vec2(1, -1));
  EXPECT_EQ(coin->getOriginalSize(), Size(6, 6));
  ASSERT_NE(coin->getTexture(), nullptr);
  EXPECT_EQ(coin->getTexture()->getContentSize(), Size(16, 8));
  // The texture is cached under its full path here, since the sheet was named by its full path and
  // no search path is set.
  EXPECT_EQ(coin->getTexture(),
            Director::getInstance()->getTextureCache()->getTextureForKey(kFixtures + "sheet.png"));

  SpriteFrame* roof = cache->getSpriteFrameByName("roof.png");
  ASSERT_NE(roof, nullptr);
  EXPECT_TRUE(roof->isRotated());
  // The size is that of the upright picture. Being rotated, this frame covers an area 6 wide and 2
  // high in the texture.
  EXPECT_EQ(roof->getRect(), Rect(4, 0, 2, 6));
  EXPECT_EQ(roof->getTexture(), coin->getTexture());

  SpriteFrame* old = cache->getSpriteFrameByName("old.png");
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->getRect(), Rect(10, 4, 6, 4));
  EXPECT_EQ(old->getOffset(), Vec2(0.5f, 0));
  // The sheet stores the width as -8, and the cache drops the sign.
  EXPECT_EQ(old->getOriginalSize(), Size(8, 4));
  EXPECT_FALSE(cache->hasSpriteFrame("sheet.png"));
}

TEST_F(SpriteFrameCacheTest, RefusesASheetWithAFrameOutsideItsTexture) {
  FileUtils::getInstance()->setSearchPaths({kFixtures});
  std::string error;
  EXPECT_FALSE(
      SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet_outside.plist", &error));
  EXPECT_NE(error.find("sheet_outside.plist: frame 'wide.png': rectangle outside the 16x8 texture"),
            std::string::npos)
      << error;
  EXPECT_FALSE(SpriteFrameCache::getInstance()->hasSpriteFrame("fits.png"));
}

TEST_F(SpriteFrameCacheTest, BadSheetsAddNothing) {
  // The texture is found along the search paths.
  FileUtils::getInstance()->setSearchPaths({kFixtures});
  // Each sheet gets a valid frame, good.png, ahead of the f.png under test. If good.png is missing
  // after a refusal, the valid part of the sheet was not kept either.
  const auto frame = [](const std::string& body) {
    return "<key>good.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string></dict>"
           "<key>f.png</key><dict>" +
           body + "</dict>";
  };
  // The texture is 16x8, and a rotated frame is checked with its sides swapped. A 4x10 frame turns
  // into 10x4 and fits, though upright it would be too tall; a 10x4 frame turns into 4x10 and
  // passes the height of 8. The nan row matters because common number parsers accept that word,
  // and comparisons with it are false, so a range check could miss it. The last texture name leads
  // back to a picture that exists, so only its path can be the reason for refusal.
  const struct {
    const char* what;
    std::string frames;
    std::string texture;
    const char* expected;  // "" when the sheet is good
  } cases[] = {
      {"rotated, fits turned",
       frame("<key>frame</key><string>{{0,0},{4,10}}</string><key>rotated</key><true/>"),
       "sheet.png", ""},
      {"rotated, too tall turned",
       frame("<key>frame</key><string>{{0,0},{10,4}}</string><key>rotated</key><true/>"),
       "sheet.png", "frame 'f.png': rectangle outside"},
      {"negative origin", frame("<key>frame</key><string>{{-1,0},{2,2}}</string>"), "sheet.png",
       "frame 'f.png': rectangle outside"},
      {"short rect", frame("<key>frame</key><string>{{0,0},{4}}</string>"), "sheet.png",
       "frame 'f.png': malformed rectangle '{{0,0},{4}}'"},
      {"trailing junk", frame("<key>frame</key><string>{{0,0},{4,4}}x</string>"), "sheet.png",
       "malformed rectangle"},
      {"not a number", frame("<key>frame</key><string>{{0,0},{nan,4}}</string>"), "sheet.png",
       "malformed rectangle"},
      {"bad offset",
       frame(
           "<key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{1;2}</string>"),
       "sheet.png", "malformed offset"},
      {"bad source size",
       frame("<key>frame</key><string>{{0,0},{4,4}}</string><key>sourceSize</key><string>4,4</"
             "string>"),
       "sheet.png", "malformed source size"},
      {"old layout without height",
       frame("<key>x</key><integer>0</integer><key>y</key><integer>0</integer><key>width</"
             "key><integer>2</integer>"),
       "sheet.png", "frame 'f.png': missing 'height'"},
      {"no rectangle", frame("<key>rotated</key><false/>"), "sheet.png",
       "frame 'f.png': no frame rectangle"},
      {"missing texture", frame("<key>frame</key><string>{{0,0},{4,4}}</string>"), "nothere.png",
       "texture 'nothere.png' not found"},
      {"texture outside the assets", frame("<key>frame</key><string>{{0,0},{4,4}}</string>"),
       "../assets/sheet.png", "leaves the asset folder"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // Frames from the previous row must go first: the opening row loads good.png, which the next
    // row expects to be absent.
    cache->removeSpriteFrames();
    const std::string name = "case" + std::to_string(n++) + ".plist";
    const std::string path = writeSheet(name, c.frames, c.texture);
    std::string error;
    const bool ok = cache->addSpriteFramesWithFile(path, &error);
    // An empty expectation marks a sheet that must load, and the checks for failures below are
    // skipped for it.
    if (*c.expected == '\0') {
      EXPECT_TRUE(ok) << error;
      EXPECT_TRUE(cache->hasSpriteFrame("f.png"));
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(cache->hasSpriteFrame("good.png"));
    // The message has to begin with the path as the caller gave it, whatever part of the sheet was
    // at fault.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }

  std::string error;
  // This name is in no folder on the search path, which tests a missing sheet rather than a
  // damaged one.
  EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("none.plist", &error));
  EXPECT_NE(error.find("none.plist"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
