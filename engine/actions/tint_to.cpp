/*
 * Blends a node's colour, channel by channel, from the one read at the start to the end colour.
 */
#include "engine/actions/tint_to.h"

#include <cmath>

#include "engine/scene/node.h"

namespace engine {

Ptr<TintTo> TintTo::create(double duration, uint8_t red, uint8_t green, uint8_t blue) {
  return Ptr<TintTo>(new TintTo(duration, Color3B(red, green, blue)));
}

TintTo::TintTo(double duration, const Color3B& color) : ActionInterval(duration), end_(color) {}

Ptr<Action> TintTo::clone() const {
  return tagged(create(duration_, end_.r, end_.g, end_.b));
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getColor();
}

void TintTo::update(double t) {
  const auto lerp = [t](uint8_t from, uint8_t to) {
    // The subtraction is done in int, so a falling channel works; rounding to nearest takes 255 to
    // 0 at t 0.5 from 127.5 to 128, where a bare cast would cut to 127.
    return static_cast<uint8_t>(std::lround(from + (to - from) * t));
  };
  target_->setColor(
      Color3B(lerp(start_.r, end_.r), lerp(start_.g, end_.g), lerp(start_.b, end_.b)));
}

}  // namespace engine
