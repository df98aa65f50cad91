#include "engine/actions/action_manager.h"

#include <algorithm>
#include <memory>

#include "engine/actions/action.h"
#include "engine/core/assert.h"

namespace engine {

// One running action of a target.
struct ActionManager::Entry {
  Ptr<Action> action;
  uint32_t serial = 0;   // the action's run serial when this entry started it
  bool removed = false;  // swept after the frame's loop
  bool fresh = false;    // (re)started during this frame: steps from the next
};

// The targets live in a vector, in the order their first action arrived, and
// each keeps its entries in insertion order. Lookups scan the vector: adds are
// rare next to steps, and a steady frame then touches no allocator at all.
// During update() nothing is erased (entries are only marked), so indices
// stay valid while callbacks add and remove actions.
struct ActionManager::Impl {
  struct Target {
    Node* node = nullptr;  // not owning; never dereferenced here
    std::vector<Entry> entries;
    bool paused = false;
  };

  std::vector<Target> targets;
  // Entry lists of targets that ran out of actions, kept with their capacity
  // so that a node starting an action again (a coin placed anew, a runner
  // landing) takes one back instead of allocating.
  std::vector<std::vector<Entry>> spareEntries;
  // Every entry list ever made: each is in a target or among the spares, so
  // spares with room for this many never grow while a target is swept.
  size_t listsMade = 0;
  static constexpr size_t kEntriesReserved = 4;
  // Targets and entry lists made up front. A game scene in play keeps about
  // fifty nodes acting at once (coins spinning, clouds, enemies, the runner,
  // the panels' fades), so twice that covers its busiest moments and a run
  // never meets a new high. About 18 KB, once per manager.
  static constexpr size_t kTargetsReserved = 128;
  bool updating = false;
  bool needsSweep = false;

  Impl() {
    targets.reserve(kTargetsReserved);
    spareEntries.reserve(kTargetsReserved);
    while (spareEntries.size() < kTargetsReserved) spareEntries.push_back(makeEntryList());
  }

  // Room for the few actions a node runs at once (a move and a fade, a spin
  // and a jump), so that a list taken back later rarely grows.
  std::vector<Entry> makeEntryList() {
    std::vector<Entry> entries;
    entries.reserve(kEntriesReserved);
    ++listsMade;
    if (spareEntries.capacity() < listsMade) spareEntries.reserve(2 * listsMade);
    return entries;
  }

  std::vector<Entry> takeEntryList() {
    if (spareEntries.empty()) return makeEntryList();
    std::vector<Entry> entries = std::move(spareEntries.back());
    spareEntries.pop_back();
    return entries;
  }

  Target* find(const Node* node) {
    for (auto& target : targets) {
      if (target.node == node) return &target;
    }
    return nullptr;
  }

  static Entry* findEntry(Target& target, const Action* action) {
    for (auto& entry : target.entries) {
      if (entry.action.get() == action) return &entry;
    }
    return nullptr;
  }

  // Whether the entry still drives its action (nobody else restarted it).
  static bool owns(const Entry& entry) {
    return !entry.removed && entry.action->getRunSerial() == entry.serial;
  }

  // Marks the entry removed and stops its action if it still runs here.
  void remove(Entry& entry) {
    if (entry.removed) return;
    const bool stopIt = owns(entry);
    entry.removed = true;
    needsSweep = true;
    if (stopIt) {
      Ptr<Action> hold = entry.action;
      hold->stop();
    }
  }

  void sweepIfIdle() {
    if (!updating && needsSweep) sweep();
  }

  // Erases removed entries and empty targets; clears the fresh marks.
  void sweep() {
    for (auto& target : targets) {
      std::erase_if(target.entries, [](const Entry& e) { return e.removed; });
      for (auto& entry : target.entries) entry.fresh = false;
    }
    for (auto& target : targets) {
      if (target.entries.empty() && target.entries.capacity() > 0) {
        spareEntries.push_back(std::move(target.entries));
      }
    }
    std::erase_if(targets, [](const Target& t) { return t.entries.empty(); });
    needsSweep = false;
  }

