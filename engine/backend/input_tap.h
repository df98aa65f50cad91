#pragma once

#include "engine/core/vec2.h"

namespace engine {

// Sees every input the SDL backend delivers, right after it is delivered:
// a replay recorder listens here. Positions are design points,
// accelerations g.
class InputTap {
 public:
  enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };

  virtual ~InputTap() = default;
  virtual void touch(Phase phase, int id, const Vec2& at) = 0;
  virtual void acceleration(double x, double y, double z) = 0;
  // The application left (true) or regained (false) the foreground.
  virtual void lifecycle(bool background) = 0;
};

}  // namespace engine
