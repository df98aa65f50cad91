// The game layer's frame in a steady headless run: the real start-up (the
// loading screen fills the caches, then a game scene), a scripted player that
// jumps the gaps and takes Replay after a crash, and every frame timed and
// its heap allocations counted. A frame may allocate only when it writes a
// beaten best score to the settings store or kills an enemy (each kill makes
// its death flight's actions); any other allocating frame fails the
// benchmark.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "alloc_counter.h"
#include "app/game_application.h"
#include "bench_backend.h"
#include "enemies/enemy_manager.h"
#include "engine/assets/file_utils.h"
#include "engine/runtime/director.h"
#include "engine/scene/scene.h"
#include "engine/services/settings.h"
#include "game/game_layer.h"
#include "player/player.h"
#include "rooftop_bot.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The process's one game: launched once, shared by the benchmarks.
struct Game {
  BenchBackend backend{engine::Size(1366, 768)};
  GameApplication application;
  std::string dataDir;
  GameLayer* layer = nullptr;

  Game() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tellarune_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) dataDir = pattern;
    backend.install();
    engine::Settings::getInstance()->setDataDirectory(dataDir);
    engine::FileUtils::getInstance()->setSearchPaths({std::string(TELLARUNE_ASSET_DIR) + "/"});
    GameLayer::setSeedOverride(7);
    GameApplication::setFirstSceneOverride(GameApplication::FirstScene::GAME);
    application.launch();
    // Loading (21 stages of 10 frames), its fade, then the game's own.
    engine::Director* director = engine::Director::getInstance();
    for (int frame = 0; frame < 600 && layer == nullptr; ++frame) {
      backend.stepFrame(kFrame);
      engine::Scene* running = director->getRunningScene();
      if (running != nullptr && running->getTag() == GameLayer::kTag &&
          !director->isInTransition()) {
        layer = dynamic_cast<GameLayer*>(running->getChildByTag(GameLayer::kTag));
      }
    }
  }

  ~Game() {
    engine::Settings::getInstance()->close();
    std::error_code ignored;
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ignored);
  }

  engine::Vec2 freeSpot() const {
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    return engine::Vec2(director->getVisibleOrigin().x + 0.95f * visible.width,
                        0.05f * visible.height);
  }
};

Game& game() {
  static Game instance;
  return instance;
}

// Whole frames of play: the bot's input, then one Director frame (actions,
// the game layer's step, drawing into the headless draw list).
void BM_GameFrame(benchmark::State& state) {
  Game& g = game();
  if (g.layer == nullptr) {
    state.SkipWithError("the game scene never came up");
    return;
  }
  RooftopBot bot(g.backend, g.freeSpot());
  // Warm up: the countdown and a few seconds of play, so that pools,
  // listeners and label texts have reached their sizes.
  for (int i = 0; i < 60 * 180; ++i) {
    bot.act(*g.layer);
    g.backend.stepFrame(kFrame);
  }

  int64_t frames = 0;
  int64_t allocatingFrames = 0;
  int64_t bestWrites = 0;
  int64_t killFrames = 0;
  int64_t unexplained = 0;
  uint64_t allocations = 0;
  int64_t playingFrames = 0;
  double totalMicroseconds = 0.0;  // the frames alone, without the bot
  double slowestMicroseconds = 0.0;
  for (auto _ : state) {
    bot.act(*g.layer);
    const int32_t bestBefore = g.layer->getBestScore();
    // Every kill takes the next points label, so a kill moves the index.
    const int labelBefore = g.layer->getEnemyManager()->getLabelIndex();
    const auto started = std::chrono::steady_clock::now();
    const uint64_t before = bench::allocationCount();
    g.backend.stepFrame(kFrame);
    const uint64_t made = bench::allocationCount() - before;
    const double microseconds =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started)
            .count();
    totalMicroseconds += microseconds;
    if (microseconds > slowestMicroseconds) slowestMicroseconds = microseconds;
    const bool wroteBest = g.layer->getBestScore() != bestBefore;
    const bool killed = g.layer->getEnemyManager()->getLabelIndex() != labelBefore;
    ++frames;
    if (g.layer->isGamePlay()) ++playingFrames;
    if (wroteBest) ++bestWrites;
    if (killed) ++killFrames;
    if (made > 0) {
      ++allocatingFrames;
      allocations += made;
      if (!wroteBest && !killed && ++unexplained <= 5) {
        // Enough to find the frame again under a debugger.
        std::fprintf(stderr, "frame %lld allocated %llu times (state %d, runner state %d)\n",
                     static_cast<long long>(frames), static_cast<unsigned long long>(made),
                     static_cast<int>(g.layer->getState()),
                     static_cast<int>(g.layer->getPlayer()->getState()));
      }
    }
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
  state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
  state.counters["unexplained"] = static_cast<double>(unexplained);
  state.counters["best_writes"] = static_cast<double>(bestWrites);
  state.counters["kill_frames"] = static_cast<double>(killFrames);
  state.counters["playing"] =
      benchmark::Counter(static_cast<double>(playingFrames) / static_cast<double>(frames));
  state.counters["jumps"] = bot.jumps();
  state.counters["replays"] = bot.replays();
  // The figures, also when the check below fails and the table stays empty.
  std::fprintf(stderr,
               "%lld frames (%.0f%% in play): %.1f us a frame on average, %.1f us the slowest; "
               "%lld allocating frames (%llu allocations), %lld of them without a kill or a "
               "best-score write; in all %lld frames with a kill, %lld with a best-score write; "
               "%d jumps, %d replays\n",
               static_cast<long long>(frames),
               100.0 * static_cast<double>(playingFrames) / static_cast<double>(frames),
               totalMicroseconds / static_cast<double>(frames), slowestMicroseconds,
               static_cast<long long>(allocatingFrames),
               static_cast<unsigned long long>(allocations), static_cast<long long>(unexplained),
               static_cast<long long>(killFrames), static_cast<long long>(bestWrites), bot.jumps(),
               bot.replays());
  if (unexplained > 0) {
    state.SkipWithError("a frame without a kill or a best-score write allocated");
  }
}
BENCHMARK(BM_GameFrame)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
