#pragma once

#include "engine/actions/fade_to.h"

namespace engine {

// Fades the target to full transparency.
class FadeOut : public FadeTo {
 public:
  static Ptr<FadeOut> create(double duration);

  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // a FadeIn

 private:
  explicit FadeOut(double duration);
};

}  // namespace engine
