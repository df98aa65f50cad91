// Interval actions on bare nodes: the shapes of jumps, eases and turns, and
// relative moves adding up.

#include <gtest/gtest.h>

#include "actions_fixture.h"

namespace engine::testing {
namespace {

TEST(ActionsInterval, JumpByHeights) {
  struct Case {
    Vec2 delta;
    float height;
    int jumps;
    double t;
    Vec2 expected;
  };
  const Case cases[] = {
      {{100, 0}, 50, 2, 0.125, {12.5f, 37.5f}},  // f = 0.25
      {{100, 0}, 50, 2, 0.25, {25, 50}},         // top of the first hop
      {{100, 0}, 50, 2, 0.5, {50, 0}},           // between hops
      {{100, 0}, 50, 2, 0.75, {75, 50}},         // top of the second hop
      {{0, 10}, 80, 1, 0.5, {0, 85}},            // the hat: delta y plus the hop
      {{0, 10}, 80, 1, 1.0, {0, 10}},            // t = 1: no hop left
      {{-30, -60}, 20, 3, 1.0, {-30, -60}},
  };
  for (const Case& c : cases) {
    Ptr<Node> node = Node::create();
    node->setPosition(5, 5);
    Ptr<JumpBy> jump = JumpBy::create(2.0, c.delta, c.height, c.jumps);
    runDirect(jump, node, {c.t * 2.0});
    EXPECT_NEAR(node->getPositionX(), 5 + c.expected.x, 1e-3) << "t=" << c.t;
    EXPECT_NEAR(node->getPositionY(), 5 + c.expected.y, 1e-3) << "t=" << c.t;
  }
}

TEST(ActionsInterval, EaseInOutReshapesTime) {
  struct Case {
    float rate;
    double t;
    double eased;
  };
  const Case cases[] = {
      {2, 0.0, 0.0}, {2, 0.25, 0.125},  {2, 0.5, 0.5},     {2, 0.75, 0.875},
      {2, 1.0, 1.0}, {3, 0.25, 0.0625}, {3, 0.75, 0.9375}, {1, 0.3, 0.3},  // rate 1: linear
  };
  for (const Case& c : cases) {
    Ptr<Node> node = Node::create();
    Ptr<EaseInOut> ease = EaseInOut::create(MoveBy::create(4.0, Vec2(1000, 0)), c.rate);
    runDirect(ease, node, {c.t * 4.0});
    EXPECT_NEAR(node->getPositionX(), 1000 * c.eased, 1e-2) << "rate=" << c.rate << " t=" << c.t;
  }
}

TEST(ActionsInterval, RotateToTurnsTheShorterWay) {
  struct Case {
    float from, to;
    float end;  // where it ends, as reached by the shorter turn
  };
  const Case cases[] = {
      {0, 90, 90},       {350, 10, 370}, {10, 350, -10}, {0, 270, -90},
      {-170, 170, -190}, {720, 30, 750}, {0, 180, 180},
  };
  for (const Case& c : cases) {
    Ptr<Node> node = Node::create();
    node->setRotation(c.from);
    Ptr<RotateTo> rotate = RotateTo::create(1.0, c.to);
    runDirect(rotate, node, {0.5});
    EXPECT_NEAR(node->getRotation(), (c.from + c.end) / 2, 1e-3) << c.from << " to " << c.to;
    rotate->step(0.5);
    EXPECT_NEAR(node->getRotation(), c.end, 1e-3) << c.from << " to " << c.to;
  }
}

TEST(ActionsInterval, RelativeMovesAddUp) {
  Ptr<Node> node = Node::create();
  Ptr<MoveBy> right = MoveBy::create(1.0, Vec2(100, 0));
  Ptr<JumpBy> hop = JumpBy::create(1.0, Vec2(0, 20), 40, 1);
  right->startWithTarget(node);
  hop->startWithTarget(node);
  right->step(0.5);
  hop->step(0.5);
  node->setPosition(node->getPosition() + Vec2(0, 1000));  // the game moves it meanwhile
  right->step(0.5);
  hop->step(0.5);
  EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 1020, 1e-3);

  // MoveTo takes its displacement when it starts, then moves relatively too.
  node->setPosition(0, 0);
  Ptr<MoveTo> to = MoveTo::create(1.0, Vec2(10, 10));
  Ptr<MoveBy> up = MoveBy::create(1.0, Vec2(0, 50));
  to->startWithTarget(node);
  up->startWithTarget(node);
  to->step(1.0);
  up->step(1.0);
  EXPECT_EQ(node->getPosition(), Vec2(10, 60));
}

TEST(ActionsInterval, StartValuesAndEnds) {
  Ptr<Node> node = Node::create();
  node->setScale(2.0f);
  node->setOpacity(100);
  node->setColor(Color3B(0, 100, 200));
  Ptr<Spawn> all = Spawn::create({ScaleBy::create(1.0, 3.0f, 0.5f), FadeTo::create(1.0, 200),
                                  TintTo::create(1.0, 200, 100, 0), RotateBy::create(0.5, 660)});
  runDirect(all, node, {0.5});
  EXPECT_FLOAT_EQ(node->getScaleX(), 4.0f);
  EXPECT_FLOAT_EQ(node->getScaleY(), 1.5f);
  EXPECT_EQ(node->getOpacity(), 150);
  EXPECT_EQ(node->getColor(), Color3B(100, 100, 100));
  EXPECT_FLOAT_EQ(node->getRotation(), 660);  // the shorter part is complete
  all->step(0.5);
  EXPECT_TRUE(all->isDone());
  EXPECT_FLOAT_EQ(node->getScaleX(), 6.0f);
  EXPECT_EQ(node->getOpacity(), 200);
  EXPECT_EQ(node->getColor(), Color3B(200, 100, 0));

  // Reverses undo; a zero duration completes on its first step, even of 0 s.
  runDirect(ScaleBy::create(1.0, 3.0f, 0.5f)->reverse(), node, {1.0});
  EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
  EXPECT_FLOAT_EQ(node->getScaleY(), 2.0f);
  Ptr<MoveBy> instantMove = MoveBy::create(0.0, Vec2(7, 0));
  EXPECT_FALSE(instantMove->isDone());
  runDirect(instantMove, node, {0.0});
  EXPECT_TRUE(instantMove->isDone());
  EXPECT_FLOAT_EQ(node->getPositionX(), 7);
  runDirect(FadeOut::create(1.0)->reverse(), node, {1.0});
  EXPECT_EQ(node->getOpacity(), 255);
}

}  // namespace
}  // namespace engine::testing
