#pragma once

#include <functional>

#include "engine/runtime/acceleration.h"
#include "engine/runtime/event_listener.h"

namespace engine {

// Receives accelerometer samples while the device's accelerometer is on.
class EventListenerAcceleration : public EventListener {
 public:
  using Callback = std::function<void(const Acceleration&)>;
  static Ptr<EventListenerAcceleration> create(Callback callback);

  Callback onAcceleration;

 protected:
  EventListenerAcceleration() : EventListener(Type::ACCELERATION) {}
};

}  // namespace engine
