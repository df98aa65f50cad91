#pragma once

#include <cstdint>

#include "engine/actions/action_interval.h"

namespace engine {

// Changes the target's opacity from its value at the start to a byte value.
class FadeTo : public ActionInterval {
 public:
  static Ptr<FadeTo> create(double duration, uint8_t opacity);

  Ptr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;

 protected:
  FadeTo(double duration, uint8_t opacity);

  uint8_t end_;
  uint8_t start_ = 255;  // taken at start
};

}  // namespace engine
