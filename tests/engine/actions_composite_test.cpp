// Sequences, spawns and repeats: long steps complete every part in order,
// excess time carries over, callbacks may stop or restart anything, and
// shared parts work in every composite that holds them.

#include <gtest/gtest.h>

#include <string>

#include "actions_fixture.h"

namespace engine::testing {
namespace {

Ptr<CallFunc> logCall(std::string& log, char mark) {
  return CallFunc::create([&log, mark] { log += mark; });
}

TEST(ActionsComposite, LongStepCompletesEveryPartInOrder) {
  std::string log;
  Ptr<Node> node = Node::create();
  Ptr<Sequence> seq =
      Sequence::create({DelayTime::create(0.1), logCall(log, 'a'), MoveBy::create(0.1, Vec2(10, 0)),
                        CallFuncN::create([&log](Node* sender) { log += sender ? 'b' : '?'; }),
                        Sequence::create({logCall(log, 'c'), MoveBy::create(0.2, Vec2(0, 10))}),
                        DelayTime::create(1.0)});
  runDirect(seq, node, {0.05});
  EXPECT_EQ(log, "");
  seq->step(0.5);  // passes a, the move, b, the inner sequence, into the delay
  EXPECT_EQ(log, "abc");
  EXPECT_EQ(node->getPosition(), Vec2(10, 10));  // each move brought exactly to its end
  EXPECT_FALSE(seq->isDone());
  seq->step(5.0);
  EXPECT_EQ(log, "abc");  // no callback runs twice
  EXPECT_TRUE(seq->isDone());
}

TEST(ActionsComposite, RepeatCarriesExcessTimeOver) {
  int cycles = 0;
  Ptr<Node> node = Node::create();
  auto cycle = [&] {
    return Sequence::create(
        {MoveBy::create(0.3, Vec2(10, 0)), CallFunc::create([&] { ++cycles; })});
  };
  Ptr<Repeat> repeat = Repeat::create(cycle(), 3);
  EXPECT_DOUBLE_EQ(repeat->getDuration(), 0.9);
  runDirect(repeat, node, {0.5});
  EXPECT_EQ(cycles, 1);
  EXPECT_NEAR(node->getPositionX(), 10 + 10 * 0.2 / 0.3, 1e-3);  // 0.2 s into cycle 2
  repeat->step(2.0);  // well past the end: the last cycles complete, no more
  EXPECT_EQ(cycles, 3);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  EXPECT_TRUE(repeat->isDone());

  cycles = 0;
  node->setPosition(0, 0);
  Ptr<RepeatForever> forever = RepeatForever::create(cycle());
  runDirect(forever, node, {0.6, 0.6});  // 4 cycles of 0.3 s
  EXPECT_EQ(cycles, 4);
  EXPECT_NEAR(node->getPositionX(), 40, 1e-3);
  forever->step(0.1);
  EXPECT_NEAR(node->getPositionX(), 40 + 10 / 3.0, 1e-3);
  EXPECT_FALSE(forever->isDone());
}

TEST(ActionsComposite, SharedPartWorksInEachComposite) {
  int aDone = 0;
  int bDone = 0;
  Ptr<Node> node = Node::create();
  Ptr<MoveBy> shared = MoveBy::create(0.5, Vec2(10, 0));
  Ptr<Sequence> a = Sequence::create({shared, CallFunc::create([&] { ++aDone; })});
  Ptr<Sequence> b =
      Sequence::create({DelayTime::create(0.1), shared, CallFunc::create([&] { ++bDone; })});

  runDirect(a, node, {0.25});  // halfway through the shared move, then abandoned
  a->stop();
  EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
  runDirect(b, node, {0.35, 0.35});  // the shared part starts afresh inside b
  EXPECT_EQ(bDone, 1);
  EXPECT_NEAR(node->getPositionX(), 15, 1e-4);
  runDirect(a, node, {1.0});
  EXPECT_EQ(aDone, 1);
  EXPECT_NEAR(node->getPositionX(), 25, 1e-4);
  runDirect(shared, node, {1.0});  // and alone
  EXPECT_NEAR(node->getPositionX(), 35, 1e-4);

  // Clones own copies of their parts; reverses run the parts backwards.
  Ptr<Action> copy = b->clone();
  Ptr<Action> back = a->reverse();
  runDirect(copy, node, {1.0});
  runDirect(back, node, {1.0});
  EXPECT_EQ(bDone, 2);
  EXPECT_EQ(aDone, 2);
  EXPECT_NEAR(node->getPositionX(), 35, 1e-4);
}

using ActionsCompositeRun = ActionsTest;

TEST_F(ActionsCompositeRun, CallbackStopsItsOwnNodesActions) {
  Node* node = node_.get();
  node->runAction(Sequence::create(
      {CallFunc::create([node] { node->stopAllActions(); }), MoveBy::create(1.0, Vec2(100, 0))}));
  node->runAction(MoveBy::create(1.0, Vec2(0, 100)));  // after it: stopped before its step
  // Only the manager holds the sequence: stopping it mid-callback must not free it.
  step(3, kFrame);
  EXPECT_EQ(node->getPosition(), Vec2(0, 0));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsCompositeRun, CallbackRestartsItsOwnSequence) {
  int calls = 0;
  Node* node = node_.get();
  Ptr<Sequence> seq;
  seq = Sequence::create({MoveBy::create(2 * kFrame, Vec2(10, 0)), CallFunc::create([&] {
                            if (++calls < 3) node->runAction(seq);  // restart, no duplicate
                          })});
  node->runAction(seq);
  step(2, kFrame);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  step(10, kFrame);
  EXPECT_EQ(calls, 3);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-4);  // three full moves: never stepped twice a frame
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsCompositeRun, CallbackRemovesItsNode) {
  Node* doomed = node_.get();
  node_ = nullptr;  // the scene holds the only reference now
  int after = 0;
  doomed->runAction(
      Sequence::create({CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                        CallFunc::create([&] { ++after; }), MoveBy::create(1.0, Vec2(1, 0))}));
  Ptr<Node> other = Node::create();  // stepped after the doomed node
  scene_->addChild(other);
  other->runAction(MoveBy::create(1.0, Vec2(64, 0)));
  step(2, kFrame);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(scene_->getChildrenCount(), 1u);
  EXPECT_FLOAT_EQ(other->getPositionX(), 2.0f);  // the rest of each frame went on

  // RemoveSelf does the same as an instant action.
  other->runAction(Sequence::create({DelayTime::create(kFrame), RemoveSelf::create()}));
  other = nullptr;
  step(2, kFrame);
  EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(ActionsCompositeRun, CallbackReplacesTheScene) {
  Ptr<Scene> next = Scene::create();
  int calls = 0;
  node_->runAction(Sequence::create({CallFunc::create([&] {
                                       ++calls;
                                       Director::getInstance()->replaceScene(next);
                                     }),
                                     MoveBy::create(1.0, Vec2(10, 0))}));
  node_ = nullptr;
  scene_ = nullptr;  // the director holds the old scene until it leaves
  step(3, kFrame);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Director::getInstance()->getRunningScene(), next.get());
}

}  // namespace
}  // namespace engine::testing
