#pragma once

#include "engine/actions/action_interval.h"

namespace engine {

// Runs an inner action `times` times in a row; the inner action starts afresh
// each cycle and the time past the end of a cycle carries over into the next.
class Repeat : public ActionInterval {
 public:
  static Ptr<Repeat> create(FiniteTimeAction* inner, unsigned times);

  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(double t) override;

  FiniteTimeAction* getInnerAction() const { return inner_.get(); }

 protected:
  void updateElapsed(double elapsed) override;

 private:
  Repeat(FiniteTimeAction* inner, unsigned times);

  Ptr<FiniteTimeAction> inner_;
  unsigned times_;
  unsigned cycle_ = 0;  // the cycle running now, from 0
};

}  // namespace engine
