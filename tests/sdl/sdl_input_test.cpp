// The SDL backend's input mapping: SDL events pushed onto SDL's own queue,
// read by the backend's event poll and delivered to engine listeners.
#include "engine/backend/sdl/sdl_input.h"

#include <cmath>
#include <vector>

#include "engine/runtime/device.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/event_listener_acceleration.h"
#include "engine/runtime/event_listener_touch_one_by_one.h"
#include "engine/runtime/touch.h"
#include "engine/scene/layer.h"
#include "sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

struct TouchSeen {
  bool down;
  int id;
  Vec2 at;
};

// Same frame and design as the drawing test: scale 1.5, 66.67 points
// cropped on the left.
class SdlInputTest : public SdlTest {
 protected:
  SdlInputTest() : SdlTest(Size(400, 300), Size(400, 200)) {}

  void SetUp() override {
    SdlTest::SetUp();
    layer_ = Layer::create();
    scene_->addChild(layer_.get());
    Ptr<EventListenerTouchOneByOne> touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](Touch* t) {
      seen_.push_back({true, t->getId(), t->getLocation()});
      return true;
    };
    touches->onTouchEnded = [this](Touch* t) {
      seen_.push_back({false, t->getId(), t->getLocation()});
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touches.get(), layer_.get());
    Ptr<EventListenerAcceleration> accel =
        EventListenerAcceleration::create([this](const Acceleration& a) { samples_.push_back(a); });
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        accel.get(), layer_.get());
    Director::getInstance()->stepFrame(0.0);  // the scene enters
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  void TearDown() override {
    Device::setAccelerometerEnabled(false);
    SdlTest::TearDown();
  }

  static void pushMouse(uint32_t type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }

  static void pushKey(uint32_t type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }

  void poll() { ASSERT_TRUE(backend_->pollEvents()); }

  Ptr<Layer> layer_;
  std::vector<TouchSeen> seen_;
  std::vector<Acceleration> samples_;
};

void expectAt(const Vec2& got, float x, float y) {
  EXPECT_NEAR(got.x, x, 0.01f);
  EXPECT_NEAR(got.y, y, 0.01f);
}

TEST_F(SdlInputTest, AClickIsATouchDownAndUpAtTheDesignPointUnderTheCursor) {
  pushMouse(SDL_MOUSEBUTTONDOWN, 100, 150);
  poll();
  pushMouse(SDL_MOUSEBUTTONUP, 130, 60);
  poll();
  ASSERT_EQ(seen_.size(), 2u);
  // x: 66.67 cropped + 100 / 1.5; y: (300 - 150) / 1.5, measured upwards.
  EXPECT_TRUE(seen_[0].down);
  expectAt(seen_[0].at, 400.0f / 6.0f + 100.0f / 1.5f, 100.0f);
  EXPECT_FALSE(seen_[1].down);
  EXPECT_EQ(seen_[1].id, seen_[0].id);
  expectAt(seen_[1].at, 400.0f / 6.0f + 130.0f / 1.5f, 160.0f);
}

TEST_F(SdlInputTest, AClickInTheLetterboxBorderOfAResizedWindowIsIgnored) {
  // Twice as wide: the 400x300 frame sits in the middle with 200-pixel
  // borders, and the game still sees its launch frame.
  SDL_SetWindowSize(backend_->getWindow(), 800, 300);
  poll();
  if (backend_->getLetterbox().getOffsetX() < 1.0f) {
    GTEST_SKIP() << "this video driver does not resize its windows";
  }
  EXPECT_EQ(backend_->getFrameSize().width, 400);
  pushMouse(SDL_MOUSEBUTTONDOWN, 100, 150);  // in the border
  pushMouse(SDL_MOUSEBUTTONUP, 100, 150);
  poll();
  EXPECT_TRUE(seen_.empty());
  pushMouse(SDL_MOUSEBUTTONDOWN, 300, 150);  // frame pixel (100, 150)
  poll();
  ASSERT_EQ(seen_.size(), 1u);
  expectAt(seen_[0].at, 400.0f / 6.0f + 100.0f / 1.5f, 100.0f);
}

