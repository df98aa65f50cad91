/*
 * Creates accelerometer listeners through their protected constructor, with the callback already
 * moved in when the caller gets one.
 */
#include "engine/runtime/event_listener_acceleration.h"

#include <utility>

namespace engine {

Ptr<EventListenerAcceleration> EventListenerAcceleration::create(Callback callback) {
  Ptr<EventListenerAcceleration> listener(new EventListenerAcceleration());
  listener->onAcceleration = std::move(callback);
  return listener;
}

}  // namespace engine
