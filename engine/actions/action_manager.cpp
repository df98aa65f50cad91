#include "engine/actions/action_manager.h"

#include <algorithm>
#include <memory>

#include "engine/actions/action.h"
#include "engine/core/assert.h"
#include "engine/scene/node.h"

namespace engine {

// One running action of a target.
struct ActionManager::Entry {
  Ptr<Action> action;
  uint32_t serial = 0;   // the action's run serial when this entry started it
  bool removed = false;  // swept after the frame's loop
  bool fresh = false;    // (re)started during this frame: steps from the next
};

// The targets sit in slots of one table, chained in the order their first
// action arrived (the order they are stepped in); a node keeps the number of
// its slot, and an action the number of the slot it was added to, so each is
// found in constant time. A freed slot is taken again by the next new target. A removal marks its
// entry and puts the target on a short list of targets to sweep, so sweeping touches only what
// changed. During update() nothing is unchained or erased (entries are only marked), so slot
// numbers and entry positions stay valid while callbacks add and remove actions.
struct ActionManager::Impl {
  static constexpr uint32_t kNone = UINT32_MAX;

  struct Target {
    Node* node = nullptr;  // not owning; never dereferenced here; null when the slot is free
    std::vector<Entry> entries;
    bool paused = false;
    bool queued = false;    // on the sweep list
    uint32_t prev = kNone;  // the chain in arrival order, or (free slots) the free list
    uint32_t next = kNone;
  };

  std::vector<Target> slots;
  uint32_t first = kNone, last = kNone;  // the chain of live targets
  uint32_t firstFree = kNone;            // free slots, chained through next
  std::vector<uint32_t> toSweep;         // slots with removed or fresh entries
  // Actions let go by a sweep, released only once the tables are whole
  // again: the last reference to an action may free nodes that stop actions
  // of their own.
  std::vector<Ptr<Action>> released;
  // Entry lists of targets that ran out of actions, kept with their capacity
  // so that a node starting an action again (a coin placed anew, a runner
  // landing) takes one back instead of allocating; at most kTargetsReserved.
  std::vector<std::vector<Entry>> spareEntries;
  static constexpr size_t kEntriesReserved = 4;
  // Targets and entry lists made up front. A game scene in play keeps about
  // fifty nodes acting at once (coins spinning, clouds, enemies, the runner,
  // the panels' fades), so twice that covers its busiest moments and a run
  // never meets a new high.
  static constexpr size_t kTargetsReserved = 128;
  bool updating = false;

  Impl() {
    slots.reserve(kTargetsReserved);
    toSweep.reserve(kTargetsReserved);
    released.reserve(kTargetsReserved);
    spareEntries.reserve(kTargetsReserved);
    while (spareEntries.size() < kTargetsReserved) spareEntries.push_back(makeEntryList());
  }

  // Room for the few actions a node runs at once (a move and a fade, a spin
  // and a jump), so that a list taken back later rarely grows.
  static std::vector<Entry> makeEntryList() {
    std::vector<Entry> entries;
    entries.reserve(kEntriesReserved);
    return entries;
  }

  std::vector<Entry> takeEntryList() {
    if (spareEntries.empty()) return makeEntryList();
    std::vector<Entry> entries = std::move(spareEntries.back());
    spareEntries.pop_back();
    return entries;
  }

  // The slot a number names, if it is live and holds this node. A node's
  // number outlives its target (a slot is freed without touching the node,
  // which may be gone by then), hence the check.
  Target* live(uint32_t slot, const Node* node) {
    if (slot >= slots.size() || slots[slot].node == nullptr) return nullptr;
    if (node != nullptr && slots[slot].node != node) return nullptr;
    return &slots[slot];
  }

  Target* find(const Node* node) { return node ? live(node->actionSlot_, node) : nullptr; }

  uint32_t slotOf(const Target& target) const {
    return static_cast<uint32_t>(&target - slots.data());
  }

