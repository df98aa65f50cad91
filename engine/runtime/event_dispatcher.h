#pragma once

#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/vec2.h"
#include "engine/runtime/acceleration.h"

namespace engine {

class EventListener;
class Node;
class Touch;

// Delivers input to listeners bound to nodes. Touches go to the node drawn on
// top first (scene-graph priority); each touch is delivered on its own.
class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  void pauseEventListenersForTarget(Node* node, bool recursive = false);
  void resumeEventListenersForTarget(Node* node, bool recursive = false);
  void removeAllEventListeners();

  // Off during scene transitions: touches are then dropped.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // Input from the backend, in design points. Each id is one finger.
  void dispatchTouchBegan(int id, const Vec2& location);
  void dispatchTouchMoved(int id, const Vec2& location);
  void dispatchTouchEnded(int id, const Vec2& location);
  void dispatchTouchCancelled(int id, const Vec2& location);
  void dispatchAcceleration(const Acceleration& sample);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool enabled_ = true;
};

}  // namespace engine
