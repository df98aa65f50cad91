// The input every backend shares (InputFeed): which finger id each press
// gets, and what leaving the foreground leaves behind. Fed directly, with
// the fixture's letterbox: window pixel (200 + 1.5 x, 1.5 y) is design
// point (x, 300 - y).
#include "engine/backend/input_feed.h"

#include "input_fixture.h"

namespace engine::testing {
namespace {

class InputFeedTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    feed_.setLetterbox(box());
  }

  // Window pixels of design point (x, y).
  static Vec2 at(float x, float y) { return Vec2(200 + 1.5f * x, 1.5f * (300 - y)); }

  InputFeed feed_;
};

constexpr int kFirst = InputFeed::kFirstScreenFinger;

TEST_F(InputFeedTest, AFingerTakesTheFirstFreeSlotWhileTheOthersKeepTheirs) {
  feed_.fingerDown(901, at(10, 10));
  feed_.fingerDown(902, at(20, 20));
  feed_.fingerDown(903, at(30, 30));
  feed_.fingerUp(901, at(10, 10));
  feed_.fingerDown(902, at(99, 99));  // already down: not a second touch
  feed_.fingerDown(904, at(40, 40));  // the freed first slot
  feed_.fingerMoved(902, at(25, 25));
  feed_.fingerUp(903, at(30, 30));
  feed_.fingerDown(901, at(50, 50));  // the platform's id used again: a new touch
  ASSERT_EQ(seen_.size(), 8u);
  const struct {
    char phase;
    int id;
    float x, y;
  } expected[] = {
      {'b', kFirst, 10, 10},     {'b', kFirst + 1, 20, 20}, {'b', kFirst + 2, 30, 30},
      {'e', kFirst, 10, 10},     {'b', kFirst, 40, 40},     {'m', kFirst + 1, 25, 25},
      {'e', kFirst + 2, 30, 30}, {'b', kFirst + 2, 50, 50},
  };
  for (size_t i = 0; i < seen_.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen_[i].phase, expected[i].phase);
    EXPECT_EQ(seen_[i].id, expected[i].id);
    expectNear(seen_[i].at, expected[i].x, expected[i].y);
  }
}

TEST_F(InputFeedTest, FingersBeyondTheSlotsTouchNothingUntilASlotIsFree) {
  for (int i = 0; i < InputFeed::kMaxScreenFingers + 1; ++i) feed_.fingerDown(100 + i, at(50, 50));
  ASSERT_EQ(seen_.size(), static_cast<size_t>(InputFeed::kMaxScreenFingers));
  EXPECT_EQ(seen_.back().id, kFirst + InputFeed::kMaxScreenFingers - 1);
  seen_.clear();
  feed_.fingerUp(100 + InputFeed::kMaxScreenFingers, at(50, 50));  // the one left out
  EXPECT_TRUE(seen_.empty());
  feed_.fingerUp(103, at(50, 50));
  feed_.fingerDown(200, at(60, 60));
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[1].phase, 'b');
  EXPECT_EQ(seen_[1].id, kFirst + 3);
}

// Leaving the foreground cancels what is held; a page in the background
// may never hear the releases, so nothing must wait for them: no shake goes
// on, the next press of each source is a fresh one, and a late release
// touches nothing.
TEST_F(InputFeedTest, CancellingEndsEveryTouchAndShakeAndTheLateReleasesTouchNothing) {
  Device::setAccelerometerEnabled(true);
  feed_.mouseDown(at(10, 10));
  feed_.mouseMoved(at(15, 15));
  feed_.key(InputFeed::Key::SPACE, true);
  feed_.faceButton(true);
  feed_.fingerDown(7, at(20, 20));
  feed_.shakeKey(true, 0.0);
  feed_.shakeButton(true, 0.0);
  feed_.update(0.0);
  ASSERT_EQ(samples_.size(), 2u * InputFeed::kShakeBurstSamples + 1);
  seen_.clear();
  samples_.clear();

  feed_.cancelAll();
  ASSERT_EQ(seen_.size(), 4u);
  const int cancelledIds[] = {InputFeed::kMouseFinger, InputFeed::kSpaceFinger,
                              InputFeed::kGamepadFinger, kFirst};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(seen_[i].phase, 'c');
    EXPECT_EQ(seen_[i].id, cancelledIds[i]);
  }
  expectNear(seen_[0].at, 15, 15);  // where each was last
  expectNear(seen_[3].at, 20, 20);
  feed_.update(0.0);
  EXPECT_TRUE(samples_.empty()) << "a shake held into the background goes on";

  seen_.clear();
  feed_.mouseUp(at(10, 10));
  feed_.key(InputFeed::Key::SPACE, false);
  feed_.faceButton(false);
  feed_.fingerUp(7, at(20, 20));
  feed_.shakeButton(false, 0.0);
  feed_.update(0.0);
  EXPECT_TRUE(seen_.empty());
  EXPECT_TRUE(samples_.empty());

  // The shake key's release was never heard: its next press still shakes.
  feed_.shakeKey(true, 0.0);
  EXPECT_EQ(samples_.size(), static_cast<size_t>(InputFeed::kShakeBurstSamples));
  feed_.shakeKey(false, 0.0);
  feed_.faceButton(true);
  feed_.fingerDown(7, at(30, 30));
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[0].id, InputFeed::kGamepadFinger);
  EXPECT_EQ(seen_[1].id, kFirst);
}

}  // namespace
}  // namespace engine::testing
