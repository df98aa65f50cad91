#include "engine/runtime/scheduler.h"

#include <bit>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/node.h"

namespace engine {

namespace {

constexpr uint32_t kNone = UINT32_MAX;

// One registered step. An update step calls target->update(dt); a named one
// calls its callback once `interval` seconds have gathered (every frame for 0).
// This part is what the frame's loop reads for every step, so a scene of
// thousands of stepping nodes keeps its chain dense; the named step's own
// data sits apart, in a StepCall of the same slot.
struct Step {
  Node* target = nullptr;     // not owning; the node unschedules itself before it goes
  Step* before = nullptr;     // registration order: the step registered just before
  Step* after = nullptr;      // and just after (null at the ends)
  uint32_t slot = kNone;      // this step's own slot
  uint32_t nextFree = kNone;  // free slots only
  uint32_t owner = kNone;     // the target's record
  uint32_t prevOfTarget = kNone, nextOfTarget = kNone;  // the target's own steps
  bool isUpdate = false;
  bool paused = false;
  bool removed = false;   // freed when the frame's loop is over
  bool live = false;      // false: the slot is free
  bool replaced = false;  // the StepCall's `replacement` waits for the running callback to return
};

// What only a named step needs.
struct StepCall {
  double interval = 0;  // seconds; 0 = every frame
  double elapsed = 0;   // seconds gathered since the last call
  std::string key;
  Scheduler::Callback callback;
  // A callback given while this step's own callback runs: it takes the
  // running one's place once that returns, so nothing frees a callback in
  // the middle of its call.
  Scheduler::Callback replacement;
};

// A target's steps: the head of their chain. A node keeps the number of its
// record; a record is freed without touching the node (which may be gone by
// then), so the number is checked against the record before use.
struct TargetSteps {
  const Node* node = nullptr;  // null: the record is free
  uint32_t head = kNone;       // a step, or (free records) the next free record
};

}  // namespace

// The steps sit in slots of a pool made of blocks, so a step never
// moves, not even while its callback runs and others are added. Live steps
// are chained in registration order, and each target's steps in a second
// chain whose head the node's record holds. A step added during the
// loop joins the end of the order, past the point where this frame's loop
// stops; a removed step is marked, and freed (unchained, its callback
// released) at once, or when the frame's loop is over.
struct Scheduler::Impl {
  // Block b holds kFirstBlockSteps << b slots, so a scene of thousands of
  // stepping nodes walks a few long runs of steps rather than many short
  // ones (the frame's walk slowed to a memory fetch per step when its chain
  // hopped between hundreds of small blocks), while a game scene's few dozen
  // steps still take one small block.
  static constexpr uint32_t kFirstBlockSteps = 256;

  std::vector<std::unique_ptr<Step[]>> blocks;
  std::vector<std::unique_ptr<StepCall[]>> callBlocks;  // the same slots' StepCalls
  uint32_t slotsMade = 0;
  Step* first = nullptr;  // registration order
  Step* last = nullptr;
  uint32_t firstFree = kNone;
  std::vector<TargetSteps> targets;
  uint32_t firstFreeTarget = kNone;
  std::vector<uint32_t> removed;  // marked, to be freed once no loop runs
  bool updating = false;
  bool freeing = false;
  const Step* running = nullptr;  // the step whose callback is being called

  Impl() {
    addBlock();
    targets.reserve(kFirstBlockSteps);
    removed.reserve(kFirstBlockSteps);
  }

  TargetSteps* recordOf(const Node* node) {
    if (node == nullptr) return nullptr;
    const uint32_t r = node->stepSlot_;
    if (r >= targets.size() || targets[r].node != node) return nullptr;
    return &targets[r];
  }

  uint32_t headOf(const Node* node) {
    const TargetSteps* record = recordOf(node);
    return record ? record->head : kNone;
  }

  uint32_t makeRecord(Node* node) {
    uint32_t r = firstFreeTarget;
    if (r == kNone) {
      r = static_cast<uint32_t>(targets.size());
      targets.emplace_back();
    } else {
      firstFreeTarget = targets[r].head;
    }
    targets[r] = TargetSteps{node, kNone};
    node->stepSlot_ = r;
    return r;
  }

