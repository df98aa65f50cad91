// The desktop controls beyond touches: a gamepad shoulder button shakes the
// device, F11 toggles full screen. SDL events are pushed onto SDL's own queue
// and read by the backend's event poll.
#include <cmath>
#include <vector>

#include "engine/backend/sdl/sdl_input.h"
#include "engine/runtime/device.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/event_listener_acceleration.h"
#include "engine/runtime/event_listener_touch_one_by_one.h"
#include "engine/scene/layer.h"
#include "sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

class SdlDesktopControlsTest : public SdlTest {
 protected:
  SdlDesktopControlsTest() : SdlTest(Size(400, 300), Size(400, 200)) {}

  void SetUp() override {
    SdlTest::SetUp();
    layer_ = Layer::create();
    scene_->addChild(layer_.get());
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    Ptr<EventListenerTouchOneByOne> touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](Touch*) {
      ++touchesBegun_;
      return true;
    };
    events->addEventListenerWithSceneGraphPriority(touches.get(), layer_.get());
    Ptr<EventListenerAcceleration> accel =
        EventListenerAcceleration::create([this](const Acceleration& a) { samples_.push_back(a); });
    events->addEventListenerWithSceneGraphPriority(accel.get(), layer_.get());
    Director::getInstance()->stepFrame(0.0);  // the scene enters
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  void TearDown() override {
    Device::setAccelerometerEnabled(false);
    SdlTest::TearDown();
  }

  static void pushButton(uint32_t type, uint8_t button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }

  static void pushKey(SDL_Keycode key, bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
  }

  void poll() { ASSERT_TRUE(backend_->pollEvents()); }

  bool isFullscreen() const {
    return (SDL_GetWindowFlags(backend_->getWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }

  Ptr<Layer> layer_;
  int touchesBegun_ = 0;
  std::vector<Acceleration> samples_;
};

// The game counts a shake for a sample that changes one axis by 0.4375 g or
// more from the one before.
int shakesCounted(const std::vector<Acceleration>& samples) {
  int counted = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    const Acceleration& a = samples[i - 1];
    const Acceleration& b = samples[i];
    if (std::fabs(b.x - a.x) >= 0.4375 || std::fabs(b.y - a.y) >= 0.4375 ||
        std::fabs(b.z - a.z) >= 0.4375) {
      ++counted;
    }
  }
  return counted;
}

TEST_F(SdlDesktopControlsTest, AShoulderButtonShakesOnEachPressAndWhileHeldAndIsNoTouch) {
  constexpr size_t kBurst = InputFeed::kShakeBurstSamples;
  Device::setAccelerometerEnabled(true);
  // Both shoulders down, one let go: a whole shake for each press, then one
  // sample a frame until the other goes too.
  pushButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  pushButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  for (int frame = 0; frame < 4; ++frame) poll();
  pushButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  for (int frame = 0; frame < 4; ++frame) poll();
  ASSERT_EQ(samples_.size(), 2 * kBurst + 8) << "two presses, then one sample a frame";
  EXPECT_EQ(shakesCounted(samples_), static_cast<int>(samples_.size()) - 1)
      << "every sample after the first counts as a shake";

  pushButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  // A release never pressed must not leave the count below zero.
  pushButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  for (int frame = 0; frame < 3; ++frame) poll();
  EXPECT_EQ(samples_.size(), 2 * kBurst + 8) << "the burst stops with the last shoulder";
  pushButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  poll();
  EXPECT_EQ(samples_.size(), 3 * kBurst + 9) << "a new press shakes again";
  EXPECT_EQ(touchesBegun_, 0) << "a shoulder button is not a touch";
}

TEST_F(SdlDesktopControlsTest, F11TogglesFullScreenOnceAPressAndKeepsTheLaunchFrame) {
  pushKey(SDLK_F11, false);
  poll();
  if (!isFullscreen()) GTEST_SKIP() << "this video driver has no full screen";
  pushKey(SDLK_F11, true);  // held: the repeats do not toggle it back
  pushKey(SDLK_F11, true);
  poll();
  EXPECT_TRUE(isFullscreen());
  EXPECT_EQ(backend_->getFrameSize().width, 400) << "the game keeps its launch frame";
  EXPECT_EQ(backend_->getFrameSize().height, 300);

  // It still works while a replay plays and the player's input is ignored.
  backend_->setLiveInput(false);
  pushKey(SDLK_F11, false);
  poll();
  EXPECT_FALSE(isFullscreen());
  pushKey(SDLK_F11, false);
  poll();
  EXPECT_TRUE(isFullscreen());
  backend_->setLiveInput(true);
  pushKey(SDLK_F11, false);
  poll();
  EXPECT_FALSE(isFullscreen());
  EXPECT_EQ(touchesBegun_, 0) << "F11 is not a touch";
}

}  // namespace
}  // namespace engine::testing
