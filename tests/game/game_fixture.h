#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/animation.h"
#include "engine/assets/animation_cache.h"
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

// The animations the loading screen puts in the cache (same frames, delays
// and loops), which the terrain's coins and power-ups and the enemies take.
inline void addLoadingScreenAnimations() {
  constexpr uint32_t kEndless = engine::Animation::kEndless;
  struct Entry {
    const char* name;
    std::vector<std::string> frames;
    float delay;
    uint32_t loops;
  };
  const auto six = [](const std::string& prefix) {
    std::vector<std::string> frames;
    for (int i = 1; i <= 6; ++i) frames.push_back(prefix + std::to_string(i) + ".png");
    return frames;
  };
  const Entry entries[] = {
      {"Enemy1",
       {"Enemy1Idle1.png", "Enemy1Idle2.png", "Enemy1Idle3.png", "Enemy1Idle2.png"},
       0.0875f,
       kEndless},
      {"Enemy2",
       {"Enemy2Idle1.png", "Enemy2Idle2.png", "Enemy2Idle3.png", "Enemy2Idle2.png"},
       0.075f,
       kEndless},
      {"Enemy3",
       {"Enemy3Idle1.png", "Enemy3Idle2.png", "Enemy3Idle3.png", "Enemy3Idle2.png"},
       0.075f,
       kEndless},
      {"Enemy4", {"Enemy4Idle1.png", "Enemy4Idle2.png", "Enemy4Idle3.png"}, 7.0f / 60.0f, kEndless},
      {"Hit", six("hit_"), 1.0f / 30.0f, 1},
      {"CoinLoop", {"coin_1.png", "coin_2.png", "coin_3.png"}, 2.0f / 15.0f, kEndless},
      {"PowerUpMario", six("pup_mario_"), 0.1f, kEndless},
      {"PowerUpKirby", six("pup_kirby_"), 0.1f, kEndless},
      {"PowerUpSonic", six("pup_sonic_"), 0.1f, kEndless},
      {"PowerUpRyu", six("pup_ryu_"), 0.1f, kEndless},
      {"PowerUpSamus", six("pup_samus_"), 0.1f, kEndless},
  };
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  for (const Entry& entry : entries) {
    engine::Ptr<engine::Animation> animation = engine::Animation::create();
    for (const std::string& frameName : entry.frames) {
      engine::SpriteFrame* frame = frames->getSpriteFrameByName(frameName);
      ASSERT_NE(frame, nullptr) << frameName;
      animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(entry.delay);
    animation->setRestoreOriginalFrame(false);
    animation->setLoops(entry.loops);
    engine::AnimationCache::getInstance()->addAnimation(animation, entry.name);
  }
}

// What the game's start-up and loading screen leave behind, on the backend
// already installed: "ScreenHeightFactor" written into a fresh settings store
// in a new temporary directory (its path put in dataDir), the generated
// assets of the row's folder on the search path, the sprite sheet in the
// sprite-frame cache, the loading screen's animations, and srand48 seeded
// with `seed`.
inline void prepareGame(const Resolution& resolution, std::string& dataDir, long seed) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tellarune_game_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dataDir = pattern;
  engine::Settings::getInstance()->setDataDirectory(dataDir);
  engine::Settings::getInstance()->setFloatForKey("ScreenHeightFactor", resolution.heightFactor);

  engine::FileUtils* files = engine::FileUtils::getInstance();
  files->setSearchPaths({TELLARUNE_ASSET_DIR});
  files->setSearchResolutionsOrder({resolution.folder});
  std::string error;
  ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sprite_sheet.plist",
                                                                               &error))
      << error;
  addLoadingScreenAnimations();
  srand48(seed);
}

// Undoes prepareGame, after the Director has been reset.
inline void finishGame(const std::string& dataDir) {
  engine::AnimationCache::getInstance()->removeAllAnimations();
  engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
  engine::FileUtils::getInstance()->reset();
  engine::Settings::getInstance()->close();
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
}

// A headless engine set up as the game's start-up leaves it, for a frame of
// the given size: the generated assets of the matching folder on the search
// path, the design resolution of that row, "ScreenHeightFactor" written into
// a fresh settings store in a temporary directory, the sprite sheet in the
// sprite-frame cache, the named animations of the loading screen in the
// animation cache, srand48 seeded with a fixed value, and a running scene
// to put nodes in.
class GameTest : public engine::testing::HeadlessTest {
 protected:
  static constexpr long kSeed = 20240611;

  explicit GameTest(engine::Size frame = engine::Size(1366, 768))
      : HeadlessTest(frame, resolutionFor(frame).design), resolution_(resolutionFor(frame)) {}

  void SetUp() override {
    HeadlessTest::SetUp();
    prepareGame(resolution_, dataDir_, kSeed);
    if (HasFatalFailure()) return;
    scene_ = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene_);
  }

  void TearDown() override {
    scene_ = nullptr;
    HeadlessTest::TearDown();
    finishGame(dataDir_);
  }

  Resolution resolution_;
  std::string dataDir_;
  engine::Ptr<engine::Scene> scene_;
};

}  // namespace game::testing
