#include "engine/actions/sequence.h"

#include <algorithm>
#include <utility>

#include "engine/core/assert.h"

namespace engine {

namespace {

double totalDuration(const std::vector<Ptr<FiniteTimeAction>>& parts) {
  double total = 0.0;
  for (const auto& part : parts) total += part->getDuration();
  return total;
}

}  // namespace

Ptr<Sequence> Sequence::create(std::initializer_list<FiniteTimeAction*> parts) {
  std::vector<Ptr<FiniteTimeAction>> list(parts.begin(), parts.end());
  return createWithVector(list);
}

Ptr<Sequence> Sequence::createWithVector(const std::vector<Ptr<FiniteTimeAction>>& parts) {
  for (const auto& part : parts) {
    ENGINE_ASSERT(part != nullptr, "a Sequence part is null");
    if (!part) return nullptr;
  }
  return Ptr<Sequence>(new Sequence(parts));
}

Sequence::Sequence(std::vector<Ptr<FiniteTimeAction>> parts)
    : ActionInterval(totalDuration(parts)), parts_(std::move(parts)) {}

Ptr<Action> Sequence::clone() const {
  std::vector<Ptr<FiniteTimeAction>> copies;
  for (const auto& part : parts_) copies.push_back(actionCast<FiniteTimeAction>(part->clone()));
  return tagged(createWithVector(copies));
}

Ptr<Action> Sequence::reverse() const {
  std::vector<Ptr<FiniteTimeAction>> reversed;
  for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
    reversed.push_back(actionCast<FiniteTimeAction>((*it)->reverse()));
  }
  return createWithVector(reversed);
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = kNone;
}

void Sequence::stop() {
  if (current_ != kNone && parts_[current_]->getTarget()) parts_[current_]->stop();
  current_ = kNone;
  ActionInterval::stop();
}

void Sequence::update(double t) {
  updateElapsed(t * duration_);
}

// Parts start in order, so each one's start is the last one's plus its
// duration: the same sum, in the same order, as the total duration.
bool Sequence::startPart(size_t i, uint32_t serial) {
  currentStart_ = i == 0 ? 0.0 : currentStart_ + parts_[i - 1]->getDuration();
  current_ = i;
  parts_[i]->startWithTarget(target_);
  return runSerial_ == serial;
}

void Sequence::updateElapsed(double elapsed) {
  if (parts_.empty()) return;
  // A part's callback may release the last outside reference to this
  // sequence, or stop or restart it; runSerial_ tells.
  Ptr<Sequence> self(this);
  const uint32_t serial = runSerial_;
  if (current_ == kNone && !startPart(0, serial)) return;
  for (;;) {
    FiniteTimeAction* part = parts_[current_].get();
    const double local = std::max(0.0, elapsed - currentStart_);
    const bool last = current_ + 1 == parts_.size();
    if (last || local < part->getDuration()) {
      part->advanceTo(local);
      return;
    }
    // This part ends within the step: complete it, then the next one starts.
    part->advanceTo(part->getDuration());
    if (runSerial_ != serial) return;
    part->stop();
    if (!startPart(current_ + 1, serial)) return;
  }
}

}  // namespace engine
