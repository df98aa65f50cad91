// The frame loop: dt, the order of a frame's stages, scene changes and the
// fade transition, and reset().

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/actions/call_func.h"
#include "engine/actions/delay_time.h"
#include "engine/actions/sequence.h"
#include "engine/assets/texture_cache.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/event_listener_touch_one_by_one.h"
#include "engine/runtime/log.h"
#include "engine/runtime/scheduler.h"
#include "engine/runtime/transition_fade.h"
#include "engine/scene/scene.h"
#include "headless_fixture.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// A scene that writes its life and its frames into a log.
class ProbeScene : public Scene {
 public:
  ProbeScene(Log* log, std::string name) : log_(log), name_(std::move(name)) {
    setContentSize(Size(100, 100));
  }
  // Logs while the scene is being destroyed, so the log must outlive the last reference. For
  // scenes the Director holds, the fixture's TearDown() resets the Director while log_ still
  // exists.
  ~ProbeScene() override { log_->push_back(name_ + ":freed"); }
  void onEnter() override {
    Scene::onEnter();
    log_->push_back(name_ + ":enter");
  }
  void onExit() override {
    log_->push_back(name_ + ":exit");
    Scene::onExit();
  }
  void cleanup() override {
    log_->push_back(name_ + ":cleanup");
    Scene::cleanup();
  }
  void update(float) override { log_->push_back(name_ + ":step"); }
  // Adds nothing to the draw list, so in the fade test a quad found there belongs to the
  // transition's cover.
  void draw(DrawList&, const AffineTransform&) override { log_->push_back(name_ + ":draw"); }

 private:
  Log* log_;
  std::string name_;
};

// An endless action that logs each step.
class ProbeAction : public Action {
 public:
  explicit ProbeAction(Log* log) : log_(log) {}
  Ptr<Action> clone() const override { return makeRef<ProbeAction>(log_); }
  void step(double) override { log_->push_back("action"); }
  // Never done, so the action is stepped in each frame until its scene is cleaned up.
  bool isDone() const override { return false; }

 private:
  Log* log_;
};

class RuntimeDirectorTest : public testing::HeadlessTest {
 protected:
  Director* director() { return Director::getInstance(); }
  Ptr<ProbeScene> scene(const std::string& name) { return makeRef<ProbeScene>(&log_, name); }
  bool logged(const std::string& entry) const {
    return std::find(log_.begin(), log_.end(), entry) != log_.end();
  }
  Log log_;
};

TEST_F(RuntimeDirectorTest, DeltaTimeIsZeroAfterEachStartAndClampedToFiftyMilliseconds) {
  director()->runWithScene(scene("a"));
  std::vector<float> dts;
  // Moves the backend's clock and calls mainLoop(), so the Director has to measure dt itself,
  // unlike step(), which hands it an exact value. It records a dt after each call, even when no
  // frame ran.
  auto frameAfter = [&](double seconds) {
    backend_.advanceClock(seconds);
    director()->mainLoop();
    dts.push_back(director()->getDeltaTime());
  };
  frameAfter(0.5);  // the first frame after the start
  frameAfter(0.02);
  frameAfter(0.3);  // a stall
  director()->stopAnimation();
  const uint64_t framesBefore = director()->getTotalFrames();
  // No frame runs, so getDeltaTime() still returns the 0.05 of the stalled frame; that is the
  // second 0.05 in the expected list.
  frameAfter(0.01);  // stopped: no frame
  EXPECT_EQ(director()->getTotalFrames(), framesBefore);
  director()->startAnimation();
  // The two seconds are not counted: the first frame after startAnimation() has dt 0, as the first
  // one after the launch did.
  frameAfter(2.0);  // the first frame after a restart
  frameAfter(0.016);
  EXPECT_EQ(dts, (std::vector<float>{0.0f, 0.02f, 0.05f, 0.05f, 0.0f, 0.016f}));

  // An exact step is clamped the same way.
  backend_.stepFrame(0.2);
  EXPECT_FLOAT_EQ(director()->getDeltaTime(), 0.05f);
}

