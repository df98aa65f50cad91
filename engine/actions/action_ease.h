#pragma once

#include "engine/actions/action_interval.h"

namespace engine {

// Runs an inner action over the same duration with its time reshaped by
// ease(t), where ease(0) = 0 and ease(1) = 1.
class ActionEase : public ActionInterval {
 public:
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(double t) override;

  ActionInterval* getInnerAction() const { return inner_.get(); }

  // The reshaped progress for t in [0, 1].
  virtual double ease(double t) const = 0;

 protected:
  explicit ActionEase(ActionInterval* inner);

  Ptr<ActionInterval> inner_;
};

}  // namespace engine
