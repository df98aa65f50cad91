#include "engine/actions/repeat_forever.h"

#include <limits>

#include "engine/core/assert.h"

namespace engine {

Ptr<RepeatForever> RepeatForever::create(ActionInterval* inner) {
  ENGINE_ASSERT(inner != nullptr, "RepeatForever needs an inner action");
  if (!inner) return nullptr;
  return Ptr<RepeatForever>(new RepeatForever(inner));
}

RepeatForever::RepeatForever(ActionInterval* inner)
    : ActionInterval(std::numeric_limits<double>::infinity()), inner_(inner) {}

Ptr<Action> RepeatForever::clone() const {
  return tagged(create(actionCast<ActionInterval>(inner_->clone())));
}

Ptr<Action> RepeatForever::reverse() const {
  return create(actionCast<ActionInterval>(inner_->reverse()));
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  cycleStart_ = 0.0;
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  if (inner_->getTarget()) inner_->stop();
  ActionInterval::stop();
}

// t is always 0 for an endless action; only elapsed time means anything.
void RepeatForever::update(double /*t*/) {}

bool RepeatForever::finishCycle(uint32_t serial) {
  const double cycleLength = inner_->getDuration();
  inner_->advanceTo(cycleLength);
  if (runSerial_ != serial) return false;
  inner_->stop();
  cycleStart_ += cycleLength;
  inner_->startWithTarget(target_);
  return runSerial_ == serial;
}

void RepeatForever::updateElapsed(double elapsed) {
  // The inner action's callbacks may release the last outside reference to
  // this action, or stop or restart it; runSerial_ tells.
  Ptr<RepeatForever> self(this);
  const uint32_t serial = runSerial_;
  const double cycleLength = inner_->getDuration();
  if (cycleLength <= 0.0) {
    // A zero-length inner action would loop without end: one cycle a step.
    finishCycle(serial);
    return;
  }
  while (elapsed - cycleStart_ >= cycleLength) {
    if (!finishCycle(serial)) return;
  }
  inner_->advanceTo(elapsed - cycleStart_);
}

}  // namespace engine
