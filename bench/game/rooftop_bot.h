#pragma once

#include "engine/core/vec2.h"

namespace engine {
class HeadlessBackend;
}
class GameLayer;

// A scripted player for long headless runs: it holds a touch for a full jump
// whenever the runner, standing on a roof, comes within a few frames of the
// roof's end or of an enemy, and takes Replay as soon as the game-over panel
// is up. It
// decides from the terrain ahead only, never from random draws, so a seeded
// run stays repeatable.
class RooftopBot {
 public:
  // `touchAt` is a point of the screen away from every button.
  RooftopBot(engine::HeadlessBackend& backend, engine::Vec2 touchAt);

  // Looks at the game and presses or lifts the touch; call before each frame.
  void act(GameLayer& game);

  int jumps() const { return jumps_; }
  int replays() const { return replays_; }

 private:
  // Points from the runner's front to the end of the roof it stands on, or
  // a negative value when it stands on none.
  static float roofLeftAhead(GameLayer& game);
  // Points from the runner's front to the nearest live enemy ahead, or a
  // negative value when there is none.
  static float enemyAhead(GameLayer& game);

  engine::HeadlessBackend& backend_;
  engine::Vec2 touchAt_;
  int holdFrames_ = 0;  // frames the current touch is still held
  bool touching_ = false;
  int jumps_ = 0;
  int replays_ = 0;
};