  // The node's target, made (at the end of the chain) when it has none.
  Target& targetFor(Node* node, bool paused) {
    if (Target* existing = find(node)) return *existing;
    uint32_t slot = firstFree;
    if (slot == kNone) {
      slot = static_cast<uint32_t>(slots.size());
      slots.emplace_back();
    } else {
      firstFree = slots[slot].next;
    }
    Target& target = slots[slot];
    target.node = node;
    target.entries = takeEntryList();
    target.paused = paused;
    target.queued = false;
    target.prev = last;
    target.next = kNone;
    (last == kNone ? first : slots[last].next) = slot;
    last = slot;
    node->actionSlot_ = slot;
    return target;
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

  void queue(Target& target) {
    if (target.queued) return;
    target.queued = true;
    toSweep.push_back(slotOf(target));
  }

  // Marks the entry removed and stops its action if it still runs here.
  void remove(Target& target, Entry& entry) {
    if (entry.removed) return;
    const bool stopIt = owns(entry);
    entry.removed = true;
    queue(target);
    if (stopIt) {
      Ptr<Action> hold = entry.action;
      hold->stop();
    }
  }

  void sweepIfIdle() {
    if (!updating) sweep();
  }

  // Erases the removed entries of the queued targets, clears their fresh
  // marks and frees the targets left without actions.
  void sweep() {
    // By index: a target freed below may be queued again by a release.
    for (size_t i = 0; i < toSweep.size(); ++i) sweepTarget(slots[toSweep[i]]);
    toSweep.clear();
    releaseActions();
  }

  void sweepTarget(Target& target) {
    target.queued = false;
    std::vector<Entry>& entries = target.entries;
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].removed) {
        released.push_back(std::move(entries[i].action));
        continue;
      }
      entries[i].fresh = false;
      if (kept != i) entries[kept] = std::move(entries[i]);
      ++kept;
    }
    entries.resize(kept);
    if (entries.empty()) freeTarget(target);
  }

  void freeTarget(Target& target) {
    const uint32_t slot = slotOf(target);
    (target.prev == kNone ? first : slots[target.prev].next) = target.next;
    (target.next == kNone ? last : slots[target.next].prev) = target.prev;
    // The spares keep the size made up front: a scene of thousands of
    // acting nodes going away gives its lists back to the heap.
    if (target.entries.capacity() > 0 && spareEntries.size() < kTargetsReserved) {
      spareEntries.push_back(std::move(target.entries));
    }
    target.entries = std::vector<Entry>();
    target.node = nullptr;
    target.prev = kNone;
    target.next = firstFree;
    firstFree = slot;
  }

  // One at a time, each out of the list before it goes: releasing one may
  // stop actions, which queues and sweeps again.
  void releaseActions() {
    while (!released.empty()) {
      Ptr<Action> action = std::move(released.back());
      released.pop_back();
    }
  }

  void stepTarget(uint32_t slot, double dt);
};

void ActionManager::Impl::stepTarget(uint32_t slot, double dt) {
  // Index access throughout: a callback may add targets or entries, which
  // can move the vectors.
  for (size_t ei = 0; ei < slots[slot].entries.size(); ++ei) {
    if (slots[slot].paused) return;
    Entry* entry = &slots[slot].entries[ei];
    if (entry->removed || entry->fresh) continue;
    if (!owns(*entry)) {  // restarted elsewhere: it runs there now
      entry->removed = true;
      queue(slots[slot]);
      continue;
    }
    Ptr<Action> action = entry->action;  // alive even if a callback drops it
    action->step(dt);
    entry = &slots[slot].entries[ei];
    if (entry->removed || entry->fresh || !owns(*entry)) continue;
    if (action->isDone()) remove(slots[slot], *entry);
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
  if (Impl::Target* old = impl_->live(action->managerSlot_, nullptr); old && old->node != target) {
    if (Entry* entry = Impl::findEntry(*old, action)) impl_->remove(*old, *entry);
  }

  Impl::Target& slot = impl_->targetFor(target, paused);
  action->managerSlot_ = impl_->slotOf(slot);
  slot.paused = paused;

  Entry* entry = Impl::findEntry(slot, action);
  if (entry && Impl::owns(*entry)) action->stop();  // restart, not a duplicate
  action->startWithTarget(target);
  if (!entry) {
    slot.entries.push_back(Entry{});
    entry = &slot.entries.back();
    entry->action = hold;
  }
  entry->serial = action->getRunSerial();
  entry->removed = false;
  entry->fresh = impl_->updating;
  if (entry->fresh) impl_->queue(slot);
  impl_->sweepIfIdle();
}

// Only the entries of the target the action was last added to are looked at.
void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Ptr<Action> hold(action);
  if (Impl::Target* slot = impl_->live(action->managerSlot_, nullptr)) {
    if (Entry* entry = Impl::findEntry(*slot, action); entry && !entry->removed) {
      impl_->remove(*slot, *entry);
    }
  }
  impl_->sweepIfIdle();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  if (Impl::Target* slot = impl_->find(target)) {
    for (size_t i = 0; i < slot->entries.size(); ++i) impl_->remove(*slot, slot->entries[i]);
  }
  impl_->sweepIfIdle();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  if (Impl::Target* slot = impl_->find(target)) {
    for (auto& entry : slot->entries) {
      if (!entry.removed && entry.action->getTag() == tag) {
        impl_->remove(*slot, entry);
        break;
      }
    }
  }
  impl_->sweepIfIdle();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  if (Impl::Target* slot = impl_->find(target)) {
    for (size_t i = 0; i < slot->entries.size(); ++i) {
      if (slot->entries[i].action->getTag() == tag) impl_->remove(*slot, slot->entries[i]);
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
  for (uint32_t ti = impl_->first; ti != Impl::kNone; ti = impl_->slots[ti].next) {
    for (size_t ei = 0; ei < impl_->slots[ti].entries.size(); ++ei) {
      impl_->remove(impl_->slots[ti], impl_->slots[ti].entries[ei]);
    }
  }
  impl_->sweepIfIdle();
}

void ActionManager::update(double dt) {
  Impl& impl = *impl_;
  ENGINE_ASSERT(!impl.updating, "ActionManager::update is not reentrant");
  impl.updating = true;
  // Targets that arrive during the loop join the chain's end; their entries
  // are fresh, so they step from the next frame.
  for (uint32_t ti = impl.first; ti != Impl::kNone; ti = impl.slots[ti].next) {
    impl.stepTarget(ti, dt);
  }
  impl.updating = false;
  if (!impl.toSweep.empty()) impl.sweep();
}

}  // namespace engine
