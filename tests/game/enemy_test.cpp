// The enemy sprite: its collision box, idle loops, dead pictures, hit spark
// and edges.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "enemy_fixture.h"

namespace {

using engine::Vec2;

// Tests a single enemy placed straight into the scene, without the manager's pool, so type,
// animation and hits are set by each test itself.
class EnemySpriteTest : public game::testing::EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
    // checked here before the scene is used.
    if (HasFatalFailure()) return;
    enemy_ = Enemy::create();
    ASSERT_TRUE(enemy_);
    scene_->addChild(enemy_);
    step();
  }

  void TearDown() override {
    // The enemy is released before the base class takes down the engine it belongs to.
    enemy_ = nullptr;
    EnemyTest::TearDown();
  }

  engine::Ptr<Enemy> enemy_;
};

TEST_F(EnemySpriteTest, IsMadeOutOfPlayWithTheBoxOfTheType2Picture) {
  const engine::Size picture = frame("Enemy2Idle1.png")->getOriginalSize();
  EXPECT_FLOAT_EQ(enemy_->getWidth(), picture.width * 0.6f);
  EXPECT_FLOAT_EQ(enemy_->getHeight(), picture.height * 0.5f);
  EXPECT_FALSE(enemy_->isVisible());
  EXPECT_FALSE(enemy_->getColisionable());
  EXPECT_FALSE(enemy_->getMuriendo());
  EXPECT_TRUE(enemy_->isFrameDisplayed(frame("Enemy2Idle1.png")));

  engine::Sprite* spark = enemy_->getHitSprite();
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(spark->getParent(), enemy_.get());
  EXPECT_EQ(spark->getLocalZOrder(), 2);
  EXPECT_FALSE(spark->isVisible());
  EXPECT_TRUE(spark->isFrameDisplayed(frame("hit_1.png")));

  // Another type's pictures leave the box as it was made.
  enemy_->setTipo(4);
  // Idle and dead pictures of type 4 are both shown before the box is measured again, since either
  // could have changed it.
  enemy_->iniciarAnimaciones();
  step(10);
  enemy_->iniciarMorir();
  EXPECT_FLOAT_EQ(enemy_->getWidth(), picture.width * 0.6f);
  EXPECT_FLOAT_EQ(enemy_->getHeight(), picture.height * 0.5f);
}

TEST_F(EnemySpriteTest, EachTypeLoopsItsIdleFramesAndDiesOnItsOwnPicture) {
  for (int type = 1; type <= 4; ++type) {
    SCOPED_TRACE(type);
    char name[32];
    enemy_->setTipo(type);
    enemy_->iniciarAnimaciones();
    // Through the second frame of the loop, twice round.
    const float delay = type == 1 ? 0.0875f : type == 4 ? 7.0f / 60.0f : 0.075f;
    // Types 1 to 3 play pictures 1, 2, 3, 2, while type 4 plays 1, 2, 3.
    const int frames = type == 4 ? 3 : 4;
    // Frames are 1/60 s: the director takes no longer steps than 0.05 s.
    step(static_cast<int>(std::lround(delay * 1.5 * 60)));
    std::snprintf(name, sizeof name, "Enemy%dIdle2.png", type);
    EXPECT_TRUE(enemy_->isFrameDisplayed(frame(name)));
    // One whole loop later the same picture must be back. For type 1 that is 0.0875 * 4 * 60 = 21
    // frames.
    step(static_cast<int>(std::lround(delay * frames * 60)));
    EXPECT_TRUE(enemy_->isFrameDisplayed(frame(name))) << "the loop is endless";

    enemy_->iniciarMorir();
    std::snprintf(name, sizeof name, "Enemy%dDead.png", type);
    EXPECT_TRUE(enemy_->isFrameDisplayed(frame(name)));
    // Half a second is longer than the longest loop of 0.35 s, so a loop still running would have
    // replaced the dead picture.
    step(30);
    EXPECT_TRUE(enemy_->isFrameDisplayed(frame(name))) << "the idle loop was stopped";
  }
}

