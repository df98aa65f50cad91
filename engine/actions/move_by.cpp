/*
 * Turns progress into an offset from the start and adds to the node only what applied_ doesn't yet
 * hold.
 */
#include "engine/actions/move_by.h"

#include "engine/scene/node.h"

namespace engine {

Ptr<MoveBy> MoveBy::create(double duration, const Vec2& delta) {
  return Ptr<MoveBy>(new MoveBy(duration, delta));
}

MoveBy::MoveBy(double duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}

Ptr<Action> MoveBy::clone() const {
  return tagged(create(duration_, delta_));
}

Ptr<Action> MoveBy::reverse() const {
  return create(duration_, -delta_);
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // A rerun would otherwise subtract the previous run's offset on its first step.
  applied_ = Vec2::zero();
}

void MoveBy::update(double t) {
  applyOffset(delta_ * static_cast<float>(t));
}

void MoveBy::applyOffset(const Vec2& offset) {
  // With 30 applied and a new offset of 50, the node moves 20.
  target_->setPosition(target_->getPosition() + (offset - applied_));
  applied_ = offset;
}

}  // namespace engine
