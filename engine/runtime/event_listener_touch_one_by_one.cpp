/*
 * Creates touch listeners whose four callbacks start empty, for callers to set.
 */
#include "engine/runtime/event_listener_touch_one_by_one.h"

namespace engine {

Ptr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
  return Ptr<EventListenerTouchOneByOne>(new EventListenerTouchOneByOne());
}

}  // namespace engine
