/*
 * Provides an interval that only takes up time; its reverse is another wait of equal length.
 */
#include "engine/actions/delay_time.h"

namespace engine {

Ptr<DelayTime> DelayTime::create(double duration) {
  return Ptr<DelayTime>(new DelayTime(duration));
}

Ptr<Action> DelayTime::clone() const {
  return tagged(create(duration_));
}

Ptr<Action> DelayTime::reverse() const {
  return create(duration_);
}

}  // namespace engine
