#include "engine/actions/repeat.h"

#include "engine/core/assert.h"

namespace engine {

Ptr<Repeat> Repeat::create(FiniteTimeAction* inner, unsigned times) {
  ENGINE_ASSERT(inner != nullptr, "Repeat needs an inner action");
  if (!inner) return nullptr;
  return Ptr<Repeat>(new Repeat(inner, times));
}

Repeat::Repeat(FiniteTimeAction* inner, unsigned times)
    : ActionInterval(inner->getDuration() * times), inner_(inner), times_(times) {}

Ptr<Action> Repeat::clone() const {
  return tagged(create(actionCast<FiniteTimeAction>(inner_->clone()), times_));
}

Ptr<Action> Repeat::reverse() const {
  return create(actionCast<FiniteTimeAction>(inner_->reverse()), times_);
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  cycle_ = 0;
  if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
  if (inner_->getTarget()) inner_->stop();
  ActionInterval::stop();
}

void Repeat::update(double t) {
  updateElapsed(t * duration_);
}

void Repeat::updateElapsed(double elapsed) {
  if (times_ == 0) return;
  // The inner action's callbacks may release the last outside reference to
  // this repeat, or stop or restart it; runSerial_ tells.
  Ptr<Repeat> self(this);
  const uint32_t serial = runSerial_;
  const double cycleLength = inner_->getDuration();
  for (;;) {
    const double local = elapsed - cycleLength * cycle_;
    if (cycle_ + 1 >= times_ || local < cycleLength) {
      inner_->advanceTo(local);
      return;
    }
    // This cycle ends within the step: complete it, start the next one with
    // the rest of the time.
    inner_->advanceTo(cycleLength);
    if (runSerial_ != serial) return;
    inner_->stop();
    ++cycle_;
    inner_->startWithTarget(target_);
    if (runSerial_ != serial) return;
  }
}

}  // namespace engine
