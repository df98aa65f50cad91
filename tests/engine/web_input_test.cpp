// The web backend's input mapping (WebInput), which has no browser parts:
// queued browser events in canvas pixels, through the letterbox, to the
// engine's touches and accelerometer samples on the headless backend.
#include "engine/backend/web/web_input.h"

#include "input_fixture.h"

namespace engine::testing {
namespace {

class WebInputTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    input_.setLetterbox(box());
  }

  void send(WebInput::Kind kind, double id, double x = 0, double y = 0, double z = 0) {
    input_.handle({static_cast<double>(kind), id, x, y, z}, 0.0);
  }

  WebInput input_;
};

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
  const int first = InputFeed::kFirstScreenFinger;
  EXPECT_EQ(seen_[0].phase, 'b');
  EXPECT_EQ(seen_[0].id, first);
  expectNear(seen_[0].at, 100, 250);
  EXPECT_EQ(seen_[1].id, first + 1);
  expectNear(seen_[1].at, 200, 150);
  EXPECT_EQ(seen_[2].phase, 'm');
  expectNear(seen_[2].at, 140, 250);
  EXPECT_EQ(seen_[3].phase, 'e');
  EXPECT_EQ(seen_[3].id, first);
  EXPECT_EQ(seen_[4].id, InputFeed::kMouseFinger);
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
  EXPECT_EQ(seen_[2].id, InputFeed::kFirstScreenFinger);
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
  EXPECT_EQ(seen_[0].id, InputFeed::kSpaceFinger);
  expectNear(seen_[0].at, 200, 150);
  EXPECT_EQ(seen_[1].id, InputFeed::kUpFinger);
  EXPECT_EQ(seen_[2].id, InputFeed::kGamepadFinger);
  EXPECT_EQ(seen_[3].phase, 'e');
  EXPECT_EQ(seen_[3].id, InputFeed::kGamepadFinger);
  EXPECT_EQ(seen_[4].id, InputFeed::kSpaceFinger);
  // Leaving for the background ends the touch still held.
  input_.cancelAll();
  ASSERT_EQ(seen_.size(), 6u);
  EXPECT_EQ(seen_[5].phase, 'c');
  EXPECT_EQ(seen_[5].id, InputFeed::kUpFinger);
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
  ASSERT_EQ(samples_.size(), static_cast<size_t>(InputFeed::kShakeBurstSamples));
  EXPECT_DOUBLE_EQ(samples_[0].x, InputFeed::kShakeG);
  EXPECT_DOUBLE_EQ(samples_[1].x, -InputFeed::kShakeG);
  input_.update(0.0);  // held: one more each frame
  EXPECT_EQ(samples_.size(), static_cast<size_t>(InputFeed::kShakeBurstSamples) + 1);
  send(WebInput::KEY_UP, WebInput::S);
  input_.update(0.0);
  EXPECT_EQ(samples_.size(), static_cast<size_t>(InputFeed::kShakeBurstSamples) + 1);
}

}  // namespace
}  // namespace engine::testing
