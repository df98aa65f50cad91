/*
 * Fixes the end value of a FadeTo at 255; reversing fades to 0, not back to the target's earlier
 * opacity.
 */
#include "engine/actions/fade_in.h"

#include "engine/actions/fade_out.h"

namespace engine {

Ptr<FadeIn> FadeIn::create(double duration) {
  return Ptr<FadeIn>(new FadeIn(duration));
}

FadeIn::FadeIn(double duration) : FadeTo(duration, 255) {}

Ptr<Action> FadeIn::clone() const {
  return tagged(create(duration_));
}

Ptr<Action> FadeIn::reverse() const {
  return FadeOut::create(duration_);
}

}  // namespace engine
