/*
 * Starting and stopping both raise the serial, so even a restart on the same target can be
 * noticed.
 */
#include "engine/actions/action.h"

#include "engine/core/assert.h"

namespace engine {

Ptr<Action> Action::reverse() const {
  ENGINE_FATAL("this action has no reverse");
  return nullptr;
}

void Action::startWithTarget(Node* target) {
  target_ = target;
  ++runSerial_;
}

void Action::stop() {
  target_ = nullptr;
  ++runSerial_;
}

}  // namespace engine
