// Touch and accelerometer delivery: scene-graph order, claiming, swallowing,
// independent fingers, and listeners that may not hear.

#include <string>
#include <vector>

#include "engine/runtime/device.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/event_listener_acceleration.h"
#include "engine/runtime/event_listener_touch_one_by_one.h"
#include "engine/runtime/touch.h"
#include "engine/scene/scene.h"
#include "headless_fixture.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

class RuntimeEventDispatcherTest : public testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
  }
  EventDispatcher& dispatcher() { return *Director::getInstance()->getEventDispatcher(); }
  // Returns a bare pointer: the parent owns the node once the local reference is gone, so it is
  // valid only while the node stays in the tree or is held elsewhere.
  Node* child(Node* parent, int z) {
    Ptr<Node> n = Node::create();
    parent->addChild(n, z);
    return n.get();
  }
  // A listener that logs "name:phase id" and claims when `claims` says so.
  Ptr<EventListenerTouchOneByOne> listen(Node* node, const std::string& name, bool claims = true,
                                         bool swallows = false) {
    auto l = EventListenerTouchOneByOne::create();
    // The name is captured by value and the lambda is copied into each callback, because the
    // callbacks run long after listen() has returned. The fixture is reached through this and must
    // outlive them.
    auto note = [this, name](const char* phase, Touch* t) {
      log_.push_back(name + ":" + phase + " " + std::to_string(t->getId()));
    };
    l->onTouchBegan = [note, claims](Touch* t) {
      note("began", t);
      return claims;
    };
    l->onTouchMoved = [note](Touch* t) { note("moved", t); };
    l->onTouchEnded = [note](Touch* t) { note("ended", t); };
    l->setSwallowTouches(swallows);
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    return l;
  }

  Ptr<Scene> scene_;
  Log log_;
};

TEST_F(RuntimeEventDispatcherTest, TopMostNodeHearsFirstAndASwallowerStopsTheRest) {
  // Two layers: the one added later but with lower z is drawn below. In the
  // top layer, a child with z -1 is drawn below its parent.
  Node* bottom = child(scene_, 0);
  Node* top = child(scene_, 5);
  Node* under = child(top, -1);
  Node* over = child(top, 2);
  Node* late = child(scene_, 0);  // after `bottom` at equal z: above it
  // Registered in an order unlike the expected one, so the result can only come from the scene
  // graph.
  listen(bottom, "bottom");
  listen(under, "under");
  listen(top, "top");
  listen(late, "late");
  listen(over, "over");
  backend_.touchDown(1, Vec2(1, 1));
  EXPECT_EQ(log_, (Log{"over:began 1", "top:began 1", "under:began 1", "late:began 1",
                       "bottom:began 1"}));

  log_.clear();
  // The listener of over is already registered, so this also checks that delivery follows the
  // present order of the children, not the one at registration.
  top->reorderChild(over, -5);  // now the lowest in the top layer
  listen(under, "swallower", true, true);
  backend_.touchDown(2, Vec2(1, 1));
  // The swallower sits on the same node as "under" and was registered later, so it hears the touch
  // after it. What lies below, over at z -5 and both nodes of the lower layers, gets nothing.
  EXPECT_EQ(log_, (Log{"top:began 2", "under:began 2", "swallower:began 2"}));
}

TEST_F(RuntimeEventDispatcherTest, ClaimersGetTheLaterEventsOfTheirOwnTouchOnly) {
  Node* a = child(scene_, 1);
  Node* b = child(scene_, 0);
  listen(a, "a", /*claims=*/false);
  listen(b, "b");
  backend_.touchDown(1, Vec2(1, 1));
  backend_.touchDown(2, Vec2(1, 1));
  // Only b claimed touch 1, so only b hears it move; a returned false and gets no more of that
  // touch.
  backend_.touchMove(1, Vec2(2, 2));
  backend_.touchUp(2, Vec2(1, 1));
  backend_.touchUp(1, Vec2(2, 2));
  backend_.touchUp(1, Vec2(2, 2));  // already over: nobody hears it
  EXPECT_EQ(log_, (Log{"a:began 1", "b:began 1", "a:began 2", "b:began 2", "b:moved 1", "b:ended 2",
                       "b:ended 1"}));
}

TEST_F(RuntimeEventDispatcherTest, PausedDisabledAndOffSceneListenersHearNothing) {
  Node* paused = child(scene_, 0);
  Node* pausedParent = child(scene_, 0);
  Node* pausedChild = child(pausedParent, 0);
  Ptr<Node> offScene = Node::create();
  listen(paused, "paused");
  listen(pausedChild, "pausedChild");
  listen(offScene, "offScene");
  listen(child(scene_, 0), "disabled")->setEnabled(false);
  listen(child(scene_, 0), "hears");
  paused->pause();
  // The listener belongs to the child, so only a recursive pause of the parent silences it.
  dispatcher().pauseEventListenersForTarget(pausedParent, /*recursive=*/true);
  backend_.touchDown(1, Vec2());
  EXPECT_EQ(log_, (Log{"hears:began 1"}));

  log_.clear();
  dispatcher().resumeEventListenersForTarget(pausedParent, true);
  backend_.touchDown(2, Vec2());
  // "hears" was added to the scene later than pausedParent at the same z, so it lies above and
  // comes first. The node paused on its own stays silent, since only pausedParent was resumed.
  EXPECT_EQ(log_, (Log{"hears:began 2", "pausedChild:began 2"}));
}

TEST_F(RuntimeEventDispatcherTest, CallbacksMayRemoveListenersAndReplaceTheScene) {
  Node* a = child(scene_, 1);
  Node* b = child(scene_, 0);
  auto la = EventListenerTouchOneByOne::create();
  la->onTouchBegan = [&](Touch*) {
    log_.push_back("a");
    // b is next in line for this very touch. Its listener is removed in the middle of the delivery
    // and must not be called any more.
    dispatcher().removeEventListenersForTarget(b);
    Director::getInstance()->replaceScene(Scene::create());
    scene_->removeChild(a);  // the node whose listener is running
    return true;
  };
  // a claimed the touch, so it would normally hear the end; this entry must stay out of the log
  // because a has left the scene by then.
  la->onTouchEnded = [&](Touch*) { log_.push_back("a ended"); };
  dispatcher().addEventListenerWithSceneGraphPriority(la, a);
  listen(b, "b");
  backend_.touchDown(1, Vec2());
  backend_.touchUp(1, Vec2());  // a left the scene: it hears no more
  // replaceScene() takes effect at the end of a frame, so the running scene differs from scene_
  // only after this step.
  step();
  EXPECT_EQ(log_, (Log{"a"}));
  EXPECT_NE(Director::getInstance()->getRunningScene(), scene_.get());
}

TEST_F(RuntimeEventDispatcherTest, AccelerometerSamplesArriveOnlyWhileTheSensorIsOn) {
  std::vector<double> xs;
  auto listener =
      EventListenerAcceleration::create([&](const Acceleration& a) { xs.push_back(a.x); });
  dispatcher().addEventListenerWithSceneGraphPriority(listener, scene_);
  backend_.accelerate(0.1, 0, 0);
  Device::setAccelerometerEnabled(true);
  EXPECT_TRUE(backend_.isAccelerometerEnabled());
  backend_.accelerate(0.2, 0, -1);
  scene_->pause();
  backend_.accelerate(0.3, 0, -1);
  // Only the middle sample arrives: 0.1 was sent before the sensor was switched on, and 0.3 while
  // the listener's node was paused.
  EXPECT_EQ(xs, (std::vector<double>{0.2}));
}

}  // namespace
}  // namespace engine
