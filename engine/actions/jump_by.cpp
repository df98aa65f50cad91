/*
 * Adds a parabolic hop to a straight displacement and hands the sum to MoveBy's applyOffset, which
 * moves the target by the change.
 */
#include "engine/actions/jump_by.h"

#include <cmath>

namespace engine {

Ptr<JumpBy> JumpBy::create(double duration, const Vec2& delta, float height, int jumps) {
  return Ptr<JumpBy>(new JumpBy(duration, delta, height, jumps));
}

JumpBy::JumpBy(double duration, const Vec2& delta, float height, int jumps)
    : MoveBy(duration, delta), height_(height), jumps_(jumps) {}

Ptr<Action> JumpBy::clone() const {
  return tagged(create(duration_, delta_, height_, jumps_));
}

Ptr<Action> JumpBy::reverse() const {
  // Only the displacement is negated; the hops keep their height and direction.
  return create(duration_, -delta_, height_, jumps_);
}

void JumpBy::update(double t) {
  applyOffset(offsetAt(t));
}

Vec2 JumpBy::offsetAt(double t) const {
  const double phase = t * jumps_;
  const double f = phase - std::floor(phase);  // 0 at t = 1 exactly
  // With height 40 and 2 jumps, t = 0.125 gives f = 0.25 and a hop of 30; t = 0.25 reaches the
  // top, 40.
  const double hop = height_ * 4.0 * f * (1.0 - f);
  return {static_cast<float>(delta_.x * t), static_cast<float>(delta_.y * t + hop)};
}

}  // namespace engine
