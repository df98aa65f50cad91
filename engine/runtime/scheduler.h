#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Node;

// Per-frame steps, called in the order they were registered. Steps added
// during a frame start on the next one; a step may unschedule any step, its
// own included. Paused targets are skipped.
class Scheduler {
 public:
  using Callback = std::function<void(float dt)>;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Calls target->update(dt) every frame.
  void scheduleUpdate(Node* target, bool paused);
  void unscheduleUpdate(Node* target);
  // A named step; interval 0 means every frame, otherwise it runs once at
  // least interval seconds have passed since its last run.
  void schedule(Callback callback, Node* target, const std::string& key, float interval,
                bool paused);
  void unschedule(const std::string& key, Node* target);
  void unscheduleAllForTarget(Node* target);
  void unscheduleAll();
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(const Node* target) const;
  bool isScheduled(const std::string& key, const Node* target) const;

  void update(float dt);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
