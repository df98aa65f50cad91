// Input: a tap jumps only in play, outside a hit-stop and a pause; a tap in
// the air floats the guest forms only; shakes are counted and forgotten after
// a second of quiet play.

#include <algorithm>

#include "engine/assets/sprite_frame_cache.h"
#include "engine/scene/label.h"
#include "game/game_layer_fixture.h"

namespace {

using game::testing::GameLayerTest;

class GameInputTest : public GameLayerTest {
 protected:
  // Plays on until the runner stands on a roof.
  void stepUntilRunning() {
    for (int i = 0; i < 120 && player()->getState() != PlayerState::RUNNING; ++i) step();
    ASSERT_EQ(player()->getState(), PlayerState::RUNNING);
  }

  // Keeps the run frozen in a hit-stop for `seconds`, so that time passes
  // in play while the runner stands still.
  void freeze(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      layer_->startHitStop();
      step();
    }
  }

  // One accelerometer sample that differs from the last by 0.5 g on x.
  void shake() {
    shakeX_ = shakeX_ == 0.0 ? 0.5 : 0.0;
    backend_.accelerate(shakeX_, 0.0, 0.0);
  }

  double shakeX_ = 0.0;
};

TEST_F(GameInputTest, ATapJumpsOnlyInPlayOutsideHitStopAndPause) {
  // Counting down: nothing, and a touch-up leaves the jumping flag alone.
  touchDown();
  EXPECT_FALSE(player()->getJumping());
  EXPECT_TRUE(layer_->getLanded());
  player()->setJumping(true);
  touchUp();
  EXPECT_TRUE(player()->getJumping());
  player()->setJumping(false);
  EXPECT_EQ(audio().countPlays("Sounds/jump.wav"), 0);

  stepUntilPlaying();
  stepUntilRunning();

  // In a hit-stop, and while paused: nothing, and the touch is still taken.
  layer_->startHitStop();
  EXPECT_TRUE(layer_->onTouchBegan(nullptr));
  EXPECT_FALSE(player()->getJumping());
  player()->setJumping(true);
  touchUp();
  EXPECT_TRUE(player()->getJumping()) << "a touch-up in a hit-stop is ignored";
  player()->setJumping(false);
  step(31);  // the hit-stop runs out
  ASSERT_EQ(layer_->getHitStop(), 0.0f);
  stepUntilRunning();

  layer_->pauseGame(nullptr, true);
  EXPECT_TRUE(layer_->onTouchBegan(nullptr));
  EXPECT_FALSE(player()->getJumping());
  layer_->pauseGame(nullptr, false);
  EXPECT_EQ(audio().countPlays("Sounds/jump.wav"), 0);

  // In play on a roof: the jump. A touch-up before the next frame leaves the
  // impulse on for that frame's step; the next touch-up ends it at once.
  touchDown();
  EXPECT_TRUE(player()->getJumping());
  EXPECT_FALSE(layer_->getLanded());
  EXPECT_EQ(audio().countPlays("Sounds/jump.wav"), 1);
  touchUp();
  EXPECT_TRUE(player()->getJumping());
  step();
  EXPECT_FALSE(player()->getJumping());
  EXPECT_EQ(player()->getState(), PlayerState::AIRBORNE);
  stepUntilRunning();
  touchDown();
  step();
  touchUp();
  EXPECT_FALSE(player()->getJumping());
}

// A tap whose touch-down and touch-up both come between two frames jumps as
// a touch held through one step does (the shortest jump), at 60 and at 30
// frames per second; a touch held longer jumps higher.
TEST_F(GameInputTest, AQuickTapBetweenTwoFramesGivesTheShortestJump) {
  stepUntilPlaying();
  player()->setMaxSpeed(0.0f);  // the runner stays on the start roof
  step();
  for (const double dt : {1.0 / 60.0, 1.0 / 30.0}) {
    SCOPED_TRACE(dt);
    // The height of a jump whose touch is held through `steps` frames.
    auto rise = [&](int steps) {
      stepUntilRunning();
      const float roof = player()->getPositionY();
      touchDown();
      step(steps, dt);
      touchUp();
      float top = roof;
      for (int i = 0; i < 200; ++i) {
        step(1, dt);
        top = std::max(top, player()->getPositionY());
        if (player()->getState() == PlayerState::RUNNING) break;
      }
      EXPECT_EQ(player()->getState(), PlayerState::RUNNING) << "back on the roof";
      return top - roof;
    };
    const float tap = rise(0);
    EXPECT_GT(tap, 0.0f);
    EXPECT_EQ(tap, rise(1));
    EXPECT_GT(rise(4), tap);
  }
}

