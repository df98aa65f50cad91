/*
 * Turns a node by adding, at each update, just the angle gained since the previous one, so
 * rotation set by other code meanwhile is kept.
 */
#include "engine/actions/rotate_by.h"

#include "engine/scene/node.h"

namespace engine {

Ptr<RotateBy> RotateBy::create(double duration, float deltaDegrees) {
  return Ptr<RotateBy>(new RotateBy(duration, deltaDegrees));
}

RotateBy::RotateBy(double duration, float deltaDegrees)
    : ActionInterval(duration), delta_(deltaDegrees) {}

Ptr<Action> RotateBy::clone() const {
  return tagged(create(duration_, delta_));
}

Ptr<Action> RotateBy::reverse() const {
  return create(duration_, -delta_);
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Each run counts from zero; a leftover sum would make the first update turn the node back.
  applied_ = 0.0;
}

void RotateBy::update(double t) {
  const double angle = delta_ * t;
  // With delta_ 90, t going from 0.25 to 0.5 adds 45 - 22.5 = 22.5 degrees.
  target_->setRotation(target_->getRotation() + static_cast<float>(angle - applied_));
  applied_ = angle;
}

}  // namespace engine
