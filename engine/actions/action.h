#pragma once

#include "engine/core/ref.h"

namespace engine {

class Node;

// Something that changes a node over time. The ActionManager steps every
// running action once per frame with that frame's dt. Time is kept in double
// precision so that endless actions stay exact for hours.
class Action : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  // A fresh copy that is not running.
  virtual Ptr<Action> clone() const = 0;
  // The opposite action, where one exists; fatal for the others.
  virtual Ptr<Action> reverse() const;

  // Starts afresh on the target: elapsed 0, start values taken now.
  virtual void startWithTarget(Node* target);
  // Called when the action ends or is removed.
  virtual void stop();
  // Advances by dt seconds.
  virtual void step(double dt) = 0;
  virtual bool isDone() const = 0;

  Node* getTarget() const { return target_; }  // not owning; null when not running
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Action() = default;

  Node* target_ = nullptr;
  int tag_ = INVALID_TAG;
};

// An action with a duration in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
 public:
  double getDuration() const { return duration_; }
  void setDuration(double duration) { duration_ = duration; }

  Ptr<Action> clone() const override = 0;

 protected:
  FiniteTimeAction() = default;
  double duration_ = 0.0;
};

}  // namespace engine
