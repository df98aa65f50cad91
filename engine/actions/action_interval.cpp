/*
 * Both step() and outside callers go through advanceTo(), which stores absolute time before
 * applying it, so an update() override already sees the new elapsed time.
 */
#include "engine/actions/action_interval.h"

#include <algorithm>

namespace engine {

ActionInterval::ActionInterval(double duration) {
  duration_ = std::max(0.0, duration);
}

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  elapsed_ = 0.0;
  stepped_ = false;
}

void ActionInterval::step(double dt) {
  advanceTo(elapsed_ + dt);
}

bool ActionInterval::isDone() const {
  return stepped_ && elapsed_ >= duration_;
}

void ActionInterval::advanceTo(double elapsed) {
  if (!target_) return;  // stopped, or taken over by another runner
  elapsed_ = std::max(0.0, elapsed);
  stepped_ = true;
  updateElapsed(elapsed_);
}

void ActionInterval::updateElapsed(double elapsed) {
  update(progressAt(elapsed));
}

// Only the progress is capped: 2.5 s into a 2 s action gives 1, while elapsed_ stays 2.5.
double ActionInterval::progressAt(double elapsed) const {
  if (duration_ <= 0.0) return 1.0;
  return std::clamp(elapsed / duration_, 0.0, 1.0);
}

}  // namespace engine
