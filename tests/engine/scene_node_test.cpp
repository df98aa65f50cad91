#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

#include "engine/actions/move_by.h"
#include "engine/scene/layer.h"
#include "engine/scene/node.h"
#include "scene_fixture.h"

namespace engine::testing {
namespace {

using SceneNodeTest = SceneTest;

TEST_F(SceneNodeTest, BoundingBoxIncludesAnchorScaleAndRotation) {
  struct Case {
    const char* what;
    Vec2 anchor;
    Vec2 scale;
    float rotation;
    bool ignoreAnchor;
    Rect expected;
  };
  // A 100 x 50 node at (10, 20).
  const Case cases[] = {
      {"lower-left anchor", {0, 0}, {1, 1}, 0, false, {10, 20, 100, 50}},
      {"centre anchor", {0.5f, 0.5f}, {1, 1}, 0, false, {-40, -5, 100, 50}},
      {"scaled about the anchor", {0.5f, 0.5f}, {2, 2}, 0, false, {-90, -30, 200, 100}},
      {"uneven scale", {0.5f, 0.5f}, {2, 0.5f}, 0, false, {-90, 7.5f, 200, 25}},
      {"quarter turn about the centre", {0.5f, 0.5f}, {1, 1}, 90, false, {-15, -30, 50, 100}},
      {"quarter turn clockwise about the corner", {0, 0}, {1, 1}, 90, false, {10, -80, 50, 100}},
      {"half turn about the top-right", {1, 1}, {1, 1}, 180, false, {10, 20, 100, 50}},
      {"eighth turn",
       {0.5f, 0.5f},
       {1, 1},
       45,
       false,
       {10 - 53.033f, 20 - 53.033f, 106.066f, 106.066f}},
      {"anchor ignored for position", {0.5f, 0.5f}, {1, 1}, 0, true, {10, 20, 100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ptr<Node> node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setPosition(10, 20);
    node->setAnchorPoint(c.anchor);
    node->setScale(c.scale.x, c.scale.y);
    node->setRotation(c.rotation);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3);
    EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3);
    EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3);
    EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3);
  }
}

// The node-to-parent transform is kept between reads: every geometry setter
// must make the next read see the change, exactly as a node built afresh.
TEST_F(SceneNodeTest, EachGeometryChangeReachesAnAlreadyReadTransform) {
  struct Case {
    const char* what;
    void (*change)(Node&);
  };
  const Case cases[] = {
      {"position", [](Node& n) { n.setPosition(30, -4); }},
      {"position x", [](Node& n) { n.setPositionX(30); }},
      {"position y", [](Node& n) { n.setPositionY(-4); }},
      {"anchor", [](Node& n) { n.setAnchorPoint(Vec2(1, 0.25f)); }},
      {"content size", [](Node& n) { n.setContentSize(Size(60, 90)); }},
      {"scale", [](Node& n) { n.setScale(3); }},
      {"scale x and y", [](Node& n) { n.setScale(2, 0.5f); }},
      {"scale x", [](Node& n) { n.setScaleX(-1); }},
      {"scale y", [](Node& n) { n.setScaleY(4); }},
      {"rotation", [](Node& n) { n.setRotation(30); }},
      {"anchor ignored", [](Node& n) { n.setIgnoreAnchorPointForPosition(true); }},
  };
  auto setUp = [](Node& n) {
    n.setContentSize(Size(100, 50));
    n.setPosition(10, 20);
    n.setAnchorPoint(Vec2(0.5f, 0.5f));
    n.setRotation(10);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ptr<Node> read = Node::create();
    setUp(*read);
    const AffineTransform before = read->getNodeToParentTransform();
    c.change(*read);
    Ptr<Node> fresh = Node::create();
    setUp(*fresh);
    c.change(*fresh);
    const AffineTransform expected = fresh->getNodeToParentTransform();
    const AffineTransform after = read->getNodeToParentTransform();
    EXPECT_NE(std::tie(before.a, before.b, before.c, before.d, before.tx, before.ty),
              std::tie(expected.a, expected.b, expected.c, expected.d, expected.tx, expected.ty));
    EXPECT_EQ(std::tie(after.a, after.b, after.c, after.d, after.tx, after.ty),
              std::tie(expected.a, expected.b, expected.c, expected.d, expected.tx, expected.ty));
  }
}

TEST_F(SceneNodeTest, ChildPositionsCountFromTheParentsLowerLeftCorner) {
  Ptr<Node> parent = Node::create();
  parent->setContentSize(Size(200, 100));
  parent->setAnchorPoint(Vec2(0.5f, 0.5f));
  parent->setPosition(300, 300);
  parent->setScale(2);
  Ptr<Node> child = Node::create();
  child->setPosition(10, 5);
  parent->addChild(child);
  // Parent's lower-left corner is at (300 - 200, 300 - 100) once scaled.
  const Vec2 world = child->convertToWorldSpace(Vec2(0, 0));
  EXPECT_FLOAT_EQ(world.x, 120);
  EXPECT_FLOAT_EQ(world.y, 210);
  const Vec2 back = child->convertToNodeSpace(world);
  EXPECT_NEAR(back.x, 0, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);
}

