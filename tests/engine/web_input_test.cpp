// The web backend's input mapping (WebInput), which has no browser parts:
// queued browser events in canvas pixels, through the letterbox, to the
// engine's touches and accelerometer samples on the headless backend.
#include "engine/backend/web/web_input.h"

#include <vector>

#include "engine/runtime/device.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/event_listener_acceleration.h"
#include "engine/runtime/event_listener_touch_one_by_one.h"
#include "engine/runtime/touch.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "headless_fixture.h"

namespace engine::testing {
namespace {

struct TouchSeen {
  char phase;  // 'b'egan, 'm'oved, 'e'nded, 'c'ancelled
  int id;
  Vec2 at;
};

// A 400x300 launch frame showing a 400x300 design, in a canvas of 1000x450
// pixels: scale 1.5, a 200-pixel border left and right.
class WebInputTest : public HeadlessTest {
 protected:
  WebInputTest() : HeadlessTest(Size(400, 300), Size(400, 300)) {}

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
    input_.setLetterbox(Letterbox(Size(400, 300), Size(1000, 450)));
  }

  void TearDown() override {
    Device::setAccelerometerEnabled(false);
    scene_ = nullptr;
    layer_ = nullptr;
    HeadlessTest::TearDown();
  }

  static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

  void send(WebInput::Kind kind, double id, double x = 0, double y = 0, double z = 0) {
    input_.handle({static_cast<double>(kind), id, x, y, z}, 0.0);
  }

