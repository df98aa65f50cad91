#pragma once

#include <functional>

#include "engine/runtime/event_listener.h"

namespace engine {

class Touch;

// Receives each touch on its own. A touch whose onTouchBegan returns true is
// claimed: its later events come here; with swallowing on, listeners below do
// not see it.
class EventListenerTouchOneByOne : public EventListener {
 public:
  static Ptr<EventListenerTouchOneByOne> create();

  std::function<bool(Touch*)> onTouchBegan;
  std::function<void(Touch*)> onTouchMoved;
  std::function<void(Touch*)> onTouchEnded;
  std::function<void(Touch*)> onTouchCancelled;

  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }

 protected:
  EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

 private:
  bool swallow_ = false;
};

}  // namespace engine