  // The blocks before block b hold kFirstBlockSteps * (2^b - 1) slots.
  static uint32_t blockOf(uint32_t slot) {
    return static_cast<uint32_t>(std::bit_width(slot / kFirstBlockSteps + 1)) - 1;
  }
  static uint32_t firstSlotOf(uint32_t block) { return kFirstBlockSteps * ((1u << block) - 1); }

  Step& at(uint32_t slot) {
    const uint32_t block = blockOf(slot);
    return blocks[block][slot - firstSlotOf(block)];
  }
  StepCall& callOf(const Step& step) {
    const uint32_t block = blockOf(step.slot);
    return callBlocks[block][step.slot - firstSlotOf(block)];
  }

  void addBlock() {
    const uint32_t steps = kFirstBlockSteps << blocks.size();
    blocks.push_back(std::make_unique<Step[]>(steps));
    callBlocks.push_back(std::make_unique<StepCall[]>(steps));
    // Chained so that slots are taken in increasing order.
    for (uint32_t i = steps; i-- > 0;) {
      const uint32_t slot = slotsMade + i;
      at(slot).slot = slot;
      at(slot).nextFree = firstFree;
      firstFree = slot;
    }
    slotsMade += steps;
  }

  Step* find(const Node* target, const std::string& key, bool isUpdate) {
    for (uint32_t s = headOf(target); s != kNone; s = at(s).nextOfTarget) {
      Step& step = at(s);
      if (step.removed || step.isUpdate != isUpdate) continue;
      if (isUpdate || callOf(step).key == key) return &step;
    }
    return nullptr;
  }

  // A new step at the end of the order and the head of its target's chain.
  Step& add(Node* target, bool isUpdate, bool paused) {
    if (firstFree == kNone) addBlock();
    const uint32_t slot = firstFree;
    Step& step = at(slot);
    firstFree = step.nextFree;
    step.target = target;
    step.isUpdate = isUpdate;
    step.paused = paused;
    step.removed = false;
    step.live = true;
    if (!isUpdate) {
      callOf(step).interval = 0;
      callOf(step).elapsed = 0;
    }
    step.before = last;
    step.after = nullptr;
    (last == nullptr ? first : last->after) = &step;
    last = &step;
    TargetSteps* record = recordOf(target);
    step.owner = record ? static_cast<uint32_t>(record - targets.data()) : makeRecord(target);
    TargetSteps& owner = targets[step.owner];
    step.prevOfTarget = kNone;
    step.nextOfTarget = owner.head;
    if (owner.head != kNone) at(owner.head).prevOfTarget = slot;
    owner.head = slot;
    return step;
  }

  template <typename Pred>
  void removeForTarget(const Node* target, Pred pred) {
    for (uint32_t s = headOf(target); s != kNone; s = at(s).nextOfTarget) {
      if (!at(s).removed && pred(at(s))) markRemoved(s);
    }
    freeRemovedIfIdle();
  }

  // A removed step is skipped from then on; it is freed once no loop runs.
  void markRemoved(uint32_t slot) {
    at(slot).removed = true;
    removed.push_back(slot);
  }

  void freeRemovedIfIdle() {
    if (!updating) freeRemoved();
  }

  // Unchains the step and gives its slot back; its callbacks are released
  // last, when the tables are whole again, since what they hold may unschedule
  // steps of its own as it goes.
  void free(uint32_t slot) {
    Step& step = at(slot);
    (step.before == nullptr ? first : step.before->after) = step.after;
    (step.after == nullptr ? last : step.after->before) = step.before;
    if (step.nextOfTarget != kNone) at(step.nextOfTarget).prevOfTarget = step.prevOfTarget;
    TargetSteps& owner = targets[step.owner];
    (step.prevOfTarget == kNone ? owner.head : at(step.prevOfTarget).nextOfTarget) =
        step.nextOfTarget;
    if (owner.head == kNone) {  // its last step: the record goes too
      owner.node = nullptr;
      owner.head = firstFreeTarget;
      firstFreeTarget = step.owner;
    }
    // An update step never filled its StepCall: a scene of stepping nodes
    // going away leaves those untouched.
    Scheduler::Callback callback;
    Scheduler::Callback replacement;
    if (!step.isUpdate) {
      StepCall& call = callOf(step);
      callback = std::move(call.callback);
      replacement = std::move(call.replacement);
      call.callback = nullptr;
      call.replacement = nullptr;
      call.key.clear();  // keeps its capacity for the slot's next key
    }
    step.target = nullptr;
    step.live = false;
    step.replaced = false;
    step.owner = step.prevOfTarget = step.nextOfTarget = kNone;
    step.before = step.after = nullptr;
    step.nextFree = firstFree;
    firstFree = slot;
  }

