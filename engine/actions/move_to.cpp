/*
 * Turns a fixed destination into the displacement MoveBy's update scales.
 */
#include "engine/actions/move_to.h"

#include "engine/core/assert.h"
#include "engine/scene/node.h"

namespace engine {

Ptr<MoveTo> MoveTo::create(double duration, const Vec2& position) {
  return Ptr<MoveTo>(new MoveTo(duration, position));
}

MoveTo::MoveTo(double duration, const Vec2& position) : MoveBy(duration, Vec2()), end_(position) {}

Ptr<Action> MoveTo::clone() const {
  return tagged(create(duration_, end_));
}

Ptr<Action> MoveTo::reverse() const {
  ENGINE_FATAL("MoveTo has no reverse");
  return nullptr;
}

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Measured anew at each start, so a rerun from elsewhere still heads for end_; moves made by
  // others meanwhile shift where it finishes.
  delta_ = end_ - target->getPosition();
}

}  // namespace engine
