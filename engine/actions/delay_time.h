#pragma once

#include "engine/actions/action_interval.h"

namespace engine {

// Waits; mostly a part of a Sequence.
class DelayTime : public ActionInterval {
 public:
  static Ptr<DelayTime> create(double duration);

  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void update(double /*t*/) override {}

 private:
  explicit DelayTime(double duration) : ActionInterval(duration) {}
};

}  // namespace engine
