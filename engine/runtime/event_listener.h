#pragma once

#include "engine/core/ref.h"

namespace engine {

class Node;

// A listener bound to a node (scene-graph priority). It receives nothing
// while its node is not running, or while it is paused or disabled.
class EventListener : public Ref {
 public:
  enum class Type { TOUCH_ONE_BY_ONE, ACCELERATION };

  Type getType() const { return type_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  void setPaused(bool paused) { paused_ = paused; }
  bool isPaused() const { return paused_; }
  Node* getNode() const { return node_; }  // not owning; null until registered
  void setNode(Node* node) { node_ = node; }
  bool isRegistered() const { return registered_; }
  void setRegistered(bool registered) { registered_ = registered; }

 protected:
  explicit EventListener(Type type) : type_(type) {}

 private:
  Type type_;
  bool enabled_ = true;
  bool paused_ = false;
  bool registered_ = false;
  Node* node_ = nullptr;
};

}  // namespace engine