TEST_F(SdlInputTest, SpaceAndUpTouchTheCentreAsFingersOfTheirOwnAndRepeatsAreIgnored) {
  pushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  pushKey(SDL_KEYDOWN, SDLK_SPACE);
  pushKey(SDL_KEYDOWN, SDLK_SPACE, true);  // held: repeats
  pushKey(SDL_KEYDOWN, SDLK_SPACE, true);
  pushKey(SDL_KEYDOWN, SDLK_UP);
  poll();
  pushKey(SDL_KEYUP, SDLK_SPACE);
  pushKey(SDL_KEYUP, SDLK_UP);
  pushMouse(SDL_MOUSEBUTTONUP, 10, 10);
  poll();
  ASSERT_EQ(seen_.size(), 6u);
  const int mouse = seen_[0].id, space = seen_[1].id, up = seen_[2].id;
  EXPECT_NE(mouse, space);
  EXPECT_NE(mouse, up);
  EXPECT_NE(space, up);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(seen_[i].down);
  expectAt(seen_[1].at, 200.0f, 100.0f);  // the centre of what is seen
  expectAt(seen_[2].at, 200.0f, 100.0f);
  EXPECT_FALSE(seen_[3].down);
  EXPECT_EQ(seen_[3].id, space);
  EXPECT_EQ(seen_[4].id, up);
  EXPECT_EQ(seen_[5].id, mouse);
}

TEST_F(SdlInputTest, GamepadFaceButtonsHeldTogetherAreOneFingerAtTheCentre) {
  auto pushButton = [](uint32_t type, uint8_t button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  };
  pushButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
  pushButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_Y);
  pushButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
  poll();
  ASSERT_EQ(seen_.size(), 1u) << "the second button and the first release change nothing";
  EXPECT_TRUE(seen_[0].down);
  expectAt(seen_[0].at, 200.0f, 100.0f);
  pushButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_Y);
  pushButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP);  // not a face button
  poll();
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_FALSE(seen_[1].down);
  EXPECT_EQ(seen_[1].id, seen_[0].id);
}

// The game counts a shake for a sample that changes one axis by 0.4375 g
// or more from the sample before, and needs seven of them in a row.
int countShakes(const std::vector<Acceleration>& samples, double& firstToSeventh) {
  int counted = 0;
  double prev[3] = {0, 0, 0};
  double first = 0;
  firstToSeventh = -1;
  for (const Acceleration& a : samples) {
    const double now[3] = {a.x, a.y, a.z};
    bool shake = false;
    for (int axis = 0; axis < 3; ++axis)
      shake = shake || std::fabs(now[axis] - prev[axis]) >= 0.4375;
    if (shake) {
      if (counted == 0) first = a.timestamp;
      ++counted;
      if (counted == 7) firstToSeventh = a.timestamp - first;
    }
    for (int axis = 0; axis < 3; ++axis) prev[axis] = now[axis];
  }
  return counted;
}

TEST_F(SdlInputTest, HoldingTheShakeKeyGivesSevenCountedShakesWithinAQuarterSecond) {
  pushKey(SDL_KEYDOWN, SDLK_s);
  poll();
  EXPECT_TRUE(samples_.empty()) << "no samples while the accelerometer is off";
  pushKey(SDL_KEYUP, SDLK_s);
  poll();

  Device::setAccelerometerEnabled(true);
  pushKey(SDL_KEYDOWN, SDLK_s);
  for (int frame = 0; frame < 10; ++frame) {
    poll();
    backend_->waitForNextFrame(1.0 / 60.0);
  }
  pushKey(SDL_KEYUP, SDLK_s);
  poll();
  const size_t whileHeld = samples_.size();
  for (int frame = 0; frame < 3; ++frame) poll();

  EXPECT_EQ(samples_.size(), whileHeld) << "the burst stops with the key";
  EXPECT_GT(whileHeld, static_cast<size_t>(InputFeed::kShakeBurstSamples))
      << "holding keeps shaking after the press's own shake";
  double firstToSeventh = -1;
  EXPECT_GE(countShakes(samples_, firstToSeventh), 7);
  EXPECT_GE(firstToSeventh, 0.0);
  EXPECT_LT(firstToSeventh, 0.25);
  EXPECT_TRUE(seen_.empty()) << "the shake key is not a touch";
}

// A press and release of S inside one event poll (a quick tap) is a whole
// shake: each tap adds enough counted shakes for the set on its own, counted
// as the game counts them, against the sample before.
TEST_F(SdlInputTest, ATapOfTheShakeKeyIsAWholeShake) {
  Device::setAccelerometerEnabled(true);
  int countedBefore = 0;
  for (int tap = 0; tap < 3; ++tap) {
    pushKey(SDL_KEYDOWN, SDLK_s);
    pushKey(SDL_KEYUP, SDLK_s);
    poll();
    double firstToSeventh = -1;
    const int counted = countShakes(samples_, firstToSeventh);
    EXPECT_GE(counted - countedBefore, 7) << "tap " << tap;
    countedBefore = counted;
  }
  poll();
  EXPECT_EQ(samples_.size(), 3u * InputFeed::kShakeBurstSamples) << "a tap shakes no longer";
  EXPECT_TRUE(seen_.empty()) << "the shake key is not a touch";
}

}  // namespace
}  // namespace engine::testing
