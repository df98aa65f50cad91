/*
 * Bends the progress of an inner interval action with a power curve; clone and reverse wrap a
 * copied or reversed inner action at the same rate.
 */
#include "engine/actions/ease_in_out.h"

#include <cmath>

namespace engine {

Ptr<EaseInOut> EaseInOut::create(ActionInterval* inner, float rate) {
  return Ptr<EaseInOut>(new EaseInOut(inner, rate));
}

EaseInOut::EaseInOut(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}

Ptr<Action> EaseInOut::clone() const {
  return tagged(create(actionCast<ActionInterval>(inner_->clone()), rate_));
}

Ptr<Action> EaseInOut::reverse() const {
  return create(actionCast<ActionInterval>(inner_->reverse()), rate_);
}

double EaseInOut::ease(double t) const {
  const double u = t * 2.0;
  // With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
  if (u < 1.0) return 0.5 * std::pow(u, rate_);
  return 1.0 - 0.5 * std::pow(2.0 - u, rate_);
}

}  // namespace engine
