#pragma once

#include <string>

#include "app/game_application.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/size.h"
#include "game/bench_backend.h"
#include "scratch_dir.h"

// The whole game on the headless backend, as the host runs it with
// --headless: the real generated assets, a settings store of its own in a
// scratch folder, a fixed seed, and the application launched onto the
// loading screen. Sound goes to the benchmarks' silent audio, which keeps
// nothing: on a device the mixer's work is not the frame's. One per process:
// the engine's singletons hold it.
class GameSession {
 public:
  GameSession(const engine::Size& frameSize, GameApplication::FirstScene first, long seed);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  engine::HeadlessBackend& backend() { return backend_; }
  // Steps one frame of exactly 1/60 s.
  void step();
  // Steps until `done` holds or `limit` frames have passed; true if it held.
  template <typename Done>
  bool stepUntil(Done done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }

  static constexpr double kFrame = 1.0 / 60.0;  // seconds

 private:
  ScratchDir store_;  // the settings store's folder; outlives the store
  BenchBackend backend_;
  GameApplication application_;
};
