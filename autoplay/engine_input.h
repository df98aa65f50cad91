#pragma once

#include "input_sink.h"

// Delivers input to the running engine as a device would: touches to the
// Director's event dispatcher, accelerometer samples only while the game
// has the sensor switched on, background and foreground to the application.
class EngineInput : public InputSink {
 public:
  void touchDown(int id, const engine::Vec2& at) override;
  void touchMove(int id, const engine::Vec2& at) override;
  void touchUp(int id, const engine::Vec2& at) override;
  void touchCancel(int id, const engine::Vec2& at) override;
  void accelerate(double x, double y, double z) override;
  void background() override;
  void foreground() override;
};
