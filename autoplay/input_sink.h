#pragma once

#include "engine/core/vec2.h"

// Where played input goes: the engine (EngineInput), a recorder in front of
// it (ReplayRecorder), or anything a test puts there. Positions are design
// points; accelerations are in g.
class InputSink {
 public:
  virtual ~InputSink() = default;

  virtual void touchDown(int id, const engine::Vec2& at) = 0;
  virtual void touchMove(int id, const engine::Vec2& at) = 0;
  virtual void touchUp(int id, const engine::Vec2& at) = 0;
  virtual void touchCancel(int id, const engine::Vec2& at) = 0;
  virtual void accelerate(double x, double y, double z) = 0;
  // The application leaves and regains the foreground.
  virtual void background() = 0;
  virtual void foreground() = 0;
};