TEST_F(GameInputTest, ATapInTheAirFloatsGuestFormsOnly) {
  stepUntilPlaying();
  stepUntilRunning();
  touchDown();
  step(3);
  ASSERT_EQ(player()->getState(), PlayerState::AIRBORNE);

  touchUp();
  touchDown();
  EXPECT_FALSE(player()->getFloating()) << "the plain runner cannot float";
  EXPECT_EQ(audio().countPlays("Sounds/jump.wav"), 1);
  touchUp();

  player()->setCharacter(Character::KIRBY);
  touchDown();
  EXPECT_TRUE(player()->getFloating());
  touchUp();
  touchDown();
  EXPECT_FALSE(player()->getFloating());
  touchUp();
  touchDown();
  EXPECT_FALSE(player()->getFloating()) << "one float per airtime";
}

TEST_F(GameInputTest, EachFormJumpsWithItsOwnSoundAndPicture) {
  struct Case {
    const char* name;
    void (Player::*become)(int);
    Character form;
    const char* sound;
    const char* picture;  // the frame the jump shows first
  };
  const Case cases[] = {
      {"NORMAL", &Player::charNormal, Character::NORMAL, "Sounds/jump.wav", "NormalSalta.png"},
      {"MARIO", &Player::charMario, Character::MARIO, "Sounds/sfx_mario_jump1.wav",
       "MarioSalta1.png"},
      {"KIRBY", &Player::charKirby, Character::KIRBY, "Sounds/jump.wav", "KirbySalta.png"},
      {"SONIC", &Player::charSonic, Character::SONIC, "Sounds/sfx_sonic_jump.wav",
       "SonicSalta1.png"},
      {"RYU", &Player::charRyu, Character::RYU, "Sounds/sfx_ryu_shoryuken.wav", "RyuSalta1_1.png"},
      {"SAMUS", &Player::charSamus, Character::SAMUS, "Sounds/sfx_samus_screw.wav",
       "SamusSalta1.png"},
  };
  stepUntilPlaying();
  player()->setMaxSpeed(0.0f);  // the runner stays on the start roof
  step();
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (player()->*c.become)(2);
    stepUntilRunning();
    player()->setSamuseando(false);
    audio().clearEvents();
    touchDown();
    EXPECT_EQ(audio().countPlays(c.sound), 1);
    ASSERT_FALSE(audio().events().empty());
    EXPECT_EQ(audio().events().front().file, c.sound) << "the sound comes first";
    EXPECT_EQ(player()->getSamuseando(), c.form == Character::SAMUS);
    step();  // an animation shows its first frame once it runs
    EXPECT_TRUE(player()->isFrameDisplayed(frames->getSpriteFrameByName(c.picture)));
    touchUp();
    step(90);
  }
}

TEST_F(GameInputTest, SevenQuickShakesRepairTheSetAndAQuietSecondForgetsTheCount) {
  stepUntilPlaying();
  // The first malfunction comes 40 s after the reset; a hit-stop does not
  // delay it.
  for (int i = 0; i < 40 * 60 && layer_->getTvOk(); ++i) {
    layer_->startHitStop();
    step();
  }
  ASSERT_FALSE(layer_->getTvOk());
  ASSERT_TRUE(layer_->getShakeLabel()->isVisible());
  step(31);  // the last hit-stop runs out
  ASSERT_TRUE(player()->getVector().x > 0.0f);

  // A single violent sample counts once; six shakes are not enough.
  backend_.accelerate(1.0, 1.0, 1.0);
  backend_.accelerate(0.0, 0.0, 0.0);
  EXPECT_EQ(layer_->getShakeCount(), 2);
  for (int i = 0; i < 4; ++i) shake();
  EXPECT_EQ(layer_->getShakeCount(), 6);
  EXPECT_FALSE(layer_->getTvOk());

  // A second of play without shakes forgets them (counted by the frames).
  step(59);
  EXPECT_EQ(layer_->getShakeCount(), 6);
  step(2);
  EXPECT_EQ(layer_->getShakeCount(), 0);

  for (int i = 0; i < 6; ++i) shake();
  EXPECT_FALSE(layer_->getTvOk());
  shake();
  EXPECT_TRUE(layer_->getTvOk());
  EXPECT_FALSE(layer_->getShakeLabel()->isVisible());
  EXPECT_EQ(layer_->getShakeLabel()->getNumberOfRunningActions(), 0u);
}

TEST_F(GameInputTest, TheShakeCountStandsStillWhilePausedAndInAHitStop) {
  stepUntilPlaying();
  for (int i = 0; i < 3; ++i) shake();
  layer_->pauseGame(nullptr, true);
  step(120);
  EXPECT_EQ(layer_->getShakeCount(), 3);
  layer_->pauseGame(nullptr, false);
  freeze(2.0);
  EXPECT_EQ(layer_->getShakeCount(), 3);
}

}  // namespace