// A node that counts its per-frame steps.
class Counter : public Node {
 public:
  static Ptr<Counter> create() { return Ptr<Counter>(new Counter()); }
  void update(float) override { ++steps; }
  int steps = 0;
};

TEST_F(SceneNodeTest, PauseAndResumeAreNotRecursive) {
  Ptr<Counter> parent = Counter::create();
  Ptr<Counter> child = Counter::create();
  parent->addChild(child);
  scene_->addChild(parent);
  for (Counter* n : {parent.get(), child.get()}) {
    n->scheduleUpdate();
    n->runAction(MoveBy::create(10, Vec2(600, 0)));
  }
  parent->pause();
  step(6);
  EXPECT_EQ(parent->steps, 0);
  EXPECT_FLOAT_EQ(parent->getPositionX(), 0);
  EXPECT_EQ(child->steps, 6);
  EXPECT_NEAR(child->getPositionX(), 6.0, 1e-3);  // 60 points a second
  EXPECT_TRUE(parent->isPaused());
  EXPECT_FALSE(child->isPaused());

  parent->resume();
  step(6);
  EXPECT_EQ(parent->steps, 6);
  EXPECT_NEAR(parent->getPositionX(), 6.0, 1e-3);
}

TEST_F(SceneNodeTest, HiddenNodesKeepRunning) {
  Ptr<Counter> node = Counter::create();
  scene_->addChild(node);
  node->setVisible(false);
  node->scheduleUpdate();
  node->runAction(MoveBy::create(1, Vec2(60, 0)));
  step(4);
  EXPECT_EQ(node->steps, 4);
  EXPECT_NEAR(node->getPositionX(), 4.0, 1e-3);
}

TEST_F(SceneNodeTest, ActionsAndStepsWaitUntilTheNodeEnters) {
  Ptr<Counter> node = Counter::create();
  node->runAction(MoveBy::create(1, Vec2(60, 0)));
  node->scheduleUpdate();
  step(30);
  EXPECT_FLOAT_EQ(node->getPositionX(), 0);
  EXPECT_EQ(node->steps, 0);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

  scene_->addChild(node);
  EXPECT_TRUE(node->isRunning());
  step(30);
  EXPECT_NEAR(node->getPositionX(), 30.0, 1e-3);
  EXPECT_EQ(node->steps, 30);
}

TEST_F(SceneNodeTest, LeavingFreezesAndCleanupStops) {
  Ptr<Counter> node = Counter::create();
  scene_->addChild(node);
  node->scheduleUpdate();
  node->runAction(MoveBy::create(1, Vec2(60, 0)));
  step(2);
  ASSERT_NEAR(node->getPositionX(), 2.0, 1e-3);

  // Removed without cleanup: frozen, and it carries on when added again.
  node->removeFromParent(false);
  EXPECT_FALSE(node->isRunning());
  step(5);
  EXPECT_NEAR(node->getPositionX(), 2.0, 1e-3);
  EXPECT_EQ(node->steps, 2);
  scene_->addChild(node);
  step(2);
  EXPECT_NEAR(node->getPositionX(), 4.0, 1e-3);
  EXPECT_EQ(node->steps, 4);

  // Removed with cleanup: its actions and steps are gone for good.
  node->removeFromParent(true);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  scene_->addChild(node);
  step(5);
  EXPECT_NEAR(node->getPositionX(), 4.0, 1e-3);
  EXPECT_EQ(node->steps, 4);
}