  // By index, and once at a time: releasing a callback may remove more steps
  // (a node it held going with its own steps), which join the list here.
  void freeRemoved() {
    if (freeing) return;
    freeing = true;
    for (size_t i = 0; i < removed.size(); ++i) free(removed[i]);
    removed.clear();
    freeing = false;
  }

  template <typename Fn>
  void forTarget(const Node* target, Fn fn) {
    for (uint32_t s = headOf(target); s != kNone; s = at(s).nextOfTarget) {
      if (!at(s).removed) fn(at(s));
    }
  }

  void run(Step& step, double dt) {
    running = &step;
    call(step, dt);
    running = nullptr;
    if (!step.replaced) return;
    step.replaced = false;
    StepCall& named = callOf(step);
    named.callback = std::move(named.replacement);
    named.replacement = nullptr;
  }

  void call(Step& step, double dt) {
    if (step.isUpdate) {
      step.target->update(static_cast<float>(dt));
      return;
    }
    StepCall& named = callOf(step);
    if (named.interval <= 0) {
      named.callback(static_cast<float>(dt));
      return;
    }
    named.elapsed += dt;
    // A hair of tolerance so that, say, ten steps of 1/60 s meet 1/6 s.
    if (named.elapsed + 1e-6 >= named.interval) {
      const double gathered = named.elapsed;
      named.elapsed = 0;
      named.callback(static_cast<float>(gathered));
    }
  }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(Node* target, bool paused) {
  if (Step* existing = impl_->find(target, std::string(), true)) {
    existing->paused = paused;
    return;
  }
  impl_->add(target, true, paused);
}

void Scheduler::unscheduleUpdate(Node* target) {
  impl_->removeForTarget(target, [](const Step& s) { return s.isUpdate; });
}

void Scheduler::schedule(Callback callback, Node* target, const std::string& key, float interval,
                         bool paused) {
  if (Step* existing = impl_->find(target, key, false)) {
    // Scheduling a key again changes its interval and callback.
    StepCall& named = impl_->callOf(*existing);
    if (existing == impl_->running) {
      named.replacement = std::move(callback);
      existing->replaced = true;
    } else {
      named.callback = std::move(callback);
    }
    named.interval = interval;
    return;
  }
  Step& step = impl_->add(target, false, paused);
  StepCall& named = impl_->callOf(step);
  named.key = key;
  named.callback = std::move(callback);
  named.interval = interval;
}

void Scheduler::unschedule(const std::string& key, Node* target) {
  Impl& impl = *impl_;
  impl.removeForTarget(target,
                       [&](const Step& s) { return !s.isUpdate && impl.callOf(s).key == key; });
}

void Scheduler::unscheduleAllForTarget(Node* target) {
  impl_->removeForTarget(target, [](const Step&) { return true; });
}

void Scheduler::unscheduleAll() {
  for (Step* s = impl_->first; s != nullptr; s = s->after) {
    if (!s->removed) impl_->markRemoved(s->slot);
  }
  impl_->freeRemovedIfIdle();
}

void Scheduler::pauseTarget(Node* target) {
  impl_->forTarget(target, [](Step& s) { s.paused = true; });
}

void Scheduler::resumeTarget(Node* target) {
  impl_->forTarget(target, [](Step& s) { s.paused = false; });
}

bool Scheduler::isTargetPaused(const Node* target) const {
  bool paused = false;
  impl_->forTarget(target, [&](Step& s) { paused = paused || s.paused; });
  return paused;
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
  return impl_->find(target, key, false) != nullptr;
}

void Scheduler::update(float dt) {
  Impl& impl = *impl_;
  const Step* lastOfFrame = impl.last;  // steps added from here on wait a frame
  impl.updating = true;
  // Steps never move and are only unchained once the loop is over, so the
  // chain can be followed through whatever the callbacks do.
  for (Step* step = impl.first; step != nullptr; step = step->after) {
    if (!step->removed && !step->paused) impl.run(*step, dt);
    if (step == lastOfFrame) break;
  }
  impl.updating = false;
  impl.freeRemoved();
}

}  // namespace engine
