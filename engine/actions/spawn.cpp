/*
 * Drives several actions side by side on one target. The start reaches the parts in list order,
 * and each step hands them the same elapsed time, cut to a part's own length. Any part may stop or
 * restart the spawn, so the loops that start and advance parts compare runSerial_ after each call
 * and leave once it has changed.
 */
#include "engine/actions/spawn.h"

#include <algorithm>
#include <utility>

#include "engine/core/assert.h"

namespace engine {

namespace {

double longestDuration(const std::vector<Ptr<FiniteTimeAction>>& parts) {
  // An empty list gives a duration of 0.
  double longest = 0.0;
  for (const auto& part : parts) longest = std::max(longest, part->getDuration());
  return longest;
}

}  // namespace

Ptr<Spawn> Spawn::create(std::initializer_list<FiniteTimeAction*> parts) {
  std::vector<Ptr<FiniteTimeAction>> list(parts.begin(), parts.end());
  return createWithVector(list);
}

Ptr<Spawn> Spawn::createWithVector(const std::vector<Ptr<FiniteTimeAction>>& parts) {
  for (const auto& part : parts) {
    ENGINE_ASSERT(part != nullptr, "a Spawn part is null");
    if (!part) return nullptr;
  }
  return Ptr<Spawn>(new Spawn(parts));
}

Spawn::Spawn(std::vector<Ptr<FiniteTimeAction>> parts)
    : ActionInterval(longestDuration(parts)), parts_(std::move(parts)) {}

Ptr<Action> Spawn::clone() const {
  std::vector<Ptr<FiniteTimeAction>> copies;
  for (const auto& part : parts_) copies.push_back(actionCast<FiniteTimeAction>(part->clone()));
  return tagged(createWithVector(copies));
}

Ptr<Action> Spawn::reverse() const {
  std::vector<Ptr<FiniteTimeAction>> reversed;
  for (const auto& part : parts_) reversed.push_back(actionCast<FiniteTimeAction>(part->reverse()));
  return createWithVector(reversed);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  const uint32_t serial = runSerial_;
  for (const auto& part : parts_) {
    part->startWithTarget(target);
    // A part has stopped or restarted this spawn; starting the rest would interfere with that
    // newer state.
    if (runSerial_ != serial) return;
  }
}

void Spawn::stop() {
  for (const auto& part : parts_) {
    // Parts that ended early, or were not reached by a start cut short, have no target and are
    // passed over.
    if (part->getTarget()) part->stop();
  }
  ActionInterval::stop();
}

void Spawn::update(double t) {
  updateElapsed(t * duration_);
}

void Spawn::updateElapsed(double elapsed) {
  // A part's callback may release the last outside reference to this spawn,
  // or stop or restart it; runSerial_ tells.
  Ptr<Spawn> self(this);
  const uint32_t serial = runSerial_;
  for (const auto& part : parts_) {
    if (!part->getTarget()) continue;  // ended earlier
    // With parts of 1 s and 3 s, elapsed 1.4 brings the first to 1.0 and stops it, and the second
    // to 1.4.
    const bool ends = elapsed >= part->getDuration();
    part->advanceTo(ends ? part->getDuration() : elapsed);
    if (runSerial_ != serial) return;
    // The longest part stays running until the spawn itself stops.
    if (ends && part->getDuration() < duration_) part->stop();
  }
}

}  // namespace engine
