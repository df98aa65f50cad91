#pragma once

#include <initializer_list>

#include "engine/actions/actions.h"
#include "engine/runtime/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "headless_fixture.h"

namespace engine::testing {

// A headless engine with a running scene holding one plain node, for actions
// that run through the director's ActionManager.
class ActionsTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
    node_ = Node::create();
    scene_->addChild(node_);
  }

  void TearDown() override {
    node_ = nullptr;
    scene_ = nullptr;
    HeadlessTest::TearDown();
  }

  static ActionManager* manager() { return Director::getInstance()->getActionManager(); }

  // 1/64 s is exact in binary, so sums of frames are exact too.
  static constexpr double kFrame = 1.0 / 64.0;

  Ptr<Scene> scene_;
  Ptr<Node> node_;
};

// Starts an action on a bare node and steps it by hand, without the director.
inline void runDirect(Action* action, Node* node, std::initializer_list<double> steps) {
  action->startWithTarget(node);
  for (double dt : steps) action->step(dt);
}

}  // namespace engine::testing
