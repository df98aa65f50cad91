/*
 * Blends linearly from the opacity read in startWithTarget to a fixed end value, writing the
 * result on each update.
 */
#include "engine/actions/fade_to.h"

#include <cmath>

#include "engine/scene/node.h"

namespace engine {

Ptr<FadeTo> FadeTo::create(double duration, uint8_t opacity) {
  return Ptr<FadeTo>(new FadeTo(duration, opacity));
}

FadeTo::FadeTo(double duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

Ptr<Action> FadeTo::clone() const {
  return tagged(create(duration_, end_));
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getOpacity();
}

void FadeTo::update(double t) {
  // The bytes promote to int, so fading down works: 255 to 0 at t = 0.5 gives 127.5, stored as
  // 128.
  const double value = start_ + (end_ - start_) * t;
  target_->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

}  // namespace engine
