// The runner's motion model: forces scaled by the screen height factor, the
// frame ratio, the jump impulse, the float rows, speed limits and placement.

#include <gtest/gtest.h>

#include <string>

#include "engine/actions/action_interval.h"
#include "engine/runtime/director.h"
#include "game_fixture.h"
#include "player/player.h"

namespace {

using engine::Size;
using engine::Vec2;

struct Screen {
  const char* name;
  Size frame;
  float hf;       // "ScreenHeightFactor" of its row
  float startX;   // visible origin x + 0.2 × visible width
  float windowH;  // design height
};

// 4:3 on the big design (cropped sides), 16:9 on the middle one, and the
// small design.
const Screen kScreens[] = {
    {"ipadhd_4_3", Size(2048, 1536), 1.0f, 342.0f + 0.2f * 2048.0f, 1536.0f},
    {"ipad_16_9", Size(1366, 768), 0.5f, 0.2f * 1366.0f, 768.0f},
    {"iphone_16_9", Size(683, 384), 0.25f, 0.2f * 683.0f, 384.0f},
};

class PlayerScreenTest : public game::testing::GameTest,
                         public ::testing::WithParamInterface<Screen> {
 protected:
  PlayerScreenTest() : GameTest(GetParam().frame) {}

  void SetUp() override {
    GameTest::SetUp();
    player_ = Player::create();
    ASSERT_TRUE(player_);
    scene_->addChild(player_);
  }

  engine::Ptr<Player> player_;
};

TEST_P(PlayerScreenTest, SetUpScalesForcesAndStandsOnTheStartLine) {
  const Screen& s = GetParam();
  const Player& p = *player_;
  EXPECT_FLOAT_EQ(p.getHeightFactor(), s.hf);
  EXPECT_FLOAT_EQ(p.getJumpForce(), 42.0f * s.hf);
  EXPECT_FLOAT_EQ(p.getGravity(), 1.5f * s.hf);
  EXPECT_FLOAT_EQ(p.getTerminalSpeed(), 70.0f * s.hf);
  EXPECT_FLOAT_EQ(p.getAcceleration(), 0.05f * s.hf);
  EXPECT_FLOAT_EQ(p.getCurrentSpeed(), 8.0f * s.hf);
  EXPECT_FLOAT_EQ(p.getMaxSpeed(), 8.0f * s.hf);
  EXPECT_EQ(p.getAnchorPoint(), Vec2(0.5f, 1.0f));
  EXPECT_FLOAT_EQ(p.getPositionX(), s.startX);
  EXPECT_FLOAT_EQ(p.getStartX(), s.startX);
  EXPECT_FLOAT_EQ(p.getPositionY(), 0.58f * s.windowH);
  // The collision box is the picture's box, narrowed and slightly lowered.
  const Size picture = p.getContentSize();
  EXPECT_FLOAT_EQ(p.getWidth(), picture.width * 0.4f);
  EXPECT_FLOAT_EQ(p.getHeight(), picture.height * 0.97f);
  EXPECT_EQ(p.getState(), PlayerState::RUNNING);
  EXPECT_EQ(p.getCharacter(), Character::NORMAL);
  EXPECT_TRUE(p.getColisionable());
  EXPECT_EQ(p.getMaxFloating(), 2);
  ASSERT_NE(p.getPuff(), nullptr);
  EXPECT_FALSE(p.getPuff()->isVisible());
  EXPECT_EQ(p.getPuff()->getLocalZOrder(), 2);
  EXPECT_NE(p.getActionByTag(Player::kAnimationTag), nullptr);  // the run loop
}

// A pushed-back runner walks forward to the line it started on and stops
// there; on the 4:3 screen that line is 751.6, not a fifth of the design
// width (546.4).
TEST_P(PlayerScreenTest, PlaceWalksBackToTheStartLine) {
  const Screen& s = GetParam();
  Player& p = *player_;
  p.setPositionX(s.startX - 25.0f);
  p.setVector(Vec2(10.0f, 0.0f));
  p.setNextPosition(Vec2(0.0f, 300.0f));

  p.place(1.0f);
  EXPECT_FLOAT_EQ(p.getPositionX(), s.startX - 15.0f);
  EXPECT_FLOAT_EQ(p.getPositionY(), 300.0f);
  p.place(1.0f);
  EXPECT_FLOAT_EQ(p.getPositionX(), s.startX - 5.0f);
  p.place(1.0f);  // would pass the line: stops on it
  EXPECT_FLOAT_EQ(p.getPositionX(), s.startX);
  p.place(1.0f);
  EXPECT_FLOAT_EQ(p.getPositionX(), s.startX);

  p.setPositionX(s.startX - 40.0f);
  p.place(2.0f);  // twice the distance in a 1/30 s frame
  EXPECT_FLOAT_EQ(p.getPositionX(), s.startX - 20.0f);

  // Ahead of the line, or not moving forward: not moved.
  p.setPositionX(s.startX + 30.0f);
  p.place(1.0f);
  EXPECT_FLOAT_EQ(p.getPositionX(), s.startX + 30.0f);
  p.setPositionX(s.startX - 30.0f);
  p.setVector(Vec2(-5.0f, 0.0f));
  p.place(1.0f);
  EXPECT_FLOAT_EQ(p.getPositionX(), s.startX - 30.0f);

  // After a reset the runner stands on the same line.
  p.reset();
  EXPECT_FLOAT_EQ(p.getPositionX(), s.startX);
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayerScreenTest, ::testing::ValuesIn(kScreens),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// --- Motion numbers, at hf 1 and 0.25 and at frame ratios 1 and 2.

struct Motion {
  const char* name;
  Size frame;
  float hf;
  float r;  // frame ratio: dt × 60
};

const Motion kMotions[] = {
    {"hf1_r1", Size(2732, 1536), 1.0f, 1.0f},
    {"hf1_r2", Size(2732, 1536), 1.0f, 2.0f},
    {"hf025_r1", Size(683, 384), 0.25f, 1.0f},
    {"hf025_r2", Size(683, 384), 0.25f, 2.0f},
};

class PlayerMotionTest : public game::testing::GameTest,
                         public ::testing::WithParamInterface<Motion> {
 protected:
  PlayerMotionTest() : GameTest(GetParam().frame) {}

  void SetUp() override {
    GameTest::SetUp();
    player_ = Player::create();
    ASSERT_TRUE(player_);
    scene_->addChild(player_);
    hf_ = GetParam().hf;
    r_ = GetParam().r;
    dt_ = r_ / 60.0f;
  }

  // One step in the air with the given vertical speed.
  void airborne(float vy) {
    player_->setState(PlayerState::AIRBORNE);
    player_->setVector(Vec2(player_->getVector().x, vy));
  }

  engine::Ptr<Player> player_;
  float hf_ = 1.0f;
  float r_ = 1.0f;
  float dt_ = 1.0f / 60.0f;
};

// A held touch climbs (6.3 - 1.5) × hf per nominal frame; pushing stops once
// vy passes 42 × hf; a touch-up leaves the speed and gravity takes over.
TEST_P(PlayerMotionTest, JumpImpulseTouchUpAndPrediction) {
  Player& p = *player_;
  const float climb = (0.15f * 42.0f - 1.5f) * hf_ * r_;
  const float y0 = p.getPositionY();

  p.setJumping(true);
  p.update(dt_);
  EXPECT_EQ(p.getState(), PlayerState::AIRBORNE);
  EXPECT_NEAR(p.getVector().y, climb, 1e-4f);
  EXPECT_FLOAT_EQ(p.getFrameRatio(), r_);
  // The prediction moves by vy × r; the node itself does not move.
  EXPECT_NEAR(p.getNextPosition().y, y0 + climb * r_, 1e-3f);
  EXPECT_FLOAT_EQ(p.getPositionY(), y0);

  p.update(dt_);
  EXPECT_NEAR(p.getVector().y, 2.0f * climb, 1e-4f);

  p.setJumping(false);  // touch-up after two steps
  p.update(dt_);
  EXPECT_NEAR(p.getVector().y, 2.0f * climb - 1.5f * hf_ * r_, 1e-4f);
}

TEST_P(PlayerMotionTest, HeldJumpStopsPushingOnceAboveJumpForce) {
  Player& p = *player_;
  p.setJumping(true);
  int steps = 0;
  while (p.getJumping() && steps < 100) {
    p.update(dt_);
    ++steps;
  }
  // 4.8 × hf per nominal frame: nine nominal frames at r = 1, five at r = 2.
  EXPECT_EQ(steps, r_ == 1.0f ? 9 : 5);
  EXPECT_GT(p.getVector().y, p.getJumpForce());
  const float top = p.getVector().y;
  p.update(dt_);
  EXPECT_NEAR(p.getVector().y, top - 1.5f * hf_ * r_, 1e-4f);
}

TEST_P(PlayerMotionTest, FallIsCappedAtTerminalSpeed) {
  Player& p = *player_;
  airborne(-60.0f * hf_);
  for (int i = 0; i < 40; ++i) p.update(dt_);
  EXPECT_FLOAT_EQ(p.getVector().y, -70.0f * hf_);
  const float y = p.getPositionY();
  p.update(dt_);
  EXPECT_NEAR(p.getNextPosition().y, y - 70.0f * hf_ * r_, 1e-3f);
}

// The guest forms' float rows. KIRBY and RYU hold a slow descent and SONIC a
// level dash; those speeds are set, not scaled by r. MARIO's second jump
// keeps falling under gravity while it runs faster.
TEST_P(PlayerMotionTest, FloatRows) {
  struct Row {
    Character form;
    float vyAfter;  // after one step, from the speed the float start left
    float vxTimesSpeed;
  };
  const float g = 1.5f * hf_;
  const float jf = 42.0f * hf_;
  const Row rows[] = {
      {Character::NORMAL, -5.0f * hf_ - g * r_, 1.0f},
      {Character::MARIO, 0.75f * jf - g * r_, 1.7f},
      {Character::KIRBY, -2.0f * g, 1.0f},
      {Character::SONIC, 0.0f, 4.0f},
      {Character::RYU, -2.0f * g, 1.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.form));
    player_->reset();
    Player& p = *player_;
    p.setMaxSpeed(8.0f);
    p.setCharacter(row.form);
    airborne(-5.0f * hf_);
    p.setFloating(true);
    EXPECT_TRUE(p.getFloating());
    p.update(dt_);
    EXPECT_NEAR(p.getVector().y, row.vyAfter, 1e-4f);
    EXPECT_NEAR(p.getVector().x, row.vxTimesSpeed * p.getCurrentSpeed(), 1e-4f);
    p.update(dt_);  // the held speeds do not drift
    if (row.form == Character::KIRBY || row.form == Character::RYU ||
        row.form == Character::SONIC) {
      EXPECT_NEAR(p.getVector().y, row.vyAfter, 1e-4f);
    }
  }
}

// A float ends after maxFloating real seconds at any frame rate, and only one
// float is allowed per airtime; standing on a roof allows the next one.
TEST_P(PlayerMotionTest, FloatTimerAndOneFloatPerAirtime) {
  Player& p = *player_;
  p.setCharacter(Character::SONIC);
  p.setMaxFloating(1);
  airborne(0.0f);
  p.setFloating(true);
  int steps = 0;
  while (p.getFloating() && steps < 1000) {
    p.update(dt_);
    ++steps;
  }
  EXPECT_NEAR(steps * dt_, 1.0f, 2.0f * dt_);  // just over one second
  EXPECT_FLOAT_EQ(p.getFloatingTime(), 0.0f);

  p.setFloating(true);  // a second float in the same airtime
  EXPECT_FALSE(p.getFloating());

  p.setState(PlayerState::RUNNING);
  p.update(dt_);
  EXPECT_FALSE(p.getFloatUsed());
  airborne(0.0f);
  p.setFloating(true);
  EXPECT_TRUE(p.getFloating());
}

TEST_P(PlayerMotionTest, SamusSpinIsAFreshJumpAtEveryTouch) {
  Player& p = *player_;
  p.setCharacter(Character::SAMUS);
  airborne(-30.0f * hf_);
  for (int touch = 0; touch < 3; ++touch) {
    p.setFloating(true);
    EXPECT_FLOAT_EQ(p.getVector().y, 0.75f * 42.0f * hf_);
    EXPECT_FALSE(p.getFloating());
    EXPECT_FALSE(p.getFloatUsed());
    EXPECT_TRUE(p.getSamuseando());
    p.update(dt_);
  }
}

// Acceleration grows the speed by 0.05 × hf × r up to the limit and never
// past it; a lowered limit applies on the next step.
TEST_P(PlayerMotionTest, AccelerationAndLoweredLimits) {
  Player& p = *player_;
  const float start = 8.0f * hf_;
  p.setMaxSpeed(start + 0.12f * hf_);
  p.update(dt_);
  EXPECT_NEAR(p.getCurrentSpeed(), start + 0.05f * hf_ * r_, 1e-5f);
  EXPECT_FLOAT_EQ(p.getVector().x, p.getCurrentSpeed());
  for (int i = 0; i < 5; ++i) p.update(dt_);
  EXPECT_FLOAT_EQ(p.getCurrentSpeed(), start + 0.12f * hf_);  // stops on the limit

  p.setMaxSpeed(5.0f * hf_);
  p.update(dt_);
  EXPECT_FLOAT_EQ(p.getCurrentSpeed(), 5.0f * hf_);

  // A reset runs at 8 points whatever the screen; the level's limit brings
  // it down at the next step.
  p.reset();
  EXPECT_FLOAT_EQ(p.getCurrentSpeed(), 8.0f);
  EXPECT_FLOAT_EQ(p.getMaxSpeed(), 8.0f);
  p.setMaxSpeed(10.0f * hf_);
  p.update(dt_);
  EXPECT_FLOAT_EQ(p.getCurrentSpeed(), hf_ < 0.8f ? 10.0f * hf_ : 8.0f + 0.05f * hf_ * r_);
}

TEST_P(PlayerMotionTest, CrashedRunnerFallsAndDriftsBack) {
  Player& p = *player_;
  p.setState(PlayerState::CRASHED);
  const float x = p.getPositionX();
  p.update(dt_);
  EXPECT_FLOAT_EQ(p.getVector().x, -p.getCurrentSpeed());
  EXPECT_NEAR(p.getPositionX(), x - p.getCurrentSpeed() * r_, 1e-3f);
  EXPECT_NEAR(p.getVector().y, -1.5f * hf_ * r_, 1e-5f);

  // A touch still held from before the crash neither lifts nor revives it.
  p.setJumping(true);
  p.update(dt_);
  EXPECT_EQ(p.getState(), PlayerState::CRASHED);
  EXPECT_NEAR(p.getVector().y, -2 * 1.5f * hf_ * r_, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Motions, PlayerMotionTest, ::testing::ValuesIn(kMotions),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// --- The stomp bounce, the dead zone, reset and the plain form's effects,
// on one screen.

class PlayerTest : public game::testing::GameTest {
 protected:
  PlayerTest() : GameTest(Size(2732, 1536)) {}

  void SetUp() override {
    GameTest::SetUp();
    player_ = Player::create();
    ASSERT_TRUE(player_);
    scene_->addChild(player_);
  }

  engine::Ptr<Player> player_;
};

TEST_F(PlayerTest, StompBounceIsAtLeastTheMinimumAndMirrorsFastFalls) {
  Player& p = *player_;
  struct Case {
    float vy, bounce;
  } cases[] = {{-60.0f, 60.0f}, {-20.0f, 48.3f}, {-48.3f, 48.3f}, {5.0f, 48.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vy);
    p.setCharacter(Character::MARIO);
    p.setState(PlayerState::AIRBORNE);
    p.setFloating(true);
    p.setVector(Vec2(7.0f, c.vy));
    p.aplicarSalto();
    EXPECT_NEAR(p.getVector().y, c.bounce, 1e-4f);
    EXPECT_FLOAT_EQ(p.getVector().x, 7.0f);
    EXPECT_FALSE(p.getFloating());
    EXPECT_FALSE(p.getFloatUsed());
  }
}

TEST_F(PlayerTest, DeadZoneZeroesTinySpeeds) {
  Player& p = *player_;
  p.setMaxSpeed(0.09f);  // 0.09² < 0.01
  p.setState(PlayerState::AIRBORNE);
  p.setVector(Vec2(0.0f, 1.55f));  // 1.55 - 1.5 = 0.05
  p.update(1.0f / 60.0f);
  EXPECT_EQ(p.getVector().x, 0.0f);
  EXPECT_EQ(p.getVector().y, 0.0f);
  EXPECT_FLOAT_EQ(p.getCurrentSpeed(), 0.09f);
}

TEST_F(PlayerTest, ResetRestoresTheStartOfARun) {
  Player& p = *player_;
  p.setState(PlayerState::CRASHED);
  p.setCharacter(Character::KIRBY);
  p.setMaxFloating(10);
  p.setJumping(true);
  p.setSamuseando(true);
  p.setOverEnd(true);
  p.setColisionable(false);
  p.setCombo(3);
  p.setComboUsed(4);
  p.setRotation(30.0f);
  p.setOpacity(90);
  p.setVector(Vec2(5.0f, -9.0f));

  p.reset();
  EXPECT_EQ(p.getState(), PlayerState::RUNNING);
  EXPECT_EQ(p.getCharacter(), Character::NORMAL);
  EXPECT_EQ(p.getMaxFloating(), 10);  // kept
  EXPECT_FALSE(p.getJumping());
  EXPECT_FALSE(p.getSamuseando());
  EXPECT_FALSE(p.getOverEnd());
  EXPECT_TRUE(p.getColisionable());
  EXPECT_TRUE(p.getActualizarPuntaje());
  EXPECT_EQ(p.getCombo(), 0);
  EXPECT_EQ(p.getComboUsed(), 0);
  EXPECT_EQ(p.getRotation(), 0.0f);
  EXPECT_EQ(p.getOpacity(), 255);
  EXPECT_EQ(p.getVector(), Vec2(0.0f, 0.0f));
  EXPECT_FLOAT_EQ(p.getNextPosition().y, 0.58f * 1536.0f);
  EXPECT_FLOAT_EQ(p.getPositionX(), 546.4f);
  EXPECT_FLOAT_EQ(p.getPositionY(), 0.58f * 1536.0f);
  EXPECT_NE(p.getActionByTag(Player::kAnimationTag), nullptr);
}

// The blink survives the plain form's picture changes and ends collidable
// and opaque; the hit pause freezes the runner under the puff.
TEST_F(PlayerTest, BlinkAndHitPause) {
  Player& p = *player_;
  p.setColisionable(false);
  p.flashPlayer();
  step(15);  // 0.25 s: fading towards 110
  EXPECT_LT(p.getOpacity(), 255);
  p.playNormal(2);
  p.charNormal(1);
  EXPECT_TRUE(p.getColisionable());  // charNormal makes it collidable at once
  p.setColisionable(false);
  step(60 * 2);
  EXPECT_TRUE(p.getColisionable());
  EXPECT_EQ(p.getOpacity(), 255);

  p.hitPausePlayer(true);
  EXPECT_TRUE(p.isPaused());
  EXPECT_TRUE(p.getPuff()->isVisible());
  EXPECT_EQ(p.getPuff()->getPosition(), Vec2(p.getWidth(), p.getHeight() * 0.5f));
  p.hitPausePlayer(false);
  EXPECT_FALSE(p.isPaused());
  EXPECT_FALSE(p.getPuff()->isVisible());
}

}  // namespace
