#include "engine/actions/action_instant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(double dt) {
  advanceTo(dt);
}

void ActionInstant::advanceTo(double /*elapsed*/) {
  if (done_ || !target_) return;
  // Marked first: the effect may restart this very action.
  done_ = true;
  execute();
}

}  // namespace engine
