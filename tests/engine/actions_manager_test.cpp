// The ActionManager's frame rules: restarts instead of duplicates, actions
// added during a frame wait for the next, paused and not-yet-entered targets
// wait, finished actions go, tags select what to stop.

#include <gtest/gtest.h>

#include <vector>

#include "actions_fixture.h"

namespace engine::testing {
namespace {

using ActionsManager = ActionsTest;

TEST_F(ActionsManager, RerunningARetainedRunningActionRestartsIt) {
  Ptr<MoveBy> move = MoveBy::create(1.0, Vec2(64, 0));
  node_->runAction(move);
  step(32, kFrame);  // half way
  EXPECT_FLOAT_EQ(node_->getPositionX(), 32);
  node_->runAction(move);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);  // no duplicate
  step(32, kFrame);
  EXPECT_FLOAT_EQ(node_->getPositionX(), 64);  // elapsed started again from 0
  step(32, kFrame);
  EXPECT_FLOAT_EQ(node_->getPositionX(), 96);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);  // done: stopped and removed
  EXPECT_EQ(move->getTarget(), nullptr);

  // Run on another node, it moves there: one place at a time.
  Ptr<Node> other = Node::create();
  scene_->addChild(other);
  node_->runAction(move);
  other->runAction(move);
  step(64, kFrame);
  EXPECT_FLOAT_EQ(node_->getPositionX(), 96);
  EXPECT_FLOAT_EQ(other->getPositionX(), 64);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsManager, ActionsAddedDuringAFrameStartOnTheNext) {
  std::vector<uint64_t> ranAt;
  auto frame = [] { return Director::getInstance()->getTotalFrames(); };
  Ptr<Node> later = Node::create();  // stepped after node_
  scene_->addChild(later);
  Node* target = later.get();
  node_->runAction(CallFunc::create([&] {
    ranAt.push_back(frame());
    // Onto a target stepped later this frame, and onto this very node.
    target->runAction(CallFunc::create([&] { ranAt.push_back(frame()); }));
    node_->runAction(MoveBy::create(0.0, Vec2(1, 0)));
  }));
  later->runAction(DelayTime::create(10.0));  // so `later` is already a target
  step(1, kFrame);
  ASSERT_EQ(ranAt.size(), 1u);
  EXPECT_FLOAT_EQ(node_->getPositionX(), 0);
  step(1, kFrame);
  ASSERT_EQ(ranAt.size(), 2u);
  EXPECT_EQ(ranAt[1], ranAt[0] + 1);
  EXPECT_FLOAT_EQ(node_->getPositionX(), 1);
}

TEST_F(ActionsManager, PausedAndNotYetEnteredTargetsWait) {
  node_->runAction(MoveBy::create(1.0, Vec2(64, 0)));
  node_->pause();
  step(16, kFrame);
  EXPECT_FLOAT_EQ(node_->getPositionX(), 0);
  node_->resume();
  step(16, kFrame);
  EXPECT_FLOAT_EQ(node_->getPositionX(), 16);

  Ptr<Node> outside = Node::create();
  outside->runAction(MoveBy::create(1.0, Vec2(64, 0)));
  step(16, kFrame);
  EXPECT_FLOAT_EQ(outside->getPositionX(), 0);
  scene_->addChild(outside);
  step(16, kFrame);
  EXPECT_FLOAT_EQ(outside->getPositionX(), 16);
}

TEST_F(ActionsManager, StopsByTag) {
  auto tagged = [](int tag) {
    Ptr<Action> action = DelayTime::create(10.0);
    action->setTag(tag);
    return action;
  };
  Ptr<Action> first = tagged(1);
  Ptr<Action> second = tagged(1);
  Ptr<Action> other = tagged(2);
  node_->runAction(first);
  node_->runAction(other);
  node_->runAction(second);
  EXPECT_EQ(node_->getActionByTag(1), first.get());
  node_->stopActionByTag(1);  // the first one only
  EXPECT_EQ(node_->getActionByTag(1), second.get());
  EXPECT_EQ(node_->getNumberOfRunningActions(), 2u);
  node_->runAction(tagged(1));
  node_->stopAllActionsByTag(1);
  EXPECT_EQ(node_->getActionByTag(1), nullptr);
  EXPECT_EQ(node_->getActionByTag(2), other.get());
  EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(first->getTarget(), nullptr);  // stopped, not just forgotten

  // A clone keeps the tag.
  EXPECT_EQ(other->clone()->getTag(), 2);
}

// A node keeps its first few actions beside its place in the manager and the
// rest in a list of their own; stopping some on either side moves the others
// up. Each remaining move must still run exactly once a frame: the position
// is the sum of what every running move adds.
TEST_F(ActionsManager, ManyActionsOnOneNodeEachRunOnceAFrameWhateverIsStopped) {
  std::vector<Ptr<Action>> moves;
  for (float speed : {64.0f, 128.0f, 256.0f, 512.0f, 1024.0f}) {
    moves.push_back(MoveBy::create(10.0, Vec2(speed * 10, 0)));  // speed points a second
    node_->runAction(moves.back());
  }
  step(16, kFrame);  // a quarter of a second
  EXPECT_FLOAT_EQ(node_->getPositionX(), (64 + 128 + 256 + 512 + 1024) / 4.0f);

  node_->stopAction(moves[0]);
  node_->stopAction(moves[3]);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 3u);
  EXPECT_EQ(moves[3]->getTarget(), nullptr);
  step(16, kFrame);
  EXPECT_FLOAT_EQ(node_->getPositionX(), 496 + (128 + 256 + 1024) / 4.0f);

  node_->stopAction(moves[2]);
  node_->runAction(moves[0]);  // again, from its start, after the others
  step(16, kFrame);
  EXPECT_FLOAT_EQ(node_->getPositionX(), 848 + (128 + 1024 + 64) / 4.0f);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 3u);

  node_->stopAllActions();
  step(16, kFrame);
  EXPECT_FLOAT_EQ(node_->getPositionX(), 1152);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

// A node whose actions have all gone gives its place in the manager to the
// next node that starts one; nothing the first node (or its old action) asks
// afterwards may reach the second node's actions.
TEST_F(ActionsManager, AFreedPlaceTakenByAnotherNodeIsNotTheOldNodesAnyMore) {
  Ptr<Action> old = DelayTime::create(10.0);
  node_->runAction(old);
  node_->stopAllActions();  // its place is free
  Ptr<Node> other = Node::create();
  scene_->addChild(other);
  Ptr<Action> others = MoveBy::create(1.0, Vec2(64, 0));
  others->setTag(5);
  other->runAction(others);  // takes the freed place

  EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(node_->getActionByTag(5), nullptr);
  node_->stopAction(old);
  node_->stopAllActions();
  node_->stopActionByTag(5);
  node_->pause();
  step(16, kFrame);
  EXPECT_FLOAT_EQ(other->getPositionX(), 16);
  EXPECT_EQ(other->getNumberOfRunningActions(), 1u);

  // The old action run again goes back to its own node, beside the other.
  node_->resume();
  node_->runAction(old);
  EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
}

}  // namespace
}  // namespace engine::testing
