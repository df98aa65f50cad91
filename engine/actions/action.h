#pragma once

#include <cstdint>

#include "engine/core/ref.h"

namespace engine {

class Node;

// Something that changes a node over time. The ActionManager steps every
// running action once per frame with that frame's dt. Time is kept in double
// precision so that endless actions stay exact for hours.
class Action : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  // A fresh copy that is not running (the tag is copied too).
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

  // Changes at every start and stop. Whoever drives the action compares it
  // before and after a step to notice that a callback stopped or restarted it.
  uint32_t getRunSerial() const { return runSerial_; }

 protected:
  Action() = default;
  // Gives a clone this action's tag and returns it.
  Ptr<Action> tagged(Ptr<Action> copy) const {
    copy->setTag(tag_);
    return copy;
  }

  Node* target_ = nullptr;
  int tag_ = INVALID_TAG;
  uint32_t runSerial_ = 0;

 private:
  // The action manager's slot of the node this action was last added to
  // (checked against its table before use; UINT32_MAX is none), so that
  // stopping it never needs to read its target, which may be gone.
  friend class ActionManager;
  uint32_t managerSlot_ = UINT32_MAX;
};

// An action with a duration in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
 public:
  double getDuration() const { return duration_; }
  void setDuration(double duration) { duration_ = duration; }

  Ptr<Action> clone() const override = 0;

  // Brings the running action to `elapsed` seconds after its start and
  // applies it there. Composites drive their parts through this, so the
  // parts see exact double-precision time rather than a fraction of a long
  // parent duration.
  virtual void advanceTo(double elapsed) = 0;

 protected:
  FiniteTimeAction() = default;
  double duration_ = 0.0;
};

// Downcasts a clone or reverse to the type a factory takes; null when the
// action is not a T.
template <typename T>
Ptr<T> actionCast(const Ptr<Action>& action) {
  return Ptr<T>(dynamic_cast<T*>(action.get()));
}

}  // namespace engine
