#pragma once

#include "engine/actions/scale_to.h"

namespace engine {

// Multiplies the target's scale (taken at the start) by the given factors.
class ScaleBy : public ScaleTo {
 public:
  static Ptr<ScaleBy> create(double duration, float factor);
  static Ptr<ScaleBy> create(double duration, float factorX, float factorY);

  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;

 private:
  ScaleBy(double duration, float factorX, float factorY);
  float factorX_, factorY_;
};

}  // namespace engine