TEST_F(SceneNodeTest, EnterAndExitReachTheWholeSubtreeInOrder) {
  std::vector<std::string> log;
  class Logger : public Node {
   public:
    Logger(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    // Logged where the base recursion shows its order: before it on the
    // way in, after it on the way out.
    void onEnter() override {
      log_.push_back("enter " + name_);
      Node::onEnter();
    }
    void onExit() override {
      Node::onExit();
      log_.push_back("exit " + name_);
    }

   private:
    std::vector<std::string>& log_;
    std::string name_;
  };
  Ptr<Node> parent(new Logger(log, "parent"));
  parent->addChild(Ptr<Node>(new Logger(log, "child")));
  scene_->addChild(parent);
  parent->removeFromParent();
  const std::vector<std::string> expected = {"enter parent", "enter child", "exit child",
                                             "exit parent"};
  EXPECT_EQ(log, expected);
}

// A child's entering or leaving may change its siblings: one removed before
// the walk reaches it is skipped, one added is entered by the addition, and
// every other child is reached exactly once.
TEST_F(SceneNodeTest, AChildEnteringOrLeavingMayAddAndRemoveSiblings) {
  class Visitor : public Node {
   public:
    void onEnter() override {
      Node::onEnter();
      ++enters;
      if (onEnterDo) onEnterDo();
    }
    void onExit() override {
      ++exits;
      if (onExitDo) onExitDo();
      Node::onExit();
    }
    int enters = 0;
    int exits = 0;
    std::function<void()> onEnterDo, onExitDo;
  };
  Ptr<Node> parent = Node::create();
  std::vector<Ptr<Visitor>> kids;
  for (int i = 0; i < 5; ++i) kids.push_back(Ptr<Visitor>(new Visitor()));
  for (int i = 0; i < 4; ++i) parent->addChild(kids[i]);
  Visitor& first = *kids[0];
  first.onEnterDo = [&] {
    parent->removeChild(kids[2]);  // not reached yet
    parent->addChild(kids[4]);
  };
  first.onExitDo = [&] { parent->removeChild(kids[3]); };

  scene_->addChild(parent);
  const std::vector<int> enters = {kids[0]->enters, kids[1]->enters, kids[2]->enters,
                                   kids[3]->enters, kids[4]->enters};
  EXPECT_EQ(enters, (std::vector<int>{1, 1, 0, 1, 1}));

  parent->removeFromParent();
  const std::vector<int> exits = {kids[0]->exits, kids[1]->exits, kids[3]->exits, kids[4]->exits};
  EXPECT_EQ(exits, (std::vector<int>{1, 1, 1, 1}));  // the removed one left with its removal
  EXPECT_EQ(parent->getChildrenCount(), 3u);
}

// The walks over the children read them in place, so the changes a child's
// call may make must not move the walk: a sort of the children, a child
// removing itself and a sibling not yet reached (nothing else holds either),
// and the parent itself going with its last reference.
TEST_F(SceneNodeTest, AChildsCallMaySortTheChildrenOrFreeItselfOrItsParent) {
  class Hook : public Node {
   public:
    void onEnter() override {
      Node::onEnter();
      ++entered;
      if (onEnterDo) onEnterDo(*this);
    }
    void onExit() override {
      ++exited;
      if (onExitDo) onExitDo(*this);
      Node::onExit();
    }
    ~Hook() override {
      if (gone) *gone = true;
    }
    int entered = 0;
    int exited = 0;
    bool* gone = nullptr;
    std::function<void(Hook&)> onEnterDo, onExitDo;
  };
  auto hooks = [](Node& parent, int count) {
    std::vector<Hook*> made;
    for (int i = 0; i < count; ++i) {
      Ptr<Hook> hook(new Hook());
      made.push_back(hook.get());
      parent.addChild(hook);
    }
    return made;
  };

  {  // the first child moves to the back and sorts: the rest are still reached once
    Ptr<Node> parent = Node::create();
    std::vector<Hook*> kids = hooks(*parent, 4);
    kids[0]->onEnterDo = [&](Hook& self) {
      parent->reorderChild(&self, 5);
      parent->sortAllChildren();
    };
    scene_->addChild(parent);
    for (Hook* kid : kids) EXPECT_EQ(kid->entered, 1);
    EXPECT_EQ(parent->getChildren().back().get(), kids[0]);
    parent->removeFromParent();
  }
  {  // the second child frees itself and the third while entering
    Ptr<Node> parent = Node::create();
    std::vector<Hook*> kids = hooks(*parent, 4);
    kids[1]->onEnterDo = [&](Hook& self) {
      parent->removeChild(kids[2]);
      self.removeFromParent();
      self.addChild(Node::create());  // the freed node would be written here
    };
    scene_->addChild(parent);
    EXPECT_EQ(kids[0]->entered, 1);
    EXPECT_EQ(kids[3]->entered, 1);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    parent->removeFromParent();
  }
  {  // the parent's last reference goes while its first child enters
    Ptr<Node> parent = Node::create();
    std::vector<Hook*> kids = hooks(*parent, 3);
    bool firstGone = false;
    kids[0]->gone = &firstGone;
    kids[0]->onEnterDo = [&](Hook& self) {
      parent = nullptr;
      ++self.entered;  // still alive: the walk holds it
    };
    Node* walked = parent.get();
    walked->onEnter();       // as a parent's walk would call it, but with nothing else holding it
    EXPECT_TRUE(firstGone);  // let go when the walk ended
  }
}

TEST_F(SceneNodeTest, TagsFindChildren) {
  Ptr<Node> parent = Node::create();
  Ptr<Node> a = Node::create();
  Ptr<Node> b = Node::create();
  parent->addChild(a, 0, 7);
  parent->addChild(b, 0, 8);
  EXPECT_EQ(parent->getChildByTag(8), b.get());
  parent->removeChildByTag(7);
  EXPECT_EQ(parent->getChildByTag(7), nullptr);
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  EXPECT_THROW(Node::create()->addChild(b), FatalError);  // b already has a parent
}

}  // namespace
}  // namespace engine::testing