  WebInput input_;
  Ptr<Scene> scene_;
  Ptr<Layer> layer_;
  std::vector<TouchSeen> seen_;
  std::vector<Acceleration> samples_;
};

void expectNear(const Vec2& got, float x, float y) {
  EXPECT_NEAR(got.x, x, 0.01f);
  EXPECT_NEAR(got.y, y, 0.01f);
}

TEST_F(WebInputTest, FingersAndTheMouseAreTouchesInDesignPointsThroughTheLetterbox) {
  constexpr double kTouch = 0, kMouse = 1;
  // Canvas (350, 75) is frame (100, 50): design (100, 250), y up.
  send(WebInput::POINTER_DOWN, 17, 350, 75, kTouch);
  send(WebInput::POINTER_DOWN, 23, 500, 225, kTouch);  // a second finger: the centre
  send(WebInput::POINTER_MOVE, 17, 410, 75, kTouch);
  send(WebInput::POINTER_UP, 17, 410, 75, kTouch);
  send(WebInput::POINTER_DOWN, 1, 799, 449, kMouse);  // the bottom-right pixel
  send(WebInput::POINTER_CANCEL, 23, 500, 225, kTouch);
  // Ended beyond the frame: at its nearest edge.
  send(WebInput::POINTER_UP, 1, 999, 449, kMouse);

  ASSERT_EQ(seen_.size(), 7u);
  const int first = WebInput::kFirstScreenFinger;
  EXPECT_EQ(seen_[0].phase, 'b');
  EXPECT_EQ(seen_[0].id, first);
  expectNear(seen_[0].at, 100, 250);
  EXPECT_EQ(seen_[1].id, first + 1);
  expectNear(seen_[1].at, 200, 150);
  EXPECT_EQ(seen_[2].phase, 'm');
  expectNear(seen_[2].at, 140, 250);
  EXPECT_EQ(seen_[3].phase, 'e');
  EXPECT_EQ(seen_[3].id, first);
  EXPECT_EQ(seen_[4].id, WebInput::kMouseFinger);
  expectNear(seen_[4].at, 399.33f, 0.67f);
  EXPECT_EQ(seen_[5].phase, 'c');
  EXPECT_EQ(seen_[5].id, first + 1);
  EXPECT_EQ(seen_[6].phase, 'e');
  expectNear(seen_[6].at, 400, 0.67f);
}

TEST_F(WebInputTest, PressesInTheBorderAndStrayMovesTouchNothing) {
  send(WebInput::POINTER_DOWN, 5, 100, 200, 0);  // in the left border
  send(WebInput::POINTER_MOVE, 5, 400, 200, 0);
  send(WebInput::POINTER_UP, 5, 400, 200, 0);
  send(WebInput::POINTER_MOVE, 1, 400, 200, 1);  // the mouse, no button down
  send(WebInput::POINTER_UP, 9, 400, 200, 0);    // a finger never seen going down
  EXPECT_TRUE(seen_.empty());
  // The slot of a finger that ended is free for the next one.
  send(WebInput::POINTER_DOWN, 5, 400, 200, 0);
  send(WebInput::POINTER_UP, 5, 400, 200, 0);
  send(WebInput::POINTER_DOWN, 6, 400, 200, 0);
  ASSERT_EQ(seen_.size(), 3u);
  EXPECT_EQ(seen_[2].id, WebInput::kFirstScreenFinger);
}

TEST_F(WebInputTest, KeysAndPadButtonsTouchTheCentreEachAsAFingerOfItsOwn) {
  send(WebInput::KEY_DOWN, WebInput::SPACE);
  send(WebInput::KEY_DOWN, WebInput::UP);
  send(WebInput::KEY_DOWN, WebInput::SPACE);  // held: no second touch
  send(WebInput::GAMEPAD_BUTTON, 0, 0, 1);    // pad 0, button A down
  send(WebInput::GAMEPAD_BUTTON, 0, 3, 1);    // and Y: still the one finger
  send(WebInput::GAMEPAD_BUTTON, 0, 0, 0);
  send(WebInput::GAMEPAD_BUTTON, 0, 3, 0);  // the last one up ends it
  send(WebInput::KEY_UP, WebInput::SPACE);
  EXPECT_FALSE(input_.handle({WebInput::KEY_DOWN, WebInput::ESCAPE, 0, 0, 0}, 0.0))
      << "Escape is the backend's, not a touch";
  ASSERT_EQ(seen_.size(), 5u);
  EXPECT_EQ(seen_[0].id, WebInput::kSpaceFinger);
  expectNear(seen_[0].at, 200, 150);
  EXPECT_EQ(seen_[1].id, WebInput::kUpFinger);
  EXPECT_EQ(seen_[2].id, WebInput::kGamepadFinger);
  EXPECT_EQ(seen_[3].phase, 'e');
  EXPECT_EQ(seen_[3].id, WebInput::kGamepadFinger);
  EXPECT_EQ(seen_[4].id, WebInput::kSpaceFinger);
  // Leaving for the background ends the touch still held.
  input_.cancelAll();
  ASSERT_EQ(seen_.size(), 6u);
  EXPECT_EQ(seen_[5].phase, 'c');
  EXPECT_EQ(seen_[5].id, WebInput::kUpFinger);
}

TEST_F(WebInputTest, MotionAndTheShakeKeyGiveSamplesOnlyWhileTheAccelerometerIsOn) {
  send(WebInput::MOTION, 0, 0.1, 0.2, -1.0);
  send(WebInput::KEY_DOWN, WebInput::S);
  EXPECT_TRUE(samples_.empty()) << "the accelerometer is off";
  send(WebInput::KEY_UP, WebInput::S);

  Device::setAccelerometerEnabled(true);
  input_.setSensorEnabled(true);
  send(WebInput::MOTION, 0, 0.1, 0.2, -1.0);
  ASSERT_EQ(samples_.size(), 1u);
  EXPECT_DOUBLE_EQ(samples_[0].x, 0.1);
  EXPECT_DOUBLE_EQ(samples_[0].y, 0.2);
  EXPECT_DOUBLE_EQ(samples_[0].z, -1.0);
  samples_.clear();

  send(WebInput::KEY_DOWN, WebInput::S);  // a whole shake at once
  ASSERT_EQ(samples_.size(), static_cast<size_t>(WebInput::kShakeBurstSamples));
  EXPECT_DOUBLE_EQ(samples_[0].x, WebInput::kShakeG);
  EXPECT_DOUBLE_EQ(samples_[1].x, -WebInput::kShakeG);
  input_.update(0.0);  // held: one more each frame
  EXPECT_EQ(samples_.size(), static_cast<size_t>(WebInput::kShakeBurstSamples) + 1);
  send(WebInput::KEY_UP, WebInput::S);
  input_.update(0.0);
  EXPECT_EQ(samples_.size(), static_cast<size_t>(WebInput::kShakeBurstSamples) + 1);
}

}  // namespace
}  // namespace engine::testing
