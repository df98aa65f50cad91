#pragma once

#include "engine/actions/action_interval.h"

namespace engine {

// Scales the target from its scale at the start to the given x and y scale.
class ScaleTo : public ActionInterval {
 public:
  static Ptr<ScaleTo> create(double duration, float scale);
  static Ptr<ScaleTo> create(double duration, float scaleX, float scaleY);

  Ptr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;

 protected:
  ScaleTo(double duration, float scaleX, float scaleY);

  float endX_, endY_;
  float startX_ = 1.f, startY_ = 1.f;  // taken at start
};

}  // namespace engine
