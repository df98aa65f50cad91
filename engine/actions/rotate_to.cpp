/*
 * Turns a node to a fixed angle: the start fixes the signed shorter way there, and each update
 * sets start plus a share of it.
 */
#include "engine/actions/rotate_to.h"

#include <cmath>

#include "engine/scene/node.h"

namespace engine {

Ptr<RotateTo> RotateTo::create(double duration, float degrees) {
  return Ptr<RotateTo>(new RotateTo(duration, degrees));
}

RotateTo::RotateTo(double duration, float degrees) : ActionInterval(duration), end_(degrees) {}

Ptr<Action> RotateTo::clone() const {
  return tagged(create(duration_, end_));
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
  // From 350 to 10 the remainder is -340, below -180, so adding 360 gives a turn of +20.
  float diff = std::fmod(end_ - start_, 360.0f);  // in (-360, 360)
  if (diff > 180.0f) diff -= 360.0f;
  if (diff < -180.0f) diff += 360.0f;
  diff_ = diff;
}

void RotateTo::update(double t) {
  target_->setRotation(start_ + static_cast<float>(diff_ * t));
}

}  // namespace engine
