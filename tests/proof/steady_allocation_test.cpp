// A steady run of the whole game allocates nothing: the bot plays run after
// run (enemies, coins, power-ups, crashes and Replay) on the headless backend,
// and every heap allocation made by a turn (the bot's touches and shakes
// delivered, then the frame's step) is counted. A turn that kills an enemy
// (its points label), writes a beaten best score (the store) or starts the
// run again with Replay (the countdown is built anew) may allocate; any other
// allocating turn fails the test. This program has an operator new of its
// own, so it is apart from the others.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/game_application.h"
#include "app/scene_router.h"
#include "autoplay.h"
#include "enemies/enemy_manager.h"
#include "engine/assets/animation_cache.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/backend/headless/headless_audio.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/ref_pool.h"
#include "engine/runtime/director.h"
#include "engine/services/settings.h"
#include "engine_input.h"
#include "game/game_layer.h"
#include "player/player.h"

namespace {

uint64_t gAllocations = 0;  // operator new calls in this process; the game is single-threaded

// Every allocation: this program's operator new, and the engine's objects
// that its pool hands out.
uint64_t allocations() {
  return gAllocations + engine::RefPool::pooledAllocationCount();
}

}  // namespace

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 60 * 60;  // a minute: every pool and list has met its high
constexpr int kSteadyFrames = 5 * 60 * 60;

// What the steady frames held besides their allocations.
struct Tally {
  uint64_t killFrames = 0;
  uint64_t bestWriteFrames = 0;
  uint64_t coinFrames = 0;                 // the score rose without a kill
  uint64_t poweredFrames = 0;              // the runner in a guest form
  uint64_t replays = 0;                    // from a game over back into a run
  std::vector<uint64_t> allocatingFrames;  // the unexplained ones, at most a few
  uint64_t unexplainedAllocations = 0;
};

// The settings store's scratch folder, removed at the end.
class ScratchStore {
 public:
  ScratchStore() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tellarune_steady_XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchStore() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchStore(const ScratchStore&) = delete;
  ScratchStore& operator=(const ScratchStore&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class SteadyRun {
 public:
  SteadyRun() : backend_(engine::Size(1366, 768)), bot_(Autoplay::Options{}) {
    engine::Director::getInstance()->reset();
    engine::FileUtils::getInstance()->setSearchPaths({std::string(TELLARUNE_ASSET_DIR) + "/"});
    engine::Settings::getInstance()->setDataDirectory(store_.path());
    backend_.install();
    // The headless audio's log of every sound is for tests that read it.
    backend_.getHeadlessAudio().setRecording(false);
    GameLayer::setSeedOverride(11);
    GameApplication::setFirstSceneOverride(GameApplication::FirstScene::GAME);
  }

  ~SteadyRun() {
    engine::Director::getInstance()->reset();
    engine::Settings::getInstance()->close();
    engine::AnimationCache::getInstance()->removeAllAnimations();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::FileUtils::getInstance()->reset();
    GameLayer::setSeedOverride(std::nullopt);
    GameApplication::setFirstSceneOverride(GameApplication::FirstScene::DEFAULT);
  }

  bool start() {
    if (!application_.launch()) return false;
    for (int i = 0; i < 60 * 60; ++i) {
      if (SceneRouter::runningGameLayer() && !engine::Director::getInstance()->isInTransition()) {
        return true;
      }
      turn(nullptr);
    }
    return false;
  }

  // One turn of the bot and one frame; with a tally, the frame's
  // allocations are counted into it. False when the game scene went away.
  bool turn(Tally* tally) {
    GameLayer* layer = SceneRouter::runningGameLayer();
    if (layer == nullptr) {
      bot_.beforeFrame(input_);
      backend_.stepFrame(kFrame);
      return tally == nullptr;
    }
    const int32_t bestBefore = layer->getBestScore();
    const int32_t scoreBefore = layer->getScore();
    const int labelBefore = layer->getEnemyManager()->getLabelIndex();
    const GameState stateBefore = layer->getState();
    const uint64_t allocationsBefore = allocations();
    bot_.beforeFrame(input_);
    backend_.stepFrame(kFrame);
    const uint64_t made = allocations() - allocationsBefore;
    if (tally == nullptr) return true;

    // Replay resets this same layer, so it outlives the step.
    const bool killed = layer->getEnemyManager()->getLabelIndex() != labelBefore;
    const bool wroteBest = layer->getBestScore() != bestBefore;
    if (killed) ++tally->killFrames;
    if (wroteBest) ++tally->bestWriteFrames;
    if (!killed && layer->getScore() > scoreBefore) ++tally->coinFrames;
    if (layer->getPlayer()->getCharacter() != Character::NORMAL) ++tally->poweredFrames;
    const bool replayed =
        stateBefore == GameState::GAME_OVER && layer->getState() != GameState::GAME_OVER;
    if (replayed) ++tally->replays;
    if (made == 0 || killed || wroteBest || replayed) return true;
    tally->unexplainedAllocations += made;
    if (tally->allocatingFrames.size() < 8) {
      tally->allocatingFrames.push_back(engine::Director::getInstance()->getTotalFrames());
    }
    return true;
  }

 private:
  ScratchStore store_;  // outlives the store
  engine::HeadlessBackend backend_;
  EngineInput input_;
  Autoplay bot_;
  GameApplication application_;
};

TEST(SteadyAllocation, ASteadyRunOfTheGameAllocatesNothingButKillsAndBestScores) {
  Tally tally;
  {
    SteadyRun run;
    ASSERT_TRUE(run.start()) << "the game scene never came up";
    for (int i = 0; i < kWarmUpFrames; ++i) ASSERT_TRUE(run.turn(nullptr));
    for (int i = 0; i < kSteadyFrames; ++i) ASSERT_TRUE(run.turn(&tally)) << "the game went away";
  }
  // The run met what it is meant to: enemies, coins, power-ups and replays.
  EXPECT_GT(tally.killFrames, 0u);
  EXPECT_GT(tally.coinFrames, 0u);
  EXPECT_GT(tally.poweredFrames, 0u);
  EXPECT_GT(tally.replays, 0u);
  std::string frames;
  for (uint64_t f : tally.allocatingFrames) frames += " " + std::to_string(f);
  EXPECT_EQ(tally.unexplainedAllocations, 0u) << "allocating frames (the first few):" << frames;
}

}  // namespace
