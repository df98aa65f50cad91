#pragma once

#include "engine/actions/action.h"

namespace engine {

// An action that lasts `duration` seconds. Each step adds dt to the elapsed
// time and applies t = min(1, elapsed / duration) through update(t); a zero
// duration completes on its first step.
class ActionInterval : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(double dt) override;
  bool isDone() const override;
  void advanceTo(double elapsed) override;

  // Applies the action at progress t in [0, 1].
  virtual void update(double t) = 0;

  double getElapsed() const { return elapsed_; }  // seconds since start

 protected:
  explicit ActionInterval(double duration);
  // Applies the action `elapsed` seconds after its start. The default maps
  // it to t; actions that need exact time (animations, composites) override.
  virtual void updateElapsed(double elapsed);
  // t for the given elapsed time, clamped to [0, 1].
  double progressAt(double elapsed) const;

  double elapsed_ = 0.0;  // seconds since start
  bool stepped_ = false;  // a zero duration is done only after its first step
};

}  // namespace engine
