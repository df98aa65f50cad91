#include "engine/runtime/scheduler.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/scene/node.h"

namespace engine {

namespace {

// One registered step. An update step calls target->update(dt); a named one
// calls its callback once `interval` seconds have gathered (every frame for 0).
struct Step {
  Node* target = nullptr;  // not owning; the node unschedules itself before it goes
  std::string key;         // empty for an update step
  Scheduler::Callback callback;
  // A callback given while this step's own callback runs: it takes the
  // running one's place once that returns, so nothing frees a callback in
  // the middle of its call.
  Scheduler::Callback replacement;
  double interval = 0;  // seconds; 0 = every frame
  double elapsed = 0;   // seconds gathered since the last call
  bool paused = false;
  bool removed = false;  // dropped when the frame's loop is over
};

bool sameStep(const Step& step, const Node* target, const std::string& key, bool isUpdate) {
  if (step.removed || step.target != target) return false;
  return isUpdate ? !step.callback : (step.callback && step.key == key);
}

}  // namespace

struct Scheduler::Impl {
  std::vector<Step> steps;  // in registration order
  // Steps registered while the frame's loop runs; they join at the next frame
  // so that the loop never sees a container that grows under it.
  std::vector<Step> pending;
  bool updating = false;
  const Step* running = nullptr;  // the step whose callback is being called

  Step* find(const Node* target, const std::string& key, bool isUpdate) {
    for (auto* list : {&steps, &pending}) {
      for (Step& step : *list) {
        if (sameStep(step, target, key, isUpdate)) return &step;
      }
    }
    return nullptr;
  }

  void add(Step step) {
    if (updating) {
      pending.push_back(std::move(step));
    } else {
      steps.push_back(std::move(step));
    }
  }

  template <typename Pred>
  void markRemoved(Pred pred) {
    for (auto* list : {&steps, &pending}) {
      for (Step& step : *list) {
        if (pred(step)) step.removed = true;
      }
    }
    if (!updating) compact();
  }

  template <typename Fn>
  void forTarget(const Node* target, Fn fn) {
    for (auto* list : {&steps, &pending}) {
      for (Step& step : *list) {
        if (step.target == target && !step.removed) fn(step);
      }
    }
  }

  // Drops removed steps and appends the pending ones. Both vectors keep their
  // capacity, so a steady frame allocates nothing.
  void compact() {
    std::erase_if(steps, [](const Step& s) { return s.removed; });
    for (Step& step : pending) {
      if (!step.removed) steps.push_back(std::move(step));
    }
    pending.clear();
  }

  void run(Step& step, double dt) {
    running = &step;
    call(step, dt);
    running = nullptr;
    if (step.replacement) step.callback = std::move(step.replacement);
    step.replacement = nullptr;
  }

  void call(Step& step, double dt) {
    if (!step.callback) {
      step.target->update(static_cast<float>(dt));
      return;
    }
    if (step.interval <= 0) {
      step.callback(static_cast<float>(dt));
      return;
    }
    step.elapsed += dt;
    // A hair of tolerance so that, say, ten steps of 1/60 s meet 1/6 s.
    if (step.elapsed + 1e-6 >= step.interval) {
      const double gathered = step.elapsed;
      step.elapsed = 0;
      step.callback(static_cast<float>(gathered));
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
  Step step;
  step.target = target;
  step.paused = paused;
  impl_->add(std::move(step));
}

void Scheduler::unscheduleUpdate(Node* target) {
  impl_->markRemoved([target](const Step& s) { return s.target == target && !s.callback; });
}

void Scheduler::schedule(Callback callback, Node* target, const std::string& key, float interval,
                         bool paused) {
  if (Step* existing = impl_->find(target, key, false)) {
    // Scheduling a key again changes its interval and callback.
    if (existing == impl_->running) {
      existing->replacement = std::move(callback);
    } else {
      existing->callback = std::move(callback);
    }
    existing->interval = interval;
    return;
  }
  Step step;
  step.target = target;
  step.key = key;
  step.callback = std::move(callback);
  step.interval = interval;
  step.paused = paused;
  impl_->add(std::move(step));
}

void Scheduler::unschedule(const std::string& key, Node* target) {
  impl_->markRemoved(
      [&](const Step& s) { return s.target == target && s.callback && s.key == key; });
}

void Scheduler::unscheduleAllForTarget(Node* target) {
  impl_->markRemoved([target](const Step& s) { return s.target == target; });
}

void Scheduler::unscheduleAll() {
  impl_->markRemoved([](const Step&) { return true; });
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
  impl_->updating = true;
  // Indexing, not iterators: a step may mark others removed, and new steps
  // wait in `pending`, so the vector itself never changes during the loop.
  for (size_t i = 0; i < impl_->steps.size(); ++i) {
    Step& step = impl_->steps[i];
    if (step.removed || step.paused) continue;
    impl_->run(step, dt);
  }
  impl_->updating = false;
  impl_->compact();
}

}  // namespace engine
