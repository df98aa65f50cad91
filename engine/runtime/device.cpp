#include "engine/runtime/device.h"

#include "engine/backend/backend.h"
#include "engine/runtime/director.h"

namespace engine {

namespace {
// The sensor starts off; the game switches it on where it listens.
bool gAccelerometerEnabled = false;
float gAccelerometerInterval = 1.0f / 60.0f;  // seconds
}  // namespace

void Device::setAccelerometerEnabled(bool enabled) {
  gAccelerometerEnabled = enabled;
  if (Backend* backend = Director::getInstance()->getBackend()) {
    backend->setAccelerometerEnabled(enabled);
  }
}

bool Device::isAccelerometerEnabled() {
  return gAccelerometerEnabled;
}

void Device::setAccelerometerInterval(float interval) {
  gAccelerometerInterval = interval;
}

float Device::getAccelerometerInterval() {
  return gAccelerometerInterval;
}

}  // namespace engine
