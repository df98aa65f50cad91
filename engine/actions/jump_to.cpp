/*
 * Turns a fixed destination into the displacement JumpBy needs, which is zero until
 * startWithTarget computes it from the target's position.
 */
#include "engine/actions/jump_to.h"

#include "engine/core/assert.h"
#include "engine/scene/node.h"

namespace engine {

Ptr<JumpTo> JumpTo::create(double duration, const Vec2& position, float height, int jumps) {
  return Ptr<JumpTo>(new JumpTo(duration, position, height, jumps));
}

JumpTo::JumpTo(double duration, const Vec2& position, float height, int jumps)
    : JumpBy(duration, Vec2(), height, jumps), end_(position) {}

Ptr<Action> JumpTo::clone() const {
  // Copies the destination, not delta_, so the clone measures its own displacement when it starts.
  return tagged(create(duration_, end_, height_, jumps_));
}

Ptr<Action> JumpTo::reverse() const {
  ENGINE_FATAL("JumpTo has no reverse");
  return nullptr;
}

void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  delta_ = end_ - target->getPosition();
}

}  // namespace engine
