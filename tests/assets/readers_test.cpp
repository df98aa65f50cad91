// The engine's own readers load what the generator wrote: the sprite sheet,
// both fonts with every character the game prints, the particle burst and
// the balance file with every key of a level.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "asset_files.h"
#include "asset_manifest.h"
#include "engine/assets/bitmap_font.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/headless_fixture.h"
#include "engine/scene/particle_system.h"

namespace assets::testing {
namespace {

// Each test points the shared FileUtils at a resolution folder through useFolder, loads a file
// with the engine's reader and checks what came out. FileUtils, the sprite frame cache and the
// font cache are state the tests share, so useFolder has to run before a load, and TearDown clears
// all three. The balance test reaches into nested maps through dictAt and hasNumber, takes its key
// names from kCountGroups, and carries the previous level's values forward to compare neighbours.
class AssetReaderTest : public engine::testing::HeadlessTest {
 protected:
  void useFolder(const std::string& folder) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Tests call this again for each folder in a loop, so the reset comes before the setters and
    // lookup starts afresh each time.
    files->reset();
    files->setSearchPaths({TELLARUNE_ASSET_DIR});
    files->setSearchResolutionsOrder({folder});
  }
  void TearDown() override {
    // The base TearDown runs last, so the caches let go of their contents while the headless
    // fixture is still up.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::BitmapFont::purgeCache();
    engine::FileUtils::getInstance()->reset();
    HeadlessTest::TearDown();
  }
};

TEST_F(AssetReaderTest, SheetLoadsWithItsPictureAndFramesInsideIt) {
  for (const std::string& folder : kFolders) {
    SCOPED_TRACE(folder);
    useFolder(folder);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // The folders use the same frame names, so frames left from the previous folder could answer
    // the lookups below.
    cache->removeSpriteFrames();
    std::string error;
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sprite_sheet.plist", &error)) << error;
    // Measured from the PNG in this folder, apart from the engine's loader, so a sheet of another
    // width taken from elsewhere fails the texture check.
    const PixelSize sheet = pngSize(assetPath(folder, "sprite_sheet.png"));
    for (const std::string& name : sheetFrames()) {
      const engine::SpriteFrame* frame = cache->getSpriteFrameByName(name);
      ASSERT_NE(frame, nullptr) << name;
      ASSERT_NE(frame->getTexture(), nullptr) << name;
      EXPECT_EQ(frame->getTexture()->getPixelsWide(), sheet.width);
      const engine::Rect& r = frame->getRect();
      EXPECT_GE(r.origin.x, 0) << name;
      EXPECT_GE(r.origin.y, 0) << name;
      // The far edge may touch the border: a frame at x 448 with width 64 just fits a 512 wide
      // sheet.
      EXPECT_LE(r.origin.x + r.size.width, sheet.width) << name;
      EXPECT_LE(r.origin.y + r.size.height, sheet.height) << name;
    }
  }
}

TEST_F(AssetReaderTest, BothFontsHoldEveryCharacterTheGamePrints) {
  for (const std::string& folder : kFolders) {
    SCOPED_TRACE(folder);
    useFolder(folder);
    // Index 0 is font.fnt and 1 is big_font.fnt; the heights outlive the inner loop for the
    // comparisons after it.
    int lineHeights[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      const std::string name = i == 0 ? "font.fnt" : "big_font.fnt";
      std::string error;
      engine::Ptr<engine::BitmapFont> font = engine::BitmapFont::load(
          engine::FileUtils::getInstance()->fullPathForFilename(name), &error);
      ASSERT_NE(font, nullptr) << error;
      ASSERT_NE(font->getTexture(), nullptr) << name;
      EXPECT_GT(font->getBase(), 0) << name;
      lineHeights[i] = font->getLineHeight();
      for (const std::string& text : kPrintedTexts)
        for (const char c : text) {
          // Plain char may be signed: the byte 0xE9 would arrive as -23 without the cast, and is
          // looked up as 233 with it.
          const engine::BitmapFont::Glyph* glyph = font->getGlyph(static_cast<unsigned char>(c));
          ASSERT_NE(glyph, nullptr) << name << " has no '" << c << "' for \"" << text << "\"";
          EXPECT_GT(glyph->xAdvance, 0) << name << " '" << c << "'";
          // A space may have an empty picture, but it still has to move the pen forward.
          if (c != ' ') {
            EXPECT_GT(glyph->rect.size.width, 0) << name << " '" << c << "'";
          }
        }
    }
    EXPECT_GT(lineHeights[1], lineHeights[0]) << "big_font.fnt is not the bigger one";
    // Fonts are rasterised per folder: iphone's line is half of ipad's.
    if (folder == "iphone") {
      // This switches the lookup folder in the middle of an iteration; the next one sets its own
      // folder before loading.
      useFolder("ipad");
      engine::Ptr<engine::BitmapFont> ipad = engine::BitmapFont::load(
          engine::FileUtils::getInstance()->fullPathForFilename("font.fnt"));
      ASSERT_NE(ipad, nullptr);
      // The tolerance is a tenth of the ipad line: with an ipad line of 40, an iphone line of 19
      // doubles to 38 and passes, while 17 doubles to 34 and fails.
      EXPECT_NEAR(ipad->getLineHeight(), 2.0 * lineHeights[0], 0.1 * ipad->getLineHeight());
    }
  }
}

TEST_F(AssetReaderTest, ParticleBurstLoadsWithItsTexture) {
  for (const std::string& folder : kFolders) {
    SCOPED_TRACE(folder);
    useFolder(folder);
    // A missing texture or file is a fatal error, thrown here by the fixture.
    engine::Ptr<engine::ParticleSystem> burst =
        engine::ParticleSystem::create("particle_texture.plist");
    ASSERT_NE(burst, nullptr);
    EXPECT_GT(burst->getTotalParticles(), 0u);
    burst->resetSystem();
    // A quarter of a second is simulated in one step, so particles must have been emitted and
    // still be alive at its end.
    burst->update(0.25f);
    EXPECT_GT(burst->getParticleCount(), 0u) << "the burst emits nothing";
  }
}

// Key groups of a level: "Terrain"/"Heights" holds Heights0..Heights4, ...
struct CountGroup {
  // Keys to follow from the level's own map down to the map that holds the counts.
  std::vector<std::string> path;
  std::string prefix;
  // Both ends are included: "Widths" with 2 and 4 stands for Widths2, Widths3 and Widths4.
  int first, last;
};

const CountGroup kCountGroups[] = {
    {{"Enemies"}, "EnemyType", 1, 4},
    {{"PowerUps"}, "PowerUpType", 1, 5},
    {{"Terrain", "Patterns"}, "Patterns", 1, 5},
    {{"Terrain", "Widths"}, "Widths", 2, 4},
    {{"Terrain", "Heights"}, "Heights", 0, 4},
    {{"Terrain", "Coins"}, "Coins", 0, 3},
};

// Descends one key at a time and gives null when a key is missing or its value is not a map. An
// empty path gives the level itself. The result points into the level, so it must not outlive it.
const engine::ValueMap* dictAt(const engine::ValueMap& level,
                               const std::vector<std::string>& path) {
  const engine::ValueMap* map = &level;
  for (const std::string& key : path) {
    auto it = map->find(key);
    if (it == map->end() || it->second.getType() != engine::Value::Type::MAP) return nullptr;
    map = &it->second.asValueMap();
  }
  return map;
}

// A missing key and a value of another type both give false, so the tests assert this before they
// read the number with at().
bool hasNumber(const engine::ValueMap& map, const std::string& key) {
  auto it = map.find(key);
  return it != map.end() && it->second.isNumber();
}

TEST_F(AssetReaderTest, BalanceHoldsEveryKeyOfEveryLevelAndGrowsHarder) {
  useFolder("ipad");
  std::string error;
  const engine::ValueVector levels =
      engine::FileUtils::getInstance()->getValueVectorFromFile("balance.plist", &error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_GE(levels.size(), 6u);

  // Starting values that let level 0 through: any speed above 0 and any interval up to 1e9 pass.
  // The trigger is compared only from level 1 on.
  float lastSpeed = 0, lastInterval = 1e9f;
  int lastTrigger = -1;
  for (size_t k = 0; k < levels.size(); ++k) {
    SCOPED_TRACE("level " + std::to_string(k));
    ASSERT_EQ(levels[k].getType(), engine::Value::Type::MAP);
    const engine::ValueMap& level = levels[k].asValueMap();
    const engine::ValueMap* player = dictAt(level, {"Player"});
    const engine::ValueMap* enemies = dictAt(level, {"Enemies"});
    const engine::ValueMap* powerUps = dictAt(level, {"PowerUps"});
    ASSERT_TRUE(player && enemies && powerUps && dictAt(level, {"Terrain"}));
    ASSERT_TRUE(hasNumber(*player, "Speed"));
    ASSERT_TRUE(hasNumber(*player, "EnemyDeathAnimation"));
    ASSERT_TRUE(hasNumber(*enemies, "EnemyInterval"));
    ASSERT_TRUE(hasNumber(*powerUps, "PowerUpInterval"));
    ASSERT_TRUE(hasNumber(level, "PointsTrigger"));
    EXPECT_GT(player->at("EnemyDeathAnimation").asFloat(), 0);
    EXPECT_GT(powerUps->at("PowerUpInterval").asFloat(), 0);

    for (const CountGroup& group : kCountGroups) {
      const engine::ValueMap* dict = dictAt(level, group.path);
      ASSERT_NE(dict, nullptr) << group.prefix;
      int sum = 0, kinds = 0;
      for (int v = group.first; v <= group.last; ++v) {
        const std::string key = group.prefix + std::to_string(v);
        ASSERT_TRUE(hasNumber(*dict, key)) << key;
        const int count = dict->at(key).asInt();
        EXPECT_GE(count, 0) << key;
        sum += count;
        // The comparison adds 1 for each kind with a count above zero: counts 3, 0, 2, 0, 0 give
        // sum 5 and kinds 2, while 5, 0, 0, 0, 0 give the same sum but kinds 1.
        kinds += count > 0;
      }
      EXPECT_GT(sum, 0) << group.prefix << " leaves its bag empty";
      // A runner in one guest form is always offered another.
      if (group.prefix == "PowerUpType") {
        EXPECT_GE(kinds, 2);
      }
    }

    // Faster, more enemies, and each level reached at a higher score.
    const float speed = player->at("Speed").asFloat();
    const float interval = enemies->at("EnemyInterval").asFloat();
    const int trigger = level.at("PointsTrigger").asInt();
    EXPECT_GT(speed, lastSpeed);
    // Neighbouring levels may share an interval, whereas speed has to rise at every step.
    EXPECT_LE(interval, lastInterval);
    EXPECT_GT(interval, 0);
    if (k > 0) {
      EXPECT_GT(trigger, lastTrigger);
    }
    lastSpeed = speed;
    lastInterval = interval;
    lastTrigger = trigger;
  }
  // Since equal neighbours pass in the loop, this asks for a real drop overall: 2.0, 2.0, 1.5
  // passes and 2.0, 2.0, 2.0 does not.
  EXPECT_LT(lastInterval,
            levels[0].asValueMap().at("Enemies").asValueMap().at("EnemyInterval").asFloat());
}

}  // namespace
}  // namespace assets::testing
