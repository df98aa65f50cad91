#pragma once

#include "engine/actions/fade_to.h"

namespace engine {

// Fades the target to full opacity.
class FadeIn : public FadeTo {
 public:
  static Ptr<FadeIn> create(double duration);

  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // a FadeOut

 private:
  explicit FadeIn(double duration);
};

}  // namespace engine
