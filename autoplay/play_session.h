#pragma once

#include <cstdint>
#include <functional>

#include "engine_input.h"
#include "replay.h"

class Autoplay;
class ReplayRecorder;
namespace engine {
class Backend;
}

// The frame loop of a played session, on any backend: one turn per frame,
// in this order: the backend's own events; the replay's inputs for this
// frame; the bot's; the recorder's note of the frame; the engine's step
// with this frame's dt; the wait for the next frame.
//
// dt is the replay's when there is one, else a fixed 1/60 s (headless),
// else the real time since the last step (0 on the first frame and after a
// return from the background, as the Director's own loop does). Turns go
// on while the application is in the background (the engine does not step
// then), so the bot and the replay can bring it back.
class PlaySession {
 public:
  struct Options {
    bool fixedClock = false;             // 1/60 s frames whatever the real time
    bool paced = true;                   // waits for each frame's time (never with a fixed clock)
    uint64_t frameLimit = 0;             // 0: until the application ends
    Autoplay* autoplay = nullptr;        // may be null
    ReplayRecorder* recorder = nullptr;  // may be null; forwards to the engine
    const Replay* replay = nullptr;      // may be null
    // Called after each turn with the number of turns done (tests, the
    // host's reports); returning false ends the session. May be empty.
    std::function<bool(uint64_t)> afterFrame;
  };

  static constexpr double kFixedFrame = 1.0 / 60.0;  // seconds

  PlaySession(engine::Backend& backend, Options options);

  // Runs turns until the application ends, the user quits, the frame limit
  // is reached or a replay runs out. Returns the turns played.
  uint64_t run();
  // One turn; false when the session is over.
  bool turn();

  uint64_t frames() const { return frame_; }

  // The end line of the frames played so far, in a session that records or
  // replays: the score and state as the last played frame left them (input
  // of a frame that was begun but never stepped does not count), the
  // picture that frame drew.
  Replay::Ending ending() const;

 private:
  double nextDt();
  void notePlayedFrame();
  void deliver(const Replay::Event& event);

  engine::Backend& backend_;
  Options options_;
  EngineInput engineInput_;
  uint64_t frame_ = 0;
  size_t nextEvent_ = 0;  // into the replay's events
  double lastTime_ = 0;
  bool wasAnimating_ = false;
  int32_t playedScore_ = 0;  // as the last played frame left them (recording, replaying)
  int playedState_ = -1;     // -1: no game scene
};
