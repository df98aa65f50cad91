/*
 * Moves a node's x and y scale in a straight line from the values read at the start to the end
 * values; a start must come before the first update, which otherwise has no target or true start
 * values.
 */
#include "engine/actions/scale_to.h"

#include "engine/scene/node.h"

namespace engine {

Ptr<ScaleTo> ScaleTo::create(double duration, float scale) {
  return create(duration, scale, scale);
}

Ptr<ScaleTo> ScaleTo::create(double duration, float scaleX, float scaleY) {
  return Ptr<ScaleTo>(new ScaleTo(duration, scaleX, scaleY));
}

ScaleTo::ScaleTo(double duration, float scaleX, float scaleY)
    : ActionInterval(duration), endX_(scaleX), endY_(scaleY) {}

Ptr<Action> ScaleTo::clone() const {
  return tagged(create(duration_, endX_, endY_));
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(double t) {
  const auto lerp = [t](float from, float to) {
    // From 1 to 3 at t 0.25 this gives 1.5.
    return static_cast<float>(from + (to - from) * t);
  };
  target_->setScale(lerp(startX_, endX_), lerp(startY_, endY_));
}

}  // namespace engine
