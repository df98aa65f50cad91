#pragma once

#include "engine/actions/action_interval.h"

namespace engine {

// Runs an inner action again and again until stopped; it is never done. The
// inner action starts afresh each cycle and the time past the end of a cycle
// carries over into the next. Its duration is infinite.
class RepeatForever : public ActionInterval {
 public:
  static Ptr<RepeatForever> create(ActionInterval* inner);

  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  bool isDone() const override { return false; }
  void update(double t) override;

  ActionInterval* getInnerAction() const { return inner_.get(); }

 protected:
  void updateElapsed(double elapsed) override;

 private:
  explicit RepeatForever(ActionInterval* inner);
  // Completes the running cycle and starts the next. Returns false when that
  // stopped or restarted this action.
  bool finishCycle(uint32_t serial);

  Ptr<ActionInterval> inner_;
  double cycleStart_ = 0.0;  // seconds: when the running cycle began
};

}  // namespace engine
