#pragma once

#include "engine/actions/action_ease.h"

namespace engine {

// Slow at both ends: 0.5·(2t)^rate in the first half, mirrored in the second.
class EaseInOut : public ActionEase {
 public:
  static Ptr<EaseInOut> create(ActionInterval* inner, float rate);

  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  double ease(double t) const override;

  float getRate() const { return rate_; }

 private:
  EaseInOut(ActionInterval* inner, float rate);
  float rate_;
};

}  // namespace engine
