// The long run: the bot plays the whole game headlessly, from the title
// screen on, for at least 200 runs and 500,000 frames, with pauses,
// restarts, trips to the menu and background/foreground mixed in. Every run
// must end with the game-over panel or a button the bot pressed, none may
// hang, and the live heap at the start of the late runs must be no larger
// than at the start of the early ones. Under the sanitizer build any
// memory fault or leak fails it as well.
//
//   ctest --test-dir build/<dir> -L soak
//   TELLARUNE_SOAK_FRAMES=100000 ...   a shorter run (at least 200 runs all the same)
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_application.h"
#include "app/scene_router.h"
#include "autoplay.h"
#include "engine/assets/animation_cache.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/backend/headless/headless_audio.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/runtime/director.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "engine/services/settings.h"
#include "game/game_layer.h"
#include "play_session.h"
#include "player/player.h"
#include "proof/proof_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// From the AddressSanitizer runtime (its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr uint64_t kMinRuns = 200;
constexpr uint64_t kHangFrames = 20000;  // no run, and no stretch between runs, lasts this long

uint64_t framesWanted() {
  const char* env = std::getenv("TELLARUNE_SOAK_FRAMES");
  return env ? std::strtoull(env, nullptr, 10) : 500000;
}

size_t liveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

GameLayer* runningGame() {
  return SceneRouter::runningGameLayer();
}

