/*
 * Plays the game with the bot and turns the frames into rates and allocation counts. measure()
 * waits for the game scene, warms up, then plays its chunks through turn(), which adds each
 * frame's counts to the given Result and returns the step's seconds. Frames whose allocations have
 * no accepted cause go on to tallySites(), which fills sites_ for printSites() to list at the end.
 */
#include "headless_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "allocation_trace.h"
#include "app/scene_router.h"
#include "enemies/enemy_manager.h"
#include "engine/runtime/director.h"
#include "engine/scene/scene.h"
#include "game/game_layer.h"
#include "game_session.h"
#include "player/player.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

HeadlessRun::HeadlessRun(GameSession& session) : session_(session), bot_(Autoplay::Options{}) {}

GameLayer* HeadlessRun::runningGame() const {
  return SceneRouter::runningGameLayer();
}

bool HeadlessRun::measure(int chunks, int framesPerChunk, Result& out, std::string& error) {
  out = Result{};
  // A game layer alone is not enough: the wait, up to 3600 frames or one minute of game time, also
  // lasts until the transition is over.
  const bool up = session_.stepUntil(
      [this] {
        return runningGame() != nullptr && !engine::Director::getInstance()->isInTransition();
      },
      60 * 60);
  if (!up) {
    error = "the game scene never came up";
    return false;
  }
  Result warmUp;
  for (int i = 0; i < kWarmUpFrames; ++i) turn(*runningGame(), warmUp);
  sites_ = {};  // the warm-up's allocations are not the steady run's
  siteCount_ = 0;

  std::vector<double> rates;
  double playSeconds = 0;
  uint64_t playFrames = 0;
  const Clock::time_point started = Clock::now();
  for (int c = 0; c < chunks; ++c) {
    double chunkSeconds = 0;
    for (int i = 0; i < framesPerChunk; ++i) {
      GameLayer* layer = runningGame();
      if (layer == nullptr) {
        error = "the game scene went away";
        return false;
      }
      // Read before the step, so the frame in which a run ends still counts as play.
      const bool playing = layer->isGamePlay();
      const double seconds = turn(*layer, out);
      chunkSeconds += seconds;
      if (playing) {
        playSeconds += seconds;
        ++playFrames;
      }
    }
    rates.push_back(framesPerChunk / chunkSeconds);
  }
  const double wall = secondsSince(started);
  std::sort(rates.begin(), rates.end());
  // The median by index: 5 chunks give rates[2], the middle one; 4 also give rates[2], the upper
  // of the two middle ones.
  out.framesPerSecond = rates[rates.size() / 2];
  out.slowestChunkRate = rates.front();
  out.fastestChunkRate = rates.back();
  out.withBotFramesPerSecond = static_cast<double>(out.frames) / wall;
  out.playingShare = static_cast<double>(playFrames) / static_cast<double>(out.frames);
  printSites();
  out.meanFrameMicros = playFrames > 0 ? 1e6 * playSeconds / static_cast<double>(playFrames) : 0;
  return true;
}

double HeadlessRun::turn(GameLayer& layer, Result& out) {
  bot_.beforeFrame(input_);
  const int32_t bestBefore = layer.getBestScore();
  // Every kill takes the next points label.
  const int labelBefore = layer.getEnemyManager()->getLabelIndex();
  const uint64_t allocationsBefore = AllocationTrace::count();
  // The trace is armed before the clock starts and disarmed after it is read, so neither call is
  // timed.
  AllocationTrace::arm();
  const Clock::time_point started = Clock::now();
  session_.step();
  const double seconds = secondsSince(started);
  AllocationTrace::disarm();
  const uint64_t made = AllocationTrace::count() - allocationsBefore;

  ++out.frames;
  // Without mischief the bot never leaves the run: Replay resets this same
  // layer, so it outlives the step.
  const bool wroteBest = layer.getBestScore() != bestBefore;
  const bool killed = layer.getEnemyManager()->getLabelIndex() != labelBefore;
  if (wroteBest) ++out.bestWriteFrames;
  if (killed) ++out.killFrames;
  if (made == 0) return seconds;
  ++out.allocatingFrames;
  out.allocations += made;
  // A kill or a best-score write excuses all of the frame's allocations, however many; such frames
  // count in the totals but do not reach the site tally.
  if (wroteBest || killed) return seconds;
  ++out.unexplainedFrames;
  out.unexplainedAllocations += made;
  tallySites();
  return seconds;
}

void HeadlessRun::tallySites() {
  for (int k = 0; k < AllocationTrace::keptStacks(); ++k) {
    int depth = 0;
    void* const* frames = AllocationTrace::stack(k, depth);
    // Two stacks are one site when their first kSiteDepth addresses match; deeper frames are cut
    // off, so they cannot split a site.
    depth = std::min(depth, kSiteDepth);
    Site* site = nullptr;
    for (size_t i = 0; i < siteCount_ && site == nullptr; ++i) {
      if (sites_[i].depth == depth && std::equal(frames, frames + depth, sites_[i].frames)) {
        site = &sites_[i];
      }
    }
    // A full table takes no new sites, while the ones already in it keep counting.
    if (site == nullptr && siteCount_ < kMaxSites) {
      site = &sites_[siteCount_++];
      std::copy(frames, frames + depth, site->frames);
      site->depth = depth;
    }
    if (site != nullptr) ++site->allocations;
  }
}

void HeadlessRun::printSites() const {
  std::array<const Site*, kMaxSites> order{};
  for (size_t i = 0; i < siteCount_; ++i) order[i] = &sites_[i];
  // Only the filled part is sorted: the rest of the array is null, and the comparison
  // dereferences.
  std::sort(order.begin(), order.begin() + static_cast<long>(siteCount_),
            [](const Site* a, const Site* b) { return a->allocations > b->allocations; });
  for (size_t i = 0; i < siteCount_; ++i) {
    std::fprintf(stderr, "unexplained allocations: %llu from\n",
                 static_cast<unsigned long long>(order[i]->allocations));
    AllocationTrace::printFrames(order[i]->frames, order[i]->depth);
  }
}
