#pragma once

#include <vector>

#include "engine/backend/letterbox.h"
#include "engine/runtime/acceleration.h"
#include "engine/runtime/device.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/event_listener_acceleration.h"
#include "engine/runtime/event_listener_touch_one_by_one.h"
#include "engine/runtime/touch.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "headless_fixture.h"

namespace engine::testing {

struct TouchSeen {
  char phase;  // 'b'egan, 'm'oved, 'e'nded, 'c'ancelled
  int id;
  Vec2 at;
};

// A running scene whose layer records every touch and accelerometer sample
// it receives. The launch frame of 400x300 shows a 400x300 design; kBox fits
// it into a window of 1000x450 pixels: scale 1.5, a 200-pixel border left
// and right.
class InputTest : public HeadlessTest {
 protected:
  InputTest() : HeadlessTest(Size(400, 300), Size(400, 300)) {}

  static Letterbox box() { return Letterbox(Size(400, 300), Size(1000, 450)); }

  void SetUp() override {
    HeadlessTest::SetUp();
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
    layer_ = Layer::create();
    scene_->addChild(layer_.get());
    Ptr<EventListenerTouchOneByOne> touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](Touch* t) {
      seen_.push_back({'b', t->getId(), t->getLocation()});
      return true;
    };
    touches->onTouchMoved = [this](Touch* t) {
      seen_.push_back({'m', t->getId(), t->getLocation()});
    };
    touches->onTouchEnded = [this](Touch* t) {
      seen_.push_back({'e', t->getId(), t->getLocation()});
    };
    touches->onTouchCancelled = [this](Touch* t) {
      seen_.push_back({'c', t->getId(), t->getLocation()});
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(touches.get(), layer_.get());
    Ptr<EventListenerAcceleration> accel =
        EventListenerAcceleration::create([this](const Acceleration& a) { samples_.push_back(a); });
    dispatcher()->addEventListenerWithSceneGraphPriority(accel.get(), layer_.get());
    step();  // the scene enters
  }

  void TearDown() override {
    Device::setAccelerometerEnabled(false);
    scene_ = nullptr;
    layer_ = nullptr;
    HeadlessTest::TearDown();
  }

  static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

  Ptr<Scene> scene_;
  Ptr<Layer> layer_;
  std::vector<TouchSeen> seen_;
  std::vector<Acceleration> samples_;
};

inline void expectNear(const Vec2& got, float x, float y) {
  EXPECT_NEAR(got.x, x, 0.01f);
  EXPECT_NEAR(got.y, y, 0.01f);
}

}  // namespace engine::testing
