#pragma once

#include "engine/actions/action_interval.h"

namespace engine {

// Turns the target by an angle in degrees (positive clockwise). Relative like
// MoveBy: each step adds the change since the previous step.
class RotateBy : public ActionInterval {
 public:
  static Ptr<RotateBy> create(double duration, float deltaDegrees);

  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;

 private:
  RotateBy(double duration, float deltaDegrees);
  float delta_;           // degrees
  double applied_ = 0.0;  // degrees already added since the start
};

}  // namespace engine
