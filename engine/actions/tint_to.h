#pragma once

#include <cstdint>

#include "engine/actions/action_interval.h"
#include "engine/core/color.h"

namespace engine {

// Changes the target's colour from its value at the start to the given one.
class TintTo : public ActionInterval {
 public:
  static Ptr<TintTo> create(double duration, uint8_t red, uint8_t green, uint8_t blue);

  Ptr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;

 private:
  TintTo(double duration, const Color3B& color);
  Color3B end_;
  Color3B start_;  // taken at start
};

}  // namespace engine