// The inner scope drops the test's own reference to a. The Director's is then the last one, so
// "a:freed" lands within the frame that replaces the scene.
TEST_F(RuntimeDirectorTest, FrameRunsActionsThenStepsThenSceneChangeThenDraw) {
  {
    Ptr<ProbeScene> a = scene("a");
    director()->runWithScene(a);
    a->runAction(makeRef<ProbeAction>(&log_));
    a->scheduleUpdate();
  }  // the Director holds the scene from here
  step();
  log_.clear();

  director()->replaceScene(scene("b"));
  step();
  // b enters before a is freed, and b is already drawn in the frame of the change. It logs no step
  // because scheduleUpdate() was not called on it.
  EXPECT_EQ(log_, (Log{"action", "a:step", "a:exit", "a:cleanup", "b:enter", "a:freed", "b:draw"}));
  EXPECT_EQ(backend_.framesRendered(), 2u);
}

TEST_F(RuntimeDirectorTest, ReplaceSceneFromACallbackTakesEffectAtTheEndOfTheFrame) {
  Ptr<ProbeScene> a = scene("a");
  director()->runWithScene(a);
  Ptr<ProbeScene> b = scene("b");
  // The delay of 0.01 s is shorter than one frame of 1/60 s, so the callback fires within the
  // first step. Actions run before steps, which is why "still a" comes before "a:step".
  a->runAction(
      Sequence::create({DelayTime::create(0.01).get(), CallFunc::create([&] {
                                                         director()->replaceScene(b);
                                                         // Still the old scene for the rest of this
                                                         // frame.
                                                         if (director()->getRunningScene() == a)
                                                           log_.push_back("still a");
                                                       }).get()}));
  a->scheduleUpdate();
  step();
  EXPECT_EQ(log_,
            (Log{"a:enter", "still a", "a:step", "a:exit", "a:cleanup", "b:enter", "b:draw"}));
  EXPECT_EQ(director()->getRunningScene(), b.get());
  // The Director let go of a at the scene change, so this was the last reference and the scene is
  // freed here.
  a = nullptr;
  EXPECT_TRUE(logged("a:freed"));
}

TEST_F(RuntimeDirectorTest, FadeRunsBothScenesAndIgnoresTouchesUntilItEnds) {
  Ptr<ProbeScene> a = scene("a");
  director()->runWithScene(a);
  a->scheduleUpdate();
  int touches = 0;
  auto listener = EventListenerTouchOneByOne::create();
  // Counts the touch and claims it in one expression, since the incremented count is above zero.
  listener->onTouchBegan = [&](Touch*) { return ++touches > 0; };
  Ptr<ProbeScene> b = scene("b");
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, b);
  b->scheduleUpdate();  // waits until b enters

  director()->replaceScene(TransitionFade::create(0.2f, b));
  // The step equals the 0.05 s limit on dt, so nothing is clamped, and the 0.2 s fade takes
  // exactly four frames after this one.
  step(1, 0.05);  // the transition starts at the end of this frame
  EXPECT_TRUE(director()->isInTransition());
  EXPECT_TRUE(b->isRunning());
  EXPECT_EQ(log_, (Log{"a:enter", "a:step", "b:enter", "a:draw"}));

  // Then a quarter of the fade per frame: the old scene darkens, the new one
  // shows through. The last quad is the cover.
  struct Frame {
    const char* drawn;
    int coverAlpha;
  };
  // The cover is opaque at half time, when the drawn scene changes. At 0.05 of 0.2 s it is half
  // way there, alpha 128 over a; at 0.10 s it is 255 and b is drawn beneath; at 0.15 s it is back
  // to 128. Both scenes are stepped in all three frames.
  for (const Frame& f : {Frame{"a:draw", 128}, Frame{"b:draw", 255}, Frame{"b:draw", 128}}) {
    log_.clear();
    step(1, 0.05);
    EXPECT_EQ(log_, (Log{"a:step", "b:step", f.drawn}));
    ASSERT_FALSE(director()->getDrawList().quads().empty());
    EXPECT_EQ(director()->getDrawList().quads().back().corners[3].color.a, f.coverAlpha);
    backend_.touchDown(1, Vec2(10, 10));
    backend_.touchUp(1, Vec2(10, 10));
  }
  EXPECT_EQ(touches, 0);
  EXPECT_TRUE(a->isRunning());

  log_.clear();
  step(1, 0.05);  // the end: the old scene leaves, the new one is the running one
  EXPECT_EQ(log_, (Log{"a:step", "b:step", "a:exit", "a:cleanup", "b:draw"}));
  EXPECT_EQ(director()->getRunningScene(), b.get());
  EXPECT_FALSE(director()->isInTransition());
  EXPECT_EQ(director()->getDrawList().size(), 0u);  // no cover any more
  a = nullptr;
  EXPECT_TRUE(logged("a:freed"));

  // The same listener now hears a touch at the same point, so the earlier silence came from the
  // transition and not from the listener or the position.
  backend_.touchDown(2, Vec2(10, 10));
  EXPECT_EQ(touches, 1);
}

