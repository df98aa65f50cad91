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

  // The first entries of a target live in its slot, so the frame's walk reads
  // a node's actions with the node's place in the chain and a scene of acting
  // nodes needs no block of its own per node; a target that runs more takes
  // an overflow list from the spares.
  static constexpr uint32_t kInlineEntries = 2;

  struct Target {
    Node* node = nullptr;   // not owning; never dereferenced here; null when the slot is free
    uint32_t prev = kNone;  // the chain in arrival order, or (free slots) the free list
    uint32_t next = kNone;
    uint32_t count = 0;  // entries, inline ones first
    bool paused = false;
    bool queued = false;  // on the sweep list
    Entry inlined[kInlineEntries];
    std::unique_ptr<std::vector<Entry>> more;  // entries past the inline ones; may be null

    Entry& entry(size_t i) { return i < kInlineEntries ? inlined[i] : (*more)[i - kInlineEntries]; }
    const Entry& entry(size_t i) const {
      return i < kInlineEntries ? inlined[i] : (*more)[i - kInlineEntries];
    }
  };

  std::vector<Target> slots;
  uint32_t first = kNone, last = kNone;  // the chain of live targets
  uint32_t firstFree = kNone;            // free slots, chained through next
  std::vector<uint32_t> toSweep;         // slots with removed or fresh entries
  // Actions let go by a sweep, released only once the tables are whole
  // again: the last reference to an action may free nodes that stop actions
  // of their own.
  std::vector<Ptr<Action>> released;
  // Overflow lists of targets that ran out of actions, kept with their
  // capacity so that a node starting several actions again (a coin placed
  // anew, a runner landing) takes one back instead of allocating; at most
  // kTargetsReserved.
  std::vector<std::unique_ptr<std::vector<Entry>>> spareOverflow;
  // Room for the few actions a node runs at once (a move and a fade, a spin
  // and a jump), inline ones included, so that a list taken back rarely grows.
  static constexpr size_t kEntriesReserved = 4;
  // Targets and overflow lists made up front. A game scene in play keeps
  // about fifty nodes acting at once (coins spinning, clouds, enemies, the
  // runner, the panels' fades), so twice that covers its busiest moments and
  // a run never meets a new high.
  static constexpr size_t kTargetsReserved = 128;
  bool updating = false;

  Impl() {
    slots.reserve(kTargetsReserved);
    toSweep.reserve(kTargetsReserved);
    released.reserve(kTargetsReserved);
    spareOverflow.reserve(kTargetsReserved);
    while (spareOverflow.size() < kTargetsReserved) spareOverflow.push_back(makeOverflow());
  }

  static std::unique_ptr<std::vector<Entry>> makeOverflow() {
    auto more = std::make_unique<std::vector<Entry>>();
    more->reserve(kEntriesReserved - kInlineEntries);
    return more;
  }

  std::unique_ptr<std::vector<Entry>> takeOverflow() {
    if (spareOverflow.empty()) return makeOverflow();
    std::unique_ptr<std::vector<Entry>> more = std::move(spareOverflow.back());
    spareOverflow.pop_back();
    return more;
  }

  Entry& append(Target& target, Ptr<Action> action) {
    Entry fresh;
    fresh.action = std::move(action);
    if (target.count < kInlineEntries) {
      target.inlined[target.count] = std::move(fresh);
    } else {
      if (!target.more) target.more = takeOverflow();
      target.more->push_back(std::move(fresh));
    }
    return target.entry(target.count++);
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
    target.count = 0;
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
    for (size_t i = 0; i < target.count; ++i) {
      if (target.entry(i).action.get() == action) return &target.entry(i);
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
    size_t kept = 0;
    for (size_t i = 0; i < target.count; ++i) {
      Entry& entry = target.entry(i);
      if (entry.removed) {
        released.push_back(std::move(entry.action));
        continue;
      }
      entry.fresh = false;
      if (kept != i) target.entry(kept) = std::move(entry);
      ++kept;
    }
    for (size_t i = kept; i < std::min<size_t>(target.count, kInlineEntries); ++i) {
      target.inlined[i] = Entry{};  // moved from; cleared for the next one
    }
    if (target.more) target.more->resize(kept > kInlineEntries ? kept - kInlineEntries : 0);
    target.count = static_cast<uint32_t>(kept);
    if (kept == 0) freeTarget(target);
  }

  void freeTarget(Target& target) {
    const uint32_t slot = slotOf(target);
    (target.prev == kNone ? first : slots[target.prev].next) = target.next;
    (target.next == kNone ? last : slots[target.next].prev) = target.prev;
    // The spares keep the number made up front: a scene of thousands of
    // busy nodes going away gives its lists back to the heap.
    if (target.more && spareOverflow.size() < kTargetsReserved) {
      spareOverflow.push_back(std::move(target.more));
    }
    target.more = nullptr;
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
  for (size_t ei = 0; ei < slots[slot].count; ++ei) {
    if (slots[slot].paused) return;
    Entry* entry = &slots[slot].entry(ei);
    if (entry->removed || entry->fresh) continue;
    if (!owns(*entry)) {  // restarted elsewhere: it runs there now
      entry->removed = true;
      queue(slots[slot]);
      continue;
    }
    Ptr<Action> action = entry->action;  // alive even if a callback drops it
    action->step(dt);
    entry = &slots[slot].entry(ei);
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
  if (!entry) entry = &impl_->append(slot, hold);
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
    for (size_t i = 0; i < slot->count; ++i) impl_->remove(*slot, slot->entry(i));
  }
  impl_->sweepIfIdle();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  if (Impl::Target* slot = impl_->find(target)) {
    for (size_t i = 0; i < slot->count; ++i) {
      if (!slot->entry(i).removed && slot->entry(i).action->getTag() == tag) {
        impl_->remove(*slot, slot->entry(i));
        break;
      }
    }
  }
  impl_->sweepIfIdle();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  if (Impl::Target* slot = impl_->find(target)) {
    for (size_t i = 0; i < slot->count; ++i) {
      if (slot->entry(i).action->getTag() == tag) impl_->remove(*slot, slot->entry(i));
    }
  }
  impl_->sweepIfIdle();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  if (Impl::Target* slot = impl_->find(target)) {
    for (size_t i = 0; i < slot->count; ++i) {
      const Entry& entry = slot->entry(i);
      if (!entry.removed && entry.action->getTag() == tag) return entry.action.get();
    }
  }
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  const Impl::Target* slot = impl_->find(target);
  if (!slot) return 0;
  size_t running = 0;
  for (size_t i = 0; i < slot->count; ++i) running += slot->entry(i).removed ? 0 : 1;
  return running;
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
    for (size_t ei = 0; ei < impl_->slots[ti].count; ++ei) {
      impl_->remove(impl_->slots[ti], impl_->slots[ti].entry(ei));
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