bool shown(const engine::Node* node) {
  for (; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

// Follows the runs as the frames go by.
class RunWatch {
 public:
  explicit RunWatch(const Autoplay& bot) : bot_(bot) {}

  void afterFrame(uint64_t frame) {
    GameLayer* layer = runningGame();
    if (!layer) {
      layer_ = nullptr;
    } else {
      const GameState state = layer->getState();
      const bool fresh =
          layer != layer_ || (state == GameState::COUNTDOWN && lastState_ != GameState::COUNTDOWN);
      if (fresh) startRun(frame);
      layer_ = layer;
      lastState_ = state;
      if (shown(layer->getGameOverMenu())) panelSeen_ = true;
      if (state == GameState::PLAYING && !layer->getPaused()) {
        if (++playingFrames_ > kHangFrames) ++hungRuns_;
      }
    }
    if (frame - lastRunStart_ > kHangFrames && !hangBetweenRuns_) {
      hangBetweenRuns_ = true;
      ADD_FAILURE() << "no new run from frame " << lastRunStart_ << " to " << frame;
    }
  }

  uint64_t runs() const { return runs_; }
  uint64_t badEndings() const { return badEndings_; }
  uint64_t hungRuns() const { return hungRuns_; }
  uint64_t panels() const { return panels_; }
  uint64_t pressed() const { return pressedEnds_; }
  const std::vector<size_t>& heapAtRunStart() const { return heap_; }

 private:
  uint64_t buttonsPressed() const {
    const Autoplay::Stats& s = bot_.stats();
    return s.replayPresses + s.restartPresses + s.menuPresses;
  }

  void startRun(uint64_t frame) {
    if (runs_ > 0) {
      if (panelSeen_) {
        ++panels_;
      } else if (buttonsPressed() != buttonsAtStart_) {
        ++pressedEnds_;
      } else {
        ++badEndings_;
        ADD_FAILURE() << "run " << runs_ << " ended without the panel or a button, frame " << frame;
      }
    }
    ++runs_;
    panelSeen_ = false;
    playingFrames_ = 0;
    buttonsAtStart_ = buttonsPressed();
    lastRunStart_ = frame;
    heap_.push_back(liveHeapBytes());
    std::printf("run %llu heap %zu menus %llu\n", (unsigned long long)runs_, heap_.back(),
                (unsigned long long)bot_.stats().menuPresses);
  }

  const Autoplay& bot_;
  const GameLayer* layer_ = nullptr;  // not owning
  GameState lastState_ = GameState::COUNTDOWN;
  uint64_t runs_ = 0;
  uint64_t badEndings_ = 0;
  uint64_t hungRuns_ = 0;
  uint64_t panels_ = 0;
  uint64_t pressedEnds_ = 0;
  bool panelSeen_ = false;
  uint64_t playingFrames_ = 0;
  uint64_t buttonsAtStart_ = 0;
  uint64_t lastRunStart_ = 0;
  bool hangBetweenRuns_ = false;
  std::vector<size_t> heap_;
};

size_t median(std::vector<size_t> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

TEST(Soak, TheBotPlaysHundredsOfRunsWithoutAFaultAHangOrAGrowingHeap) {
  proof::TempDir dir;
  engine::Director::getInstance()->reset();
  engine::FileUtils::getInstance()->setSearchPaths({std::string(TELLARUNE_ASSET_DIR) + "/"});
  engine::Settings::getInstance()->setDataDirectory(dir.path());
  engine::HeadlessBackend backend(engine::Size(1366, 768));
  backend.install();
  GameLayer::setSeedOverride(424242);

  const uint64_t wanted = framesWanted();
  Autoplay::Options botOptions;
  botOptions.seed = 99;
  botOptions.mischief = true;
  Autoplay bot(botOptions);
  RunWatch watch(bot);
  uint64_t frames = 0;
  {
    GameApplication app;
    ASSERT_TRUE(app.launch());
    PlaySession::Options options;
    options.fixedClock = true;
    options.autoplay = &bot;
    options.afterFrame = [&](uint64_t frame) {
      watch.afterFrame(frame);
      // As the host does: the headless audio's log of every sound is for
      // tests that read it, and nobody reads it here.
      backend.getHeadlessAudio().clearEvents();
      // Stop at a run's start once there is enough, so the last run counts.
      return frame < wanted || watch.runs() <= kMinRuns;
    };
    PlaySession session(backend, options);
    frames = session.run();
    engine::Director::getInstance()->reset();
  }
  engine::Settings::getInstance()->close();
  engine::AnimationCache::getInstance()->removeAllAnimations();
  engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
  engine::FileUtils::getInstance()->reset();
  GameLayer::setSeedOverride(std::nullopt);

  const Autoplay::Stats& s = bot.stats();
  RecordProperty("frames", static_cast<int>(frames));
  RecordProperty("runs", static_cast<int>(watch.runs()));
  std::printf(
      "soak: %llu frames, %llu runs (%llu to the panel, %llu by a button), %llu jumps, "
      "%llu pauses, %llu backgrounds, %llu restarts, %llu trips to the menu, %llu shake "
      "samples, %llu tutorial pages, %llu credits\n",
      static_cast<unsigned long long>(frames), static_cast<unsigned long long>(watch.runs()),
      static_cast<unsigned long long>(watch.panels()),
      static_cast<unsigned long long>(watch.pressed()), static_cast<unsigned long long>(s.jumps),
      static_cast<unsigned long long>(s.pauses), static_cast<unsigned long long>(s.backgrounds),
      static_cast<unsigned long long>(s.restartPresses + s.replayPresses),
      static_cast<unsigned long long>(s.menuPresses),
      static_cast<unsigned long long>(s.shakeSamples), static_cast<unsigned long long>(s.pageTurns),
      static_cast<unsigned long long>(s.creditsPresses));

  EXPECT_GE(frames, wanted);
  EXPECT_GT(watch.runs(), kMinRuns);
  EXPECT_EQ(watch.badEndings(), 0u);
  EXPECT_EQ(watch.hungRuns(), 0u);
  // Everything the soak is meant to mix in did happen.
  EXPECT_GT(watch.panels(), 0u);
  EXPECT_GT(s.pauses, 0u);
  EXPECT_GT(s.resumes, 0u);
  EXPECT_GT(s.restartPresses, 0u);
  EXPECT_GT(s.menuPresses, 0u);
  EXPECT_GT(s.backgrounds, 0u);
  EXPECT_GT(s.shakeSamples, 0u);
  EXPECT_GT(s.creditsPresses, 0u);
  EXPECT_GT(s.pageTurns, s.tutorialPresses);  // read through, or closed

  // The heap at the start of a run, early against late: medians of 20
  // runs each, after the first 20 have filled every cache.
  const std::vector<size_t>& heap = watch.heapAtRunStart();
  ASSERT_GE(heap.size(), 80u);
  const size_t early = median(std::vector<size_t>(heap.begin() + 20, heap.begin() + 40));
  const size_t late = median(std::vector<size_t>(heap.end() - 20, heap.end()));
  std::printf("soak: live heap at a run's start, runs 20-40 %zu bytes, last 20 %zu bytes\n", early,
              late);
  EXPECT_LE(late, early + 256 * 1024) << "the heap grows from run to run";
}

}  // namespace
