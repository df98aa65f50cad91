#pragma once

#include "engine/actions/action.h"

namespace engine {

// An action with no duration: its effect happens once, on its first step
// (or when a composite passes it).
class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(double dt) override;
  bool isDone() const override { return done_; }
  void advanceTo(double elapsed) override;

 protected:
  ActionInstant() = default;
  // The effect on the target.
  virtual void execute() = 0;

 private:
  bool done_ = false;
};

}  // namespace engine
