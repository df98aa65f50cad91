/*
 * Reuses the ScaleTo updates by working out the end scale from the node's own scale at each start.
 */
#include "engine/actions/scale_by.h"

namespace engine {

Ptr<ScaleBy> ScaleBy::create(double duration, float factor) {
  return create(duration, factor, factor);
}

Ptr<ScaleBy> ScaleBy::create(double duration, float factorX, float factorY) {
  return Ptr<ScaleBy>(new ScaleBy(duration, factorX, factorY));
}

ScaleBy::ScaleBy(double duration, float factorX, float factorY)
    : ScaleTo(duration, factorX, factorY), factorX_(factorX), factorY_(factorY) {}

Ptr<Action> ScaleBy::clone() const {
  // Copies the factors, not endX_ and endY_, which a start overwrites with absolute scales.
  return tagged(create(duration_, factorX_, factorY_));
}

Ptr<Action> ScaleBy::reverse() const {
  return create(duration_, 1.0f / factorX_, 1.0f / factorY_);
}

void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  // Until here the end values hold the bare factors; a start scale of 2 with factor 3 gives 6.
  endX_ = startX_ * factorX_;
  endY_ = startY_ * factorY_;
}

}  // namespace engine
