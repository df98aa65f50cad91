#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/headless_fixture.h"
#include "engine/runtime/director.h"
#include "engine/scene/scene.h"
#include "engine/services/settings.h"

namespace game::testing {

// One row of the start-up resolution table, chosen by the frame height.
struct Resolution {
  const char* folder;
  engine::Size design;
  float heightFactor;  // "ScreenHeightFactor"
};

inline Resolution resolutionFor(engine::Size frame) {
  if (frame.height > 768) return {"ipadhd", engine::Size(2732, 1536), 1.0f};
  if (frame.height > 384) return {"ipad", engine::Size(1366, 768), 0.5f};
  return {"iphone", engine::Size(683, 384), 0.25f};
}

// A headless engine set up as the game's start-up leaves it, for a frame of
// the given size: the generated assets of the matching folder on the search
// path, the design resolution of that row, "ScreenHeightFactor" written into
// a fresh settings store in a temporary directory, the sprite sheet in the
// sprite-frame cache, srand48 seeded with a fixed value, and a running scene
// to put nodes in.
class GameTest : public engine::testing::HeadlessTest {
 protected:
  static constexpr long kSeed = 20240611;

  explicit GameTest(engine::Size frame = engine::Size(1366, 768))
      : HeadlessTest(frame, resolutionFor(frame).design), resolution_(resolutionFor(frame)) {}

  void SetUp() override {
    HeadlessTest::SetUp();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tellarune_game_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dataDir_ = pattern;
    engine::Settings::getInstance()->setDataDirectory(dataDir_);
    engine::Settings::getInstance()->setFloatForKey("ScreenHeightFactor", resolution_.heightFactor);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({TELLARUNE_ASSET_DIR});
    files->setSearchResolutionsOrder({resolution_.folder});
    std::string error;
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        "sprite_sheet.plist", &error))
        << error;
    srand48(kSeed);

    scene_ = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene_);
  }

  void TearDown() override {
    scene_ = nullptr;
    HeadlessTest::TearDown();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::FileUtils::getInstance()->reset();
    engine::Settings::getInstance()->close();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }

  Resolution resolution_;
  std::string dataDir_;
  engine::Ptr<engine::Scene> scene_;
};

}  // namespace game::testing