TEST_F(EnemySpriteTest, ATypeOutsideOneToFourKeepsItsCreationPicture) {
  // These are the nearest values on either side of the valid range.
  for (int type : {0, 5}) {
    enemy_->setTipo(type);
    enemy_->iniciarAnimaciones();
    EXPECT_EQ(enemy_->getNumberOfRunningActions(), 0u);
    step(30);
    EXPECT_TRUE(enemy_->isFrameDisplayed(frame("Enemy2Idle1.png")));
    enemy_->iniciarMorir();
    EXPECT_TRUE(enemy_->isFrameDisplayed(frame("Enemy2Idle1.png")));
  }
}

TEST_F(EnemySpriteTest, TheSparkShowsAtTheHitSideForAFifthOfASecond) {
  struct Case {
    int kind;
    float x, y;  // fractions of the collision box, in the enemy's own space
  } cases[] = {{1, 0.5f, 1.75f}, {2, 0.0f, 1.0f}, {7, 0.0f, 1.0f}};
  // Kind 1 puts the spark above the box at mid-width. Kinds 2 and 7 share the left edge at box
  // height, so a kind need not be a listed one to get a place.
  engine::Sprite* spark = enemy_->getHitSprite();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    enemy_->playHit(c.kind);
    EXPECT_TRUE(spark->isVisible());
    EXPECT_FLOAT_EQ(spark->getPositionX(), enemy_->getWidth() * c.x);
    EXPECT_FLOAT_EQ(spark->getPositionY(), enemy_->getHeight() * c.y);
    step(9);  // 0.15 s
    EXPECT_TRUE(spark->isVisible());
    step(4);  // 0.2167 s
    EXPECT_FALSE(spark->isVisible()) << "finishHit at the end of the spark";
    // The last picture stays because the animation is cached without restoring the original frame.
    EXPECT_TRUE(spark->isFrameDisplayed(frame("hit_6.png")));
  }
}

TEST_F(EnemySpriteTest, StartingTheIdleLoopHidesASparkStillShowing) {
  enemy_->playHit(1);
  // Three frames are 0.05 s, well inside the spark's 0.2 s.
  step(3);
  ASSERT_TRUE(enemy_->getHitSprite()->isVisible());
  enemy_->setTipo(1);
  enemy_->iniciarAnimaciones();
  EXPECT_FALSE(enemy_->getHitSprite()->isVisible());
  EXPECT_EQ(enemy_->getHitSprite()->getNumberOfRunningActions(), 0u);
}

TEST_F(EnemySpriteTest, EdgesAreTruncatedTowardZeroEachOnItsOwn) {
  // For x = 100 and width 20.34 the edges are 89.83 and 110.17, giving 89 and 110: 21 apart, not
  // 20. At 0 with width 21.4 the left edge of -10.7 becomes -10, where rounding down would give
  // -11.
  struct Case {
    Vec2 position;
    float width, height;
    int left, right, top, bottom;
  } cases[] = {
      {Vec2(100.0f, 50.0f), 20.34f, 10.0f, 89, 110, 55, 45},
      {Vec2(0.0f, 0.0f), 21.4f, 21.4f, -10, 10, 10, -10},
      {Vec2(-5.0f, -3.0f), 2.0f, 2.0f, -6, -4, -2, -4},
  };
  for (const Case& c : cases) {
    enemy_->setPosition(c.position);
    enemy_->setWidth(c.width);
    enemy_->setHeight(c.height);
    EXPECT_EQ(enemy_->left(), c.left);
    EXPECT_EQ(enemy_->right(), c.right);
    EXPECT_EQ(enemy_->top(), c.top);
    EXPECT_EQ(enemy_->bottom(), c.bottom);
  }
}

}  // namespace