TEST_F(RuntimeDirectorTest, ReplacingDuringAFadeRetiresBothOfItsScenes) {
  Ptr<ProbeScene> a = scene("a");
  director()->runWithScene(a);
  Ptr<ProbeScene> b = scene("b");
  // At 1.0 s the fade is still far from its end when the next replaceScene() comes one frame
  // later, so both of its scenes are alive and must exit.
  director()->replaceScene(TransitionFade::create(1.0f, b));
  step();
  director()->replaceScene(scene("c"));
  step();
  EXPECT_FALSE(a->isRunning());
  EXPECT_FALSE(b->isRunning());
  EXPECT_TRUE(logged("a:exit") && logged("b:exit") && logged("c:enter"));
  EXPECT_FALSE(director()->isInTransition());
}

TEST_F(RuntimeDirectorTest, FrameStatisticsOnlyWhileSwitchedOn) {
  std::vector<std::string> lines;
  // The sink captures the local vector by reference, so it has to be removed before the test
  // returns.
  setLogSink([&](LogPriority, const std::string& tag, const std::string& message) {
    lines.push_back(tag + ": " + message);
  });
  director()->runWithScene(scene("a"));
  step(120, 1.0 / 60.0);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(director()->getFrameStats().framesPerSecond, 0);

  director()->setDisplayStats(true);
  step(59, 1.0 / 60.0);  // not a whole second yet
  EXPECT_TRUE(lines.empty());
  // The 59 frames before make about 0.983 s. Two more pass the full second even if rounding leaves
  // the sum of sixty steps slightly short of it.
  step(2, 1.0 / 60.0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Director: 60.0 fps; per frame: actions "), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("0 quads in 0 draw calls"), std::string::npos) << lines[0];
  const Director::FrameStats& stats = director()->getFrameStats();
  EXPECT_NEAR(stats.framesPerSecond, 60.0, 1e-6);
  // The measured times depend on the machine, so the test only requires that they are not
  // negative.
  EXPECT_GE(stats.actionsSeconds, 0);
  EXPECT_GE(stats.drawListSeconds, 0);
  step(60, 1.0 / 60.0);
  EXPECT_EQ(lines.size(), 2u);  // one line a second

  director()->setDisplayStats(false);
  step(120, 1.0 / 60.0);
  EXPECT_EQ(lines.size(), 2u);
  // Switching the display off also sets the published rate back to 0 instead of leaving the last
  // 60.
  EXPECT_EQ(director()->getFrameStats().framesPerSecond, 0);
  setLogSink(nullptr);
}

TEST_F(RuntimeDirectorTest, ResetDropsScenesStepsListenersAndTextures) {
  Ptr<ProbeScene> a = scene("a");
  director()->runWithScene(a);
  a->scheduleUpdate();
  auto listener = EventListenerTouchOneByOne::create();
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, a);
  // The load must succeed here; otherwise the null lookup after reset() would prove nothing.
  ASSERT_NE(director()->getTextureCache()->addImage(TELLARUNE_TEST_FIXTURES "/runtime/dot.png"),
            nullptr);
  // Puts the Director into the ended state, so that the isEnded() check below shows reset()
  // clearing it.
  director()->end();

  director()->reset();
  EXPECT_TRUE(logged("a:exit") && logged("a:cleanup"));
  EXPECT_EQ(director()->getRunningScene(), nullptr);
  EXPECT_FALSE(listener->isRegistered());
  EXPECT_EQ(
      director()->getTextureCache()->getTextureForKey(TELLARUNE_TEST_FIXTURES "/runtime/dot.png"),
      nullptr);
  EXPECT_EQ(director()->getBackend(), nullptr);
  EXPECT_FALSE(director()->isEnded());
  log_.clear();
  // Called on the Director itself because reset() has detached the backend. The test still holds
  // a, so a step left in the scheduler would show up in the log.
  director()->stepFrame(0.01);
  EXPECT_TRUE(log_.empty());
}

}  // namespace
}  // namespace engine
