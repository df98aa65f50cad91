#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "autoplay.h"
#include "engine_input.h"

class GameSession;
class GameLayer;

// A long run of the whole game on the headless backend, played by the bot
// (Replay after each crash): every frame's Director step (actions, the game
// layer's step, the draw list) timed on its own, without the bot's thinking,
// and its heap allocations counted. A frame that kills an enemy or writes a
// beaten best score may allocate; any other allocating frame is
// "unexplained", and where its allocations came from is tallied: the
// call sites, most frequent first, go to stderr at the end.
class HeadlessRun {
 public:
  struct Result {
    uint64_t frames = 0;
    double playingShare = 0;            // of the frames, in play
    double framesPerSecond = 0;         // median over the chunks, Director steps only
    double slowestChunkRate = 0;        // frames per second
    double fastestChunkRate = 0;        // frames per second
    double withBotFramesPerSecond = 0;  // the bot's turn and the step
    double meanFrameMicros = 0;         // play frames only
    uint64_t allocatingFrames = 0;
    uint64_t allocations = 0;
    uint64_t killFrames = 0;
    uint64_t bestWriteFrames = 0;
    uint64_t unexplainedFrames = 0;
    uint64_t unexplainedAllocations = 0;
  };

  static constexpr int kWarmUpFrames = 60 * 60;
  static constexpr int kSiteDepth = 8;  // return addresses that tell one call site from another
  static constexpr size_t kMaxSites = 32;

  explicit HeadlessRun(GameSession& session);

  // Brings the game scene up, warms up, then plays `chunks` x
  // `framesPerChunk` frames. False with a message when the game never came up.
  bool measure(int chunks, int framesPerChunk, Result& out, std::string& error);

 private:
  // A place that allocated in unexplained frames, and how often.
  struct Site {
    void* frames[kSiteDepth] = {};
    int depth = 0;
    uint64_t allocations = 0;
  };

  GameLayer* runningGame() const;  // may be null
  // Tallies the kept stacks of this frame's allocations by call site.
  void tallySites();
  void printSites() const;
  // One turn: the bot, then the timed step. Returns the step's seconds.
  double turn(GameLayer& layer, Result& out);

  GameSession& session_;
  EngineInput input_;
  Autoplay bot_;
  std::array<Site, kMaxSites> sites_{};
  size_t siteCount_ = 0;
};