  void stepTarget(size_t ti, double dt);
};

void ActionManager::Impl::stepTarget(size_t ti, double dt) {
  // Index access throughout: a callback may add targets or entries, which
  // can move the vectors.
  for (size_t ei = 0; ei < targets[ti].entries.size(); ++ei) {
    if (targets[ti].paused) return;
    Entry* entry = &targets[ti].entries[ei];
    if (entry->removed || entry->fresh) continue;
    if (!owns(*entry)) {  // restarted elsewhere: it runs there now
      entry->removed = true;
      needsSweep = true;
      continue;
    }
    Ptr<Action> action = entry->action;  // alive even if a callback drops it
    action->step(dt);
    entry = &targets[ti].entries[ei];
    if (entry->removed || entry->fresh || !owns(*entry)) continue;
    if (action->isDone()) remove(*entry);
  }
}

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

// Targets may already be gone at shutdown: the actions are released, not
// stopped.
ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  ENGINE_ASSERT(action != nullptr, "addAction: the action is null");
  ENGINE_ASSERT(target != nullptr, "addAction: the target is null");
  if (!action || !target) return;
  Ptr<Action> hold(action);

  // An action runs in one place: take it away from another target first.
  if (Node* previous = action->getTarget(); previous && previous != target) {
    if (Impl::Target* old = impl_->find(previous)) {
      if (Entry* entry = Impl::findEntry(*old, action)) impl_->remove(*entry);
    }
  }

  Impl::Target* slot = impl_->find(target);
  if (!slot) {
    impl_->targets.push_back(Impl::Target{target, impl_->takeEntryList(), paused});
    slot = &impl_->targets.back();
  }
  slot->paused = paused;

  Entry* entry = Impl::findEntry(*slot, action);
  if (entry && Impl::owns(*entry)) action->stop();  // restart, not a duplicate
  action->startWithTarget(target);
  if (!entry) {
    slot->entries.push_back(Entry{});
    entry = &slot->entries.back();
    entry->action = hold;
  }
  entry->serial = action->getRunSerial();
  entry->removed = false;
  entry->fresh = impl_->updating;
  if (entry->fresh) impl_->needsSweep = true;
  impl_->sweepIfIdle();
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Ptr<Action> hold(action);
  for (auto& target : impl_->targets) {
    if (Entry* entry = Impl::findEntry(target, action); entry && !entry->removed) {
      impl_->remove(*entry);
      break;
    }
  }
  impl_->sweepIfIdle();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  if (Impl::Target* slot = impl_->find(target)) {
    for (size_t i = 0; i < slot->entries.size(); ++i) impl_->remove(slot->entries[i]);
  }
  impl_->sweepIfIdle();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  if (Impl::Target* slot = impl_->find(target)) {
    for (auto& entry : slot->entries) {
      if (!entry.removed && entry.action->getTag() == tag) {
        impl_->remove(entry);
        break;
      }
    }
  }
  impl_->sweepIfIdle();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  if (Impl::Target* slot = impl_->find(target)) {
    for (size_t i = 0; i < slot->entries.size(); ++i) {
      if (slot->entries[i].action->getTag() == tag) impl_->remove(slot->entries[i]);
    }
  }
  impl_->sweepIfIdle();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  if (Impl::Target* slot = impl_->find(target)) {
    for (const auto& entry : slot->entries) {
      if (!entry.removed && entry.action->getTag() == tag) return entry.action.get();
    }
  }
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  const Impl::Target* slot = impl_->find(target);
  if (!slot) return 0;
  return static_cast<size_t>(std::count_if(slot->entries.begin(), slot->entries.end(),
                                           [](const Entry& e) { return !e.removed; }));
}

void ActionManager::pauseTarget(Node* target) {
  if (Impl::Target* slot = impl_->find(target)) slot->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Impl::Target* slot = impl_->find(target)) slot->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
  const Impl::Target* slot = impl_->find(target);
  return slot && slot->paused;
}

void ActionManager::removeAllActions() {
  for (size_t ti = 0; ti < impl_->targets.size(); ++ti) {
    auto& entries = impl_->targets[ti].entries;
    for (size_t ei = 0; ei < entries.size(); ++ei) {
      impl_->remove(impl_->targets[ti].entries[ei]);
    }
  }
  impl_->sweepIfIdle();
}

void ActionManager::update(double dt) {
  ENGINE_ASSERT(!impl_->updating, "ActionManager::update is not reentrant");
  impl_->updating = true;
  for (size_t ti = 0; ti < impl_->targets.size(); ++ti) impl_->stepTarget(ti, dt);
  impl_->updating = false;
  if (impl_->needsSweep) impl_->sweep();
}

}  // namespace engine
