/*
 * Passes each input straight on to the engine's singletons, looked up afresh on every call, so the
 * object keeps no state of its own. With no Application instance, background and foreground
 * requests are dropped silently.
 */
#include "engine_input.h"

#include "engine/backend/backend.h"
#include "engine/runtime/acceleration.h"
#include "engine/runtime/application.h"
#include "engine/runtime/device.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"

namespace {

engine::EventDispatcher* dispatcher() {
  return engine::Director::getInstance()->getEventDispatcher();
}

}  // namespace

void EngineInput::touchDown(int id, const engine::Vec2& at) {
  dispatcher()->dispatchTouchBegan(id, at);
}

void EngineInput::touchMove(int id, const engine::Vec2& at) {
  dispatcher()->dispatchTouchMoved(id, at);
}

void EngineInput::touchUp(int id, const engine::Vec2& at) {
  dispatcher()->dispatchTouchEnded(id, at);
}

void EngineInput::touchCancel(int id, const engine::Vec2& at) {
  dispatcher()->dispatchTouchCancelled(id, at);
}

void EngineInput::accelerate(double x, double y, double z) {
  if (!engine::Device::isAccelerometerEnabled()) return;
  engine::Acceleration sample;
  sample.x = x;
  sample.y = y;
  sample.z = z;
  // The time is stamped at delivery, since callers pass only the three axes. With no backend the
  // sample still goes out, carrying whatever timestamp a new Acceleration starts with.
  if (engine::Backend* backend = engine::Director::getInstance()->getBackend()) {
    sample.timestamp = backend->getTime();
  }
  dispatcher()->dispatchAcceleration(sample);
}

void EngineInput::background() {
  if (engine::Application* app = engine::Application::getInstance()) app->enterBackground();
}

void EngineInput::foreground() {
  if (engine::Application* app = engine::Application::getInstance()) app->enterForeground();
}
