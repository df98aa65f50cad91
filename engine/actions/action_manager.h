#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Action;
class Node;

// Runs every action of every running, unpaused node once per frame.
// It holds a reference to each running action, so a creator that lets go of
// its own reference never frees a running one. Actions added during a frame
// start stepping on the next frame; an action callback may stop any action,
// its own included, and the loop stays valid. No action is stepped twice in a
// frame. Steady frames allocate nothing.
class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Starts the action on the target (restarting it if it already runs there).
  // A paused target's actions wait until resumeTarget.
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  Action* getActionByTag(int tag, const Node* target) const;  // may be null
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(const Node* target) const;
  // Removes everything (used when the director shuts down).
  void removeAllActions();

  void update(double dt);

 private:
  struct Entry;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
