/*
 * Fixes the end value of a FadeTo at 0; reversing fades to 255, whatever opacity the target had
 * before.
 */
#include "engine/actions/fade_out.h"

#include "engine/actions/fade_in.h"

namespace engine {

Ptr<FadeOut> FadeOut::create(double duration) {
  return Ptr<FadeOut>(new FadeOut(duration));
}

FadeOut::FadeOut(double duration) : FadeTo(duration, 0) {}

Ptr<Action> FadeOut::clone() const {
  return tagged(create(duration_));
}

Ptr<Action> FadeOut::reverse() const {
  return FadeIn::create(duration_);
}

}  // namespace engine
