#pragma once

namespace engine {

// The device's sensors.
class Device {
 public:
  static void setAccelerometerEnabled(bool enabled);
  static bool isAccelerometerEnabled();
  // Seconds between accelerometer samples the backend aims for.
  static void setAccelerometerInterval(float interval);
  static float getAccelerometerInterval();
};

}  // namespace engine
