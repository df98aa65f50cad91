#include "engine/actions/action_ease.h"

#include "engine/core/assert.h"

namespace engine {

ActionEase::ActionEase(ActionInterval* inner)
    : ActionInterval(inner ? inner->getDuration() : 0.0), inner_(inner) {
  ENGINE_ASSERT(inner != nullptr, "an ease needs an inner action");
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  if (inner_->getTarget()) inner_->stop();
  ActionInterval::stop();
}

void ActionEase::update(double t) {
  // The inner action gets eased time in seconds, so a composite inside keeps
  // its exact timing.
  inner_->advanceTo(ease(t) * inner_->getDuration());
}

}  // namespace engine
