#pragma once

#include "engine/actions/action_interval.h"

namespace engine {

// Turns the target to an angle in degrees, the shorter way (by at most 180°
// either side of where it starts).
class RotateTo : public ActionInterval {
 public:
  static Ptr<RotateTo> create(double duration, float degrees);

  Ptr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;

 private:
  RotateTo(double duration, float degrees);
  float end_;          // degrees
  float start_ = 0.f;  // degrees, taken at start
  float diff_ = 0.f;   // degrees, within [-180, 180]
};

}  // namespace engine
