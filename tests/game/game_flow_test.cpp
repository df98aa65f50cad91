// The run's flow: the countdown, the crash that ends only a PLAYING run, the
// game-over panel, Replay, Restart during "GO!", and the hit-stop.

#include <cmath>
#include <string>

#include "enemies/enemy.h"
#include "enemies/enemy_manager.h"
#include "engine/actions/action_interval.h"
#include "engine/runtime/transition_fade.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "game/game_layer_fixture.h"
#include "menus/main_menu_layer.h"
#include "tv/noise_transition.h"

namespace {

using game::testing::GameLayerTest;

class GameFlowTest : public GameLayerTest {
 protected:
  // Puts the runner well below the screen, where the crash test sees it.
  void dropRunner() {
    player()->setPosition(player()->getPositionX(), -3.0f * player()->getHeight());
    player()->setNextPosition(player()->getPosition());
  }
};

TEST_F(GameFlowTest, TheCountdownShowsThreeTwoOneGoAndThenTheDisplay) {
  struct Event {
    const char* what;
    double at;  // seconds after the reset
  };
  // When each change is first seen, frame by frame at 60 frames per second.
  std::string lastText = "";
  bool shown = false, hudShown = false, playing = false;
  double seen[6] = {-1, -1, -1, -1, -1, -1};
  engine::Label* label = layer_->getCountdownLabel();
  EXPECT_EQ(label->getString(), "3");
  EXPECT_FLOAT_EQ(label->getScale(), 15.0f);
  EXPECT_EQ(label->getOpacity(), 0);
  for (int frame = 1; frame <= 6 * 60; ++frame) {
    step();
    const double t = frame / 60.0;
    if (!shown && label->getOpacity() > 0) {
      shown = true;
      seen[0] = t;
    }
    if (label->getString() != lastText) {
      lastText = label->getString();
      if (lastText == "2") seen[1] = t;
      if (lastText == "1") seen[2] = t;
      if (lastText == "GO!") seen[3] = t;
    }
    if (!playing && layer_->isGamePlay()) {
      playing = true;
      seen[4] = t;
    }
    if (!hudShown && layer_->getScoreLabel()->isVisible()) {
      hudShown = true;
      seen[5] = t;
      EXPECT_FALSE(label->isVisible());
      EXPECT_EQ(label->getOpacity(), 255);
      EXPECT_TRUE(layer_->getPauseButtonMenu()->isVisible());
      EXPECT_TRUE(layer_->getBestLabel()->isVisible());
    }
    if (!playing) {
      EXPECT_EQ(layer_->getState(), GameState::COUNTDOWN);
    }
  }
  const Event expected[6] = {{"\"3\" shown", 0.75}, {"\"2\"", 1.76},   {"\"1\"", 2.76},
                             {"\"GO!\"", 3.76},     {"PLAYING", 3.76}, {"display shown", 5.26}};
  for (int i = 0; i < 6; ++i) {
    // The scene enters one frame after the reset, and each step starts on
    // the frame after the call that runs it.
    EXPECT_NEAR(seen[i], expected[i].at, 0.06) << expected[i].what;
  }
}

TEST_F(GameFlowTest, LeavingTheScreenEndsAPlayingRunOnly) {
  // Counting down: a runner below the screen ends nothing.
  step(30);
  dropRunner();
  step(10);
  EXPECT_EQ(layer_->getState(), GameState::COUNTDOWN);
  EXPECT_TRUE(layer_->getRunning());

  // The frame that says "GO!" sees it and ends the run.
  for (int i = 0; i < 600 && layer_->getState() == GameState::COUNTDOWN; ++i) step();
  EXPECT_EQ(layer_->getState(), GameState::GAME_OVER);
  EXPECT_FALSE(layer_->getRunning());
  EXPECT_TRUE(layer_->getHat()->isVisible());
  EXPECT_EQ(audio().countPlays("Sounds/crashing.wav"), 1);
  EXPECT_FALSE(layer_->getPauseButtonMenu()->isVisible());
  EXPECT_FALSE(layer_->getScoreLabel()->isVisible());

  // From then on the world and the runner stand still; the hat flies on.
  const engine::Vec2 runnerAt = player()->getPosition();
  const float terrainX = layer_->getTerrain()->getPositionX();
  const engine::Vec2 hatAt = layer_->getHat()->getPosition();
  step(60);
  EXPECT_EQ(player()->getPosition(), runnerAt);
  EXPECT_EQ(layer_->getTerrain()->getPositionX(), terrainX);
  EXPECT_NE(layer_->getHat()->getPosition(), hatAt);
  EXPECT_EQ(audio().countPlays("Sounds/crashing.wav"), 1);

  // The panel comes once the timer exceeds 2 s: around the 120th frame after
  // the crash, give or take the float sum of the frame times.
  step(58);
  EXPECT_FALSE(layer_->getGameOverMenu()->isVisible());
  step(3);
  EXPECT_TRUE(layer_->getGameOverMenu()->isVisible());
  EXPECT_TRUE(layer_->getGameOverBackground()->isVisible());
  EXPECT_TRUE(layer_->getFinalScoreLabel()->isVisible());
  EXPECT_TRUE(layer_->getHat()->isVisible()) << "hidden again only by the next reset";

  // Replay: a new countdown in the same scene.
  layer_->setScore(1234);
  layer_->goToReset(nullptr);
  EXPECT_EQ(layer_->getState(), GameState::COUNTDOWN);
  EXPECT_TRUE(layer_->getRunning());
  EXPECT_EQ(layer_->getScoreLabel()->getString(), "000000");
  EXPECT_FALSE(layer_->getGameOverMenu()->isVisible());
  EXPECT_FALSE(layer_->getHat()->isVisible());
  EXPECT_EQ(player()->getState(), PlayerState::RUNNING);
  EXPECT_EQ(audio().countPlays("Sounds/sfx_button.wav"), 1);
}

TEST_F(GameFlowTest, RestartDuringGoStartsACountdownTheOldOneCannotHide) {
  stepUntilPlaying();
  step(10);
  ASSERT_EQ(layer_->getCountdownLabel()->getString(), "GO!");

  // Paused during "GO!" (the PAUSE button is not up yet, as when the app
  // goes to the background): the countdown label runs on and the display
  // appears under the pause menu.
  layer_->pauseGame(nullptr, true);
  step(90);
  EXPECT_TRUE(layer_->getPauseMenu()->isVisible());
  EXPECT_TRUE(layer_->getPauseShade()->isVisible());
  EXPECT_TRUE(layer_->getScoreLabel()->isVisible());
  EXPECT_TRUE(layer_->getPauseButtonMenu()->isVisible());

  // Paused again during the next "GO!", then Restart.
  layer_->pauseGame(nullptr, false);
  layer_->goToReset(nullptr);
  stepUntilPlaying();
  step(10);
  layer_->pauseGame(nullptr, true);
  layer_->goToReset(nullptr);
  EXPECT_FALSE(layer_->getPaused());
  EXPECT_FALSE(layer_->getPauseMenu()->isVisible());

  // The old "GO!" would have ended 1.5 s after it began; the new countdown
  // is still up then, with the display hidden.
  step(120);
  EXPECT_EQ(layer_->getState(), GameState::COUNTDOWN);
  EXPECT_TRUE(layer_->getCountdownLabel()->isVisible());
  EXPECT_FALSE(layer_->getScoreLabel()->isVisible());
  EXPECT_FALSE(layer_->getPauseButtonMenu()->isVisible());
  stepUntilPlaying();
  EXPECT_TRUE(layer_->getCountdownLabel()->isVisible());
}

TEST_F(GameFlowTest, AHitStopOfFrameTimesThatAddUpToExactlyHalfASecondIsReleased) {
  stepUntilPlaying();
  step(5);
  const double dt = 1.0 / 32.0;  // 16 frames make exactly 0.5 s
  layer_->startHitStop();
  step(1, dt);
  EXPECT_TRUE(player()->isPaused());
  EXPECT_TRUE(player()->getPuff()->isVisible());
  const float enemyTimer = layer_->getEnemyTimer();
  const float powerUpTimer = layer_->getPowerUpTimer();
  const float terrainX = layer_->getTerrain()->getPositionX();
  step(14, dt);
  EXPECT_TRUE(player()->isPaused());
  EXPECT_EQ(layer_->getEnemyTimer(), enemyTimer);
  EXPECT_EQ(layer_->getPowerUpTimer(), powerUpTimer);
  EXPECT_EQ(layer_->getTerrain()->getPositionX(), terrainX);

  step(1, dt);
  EXPECT_EQ(layer_->getHitStop(), 0.0f);
  EXPECT_TRUE(layer_->getHitStopFresh());
  EXPECT_FALSE(player()->isPaused());
  EXPECT_FALSE(player()->getPuff()->isVisible());
  step(1, dt);
  EXPECT_NE(layer_->getTerrain()->getPositionX(), terrainX) << "the world scrolls again";
}

TEST_F(GameFlowTest, ARestartFromAPauseDuringAHitStopEndsTheFreeze) {
  stepUntilPlaying();
  layer_->startHitStop();
  step(3);
  ASSERT_TRUE(player()->getPuff()->isVisible());
  layer_->pauseGame(nullptr, true);
  layer_->goToReset(nullptr);

  EXPECT_EQ(layer_->getHitStop(), 0.0f);
  EXPECT_TRUE(layer_->getHitStopFresh());
  EXPECT_FALSE(player()->getPuff()->isVisible());
  EXPECT_FALSE(player()->isPaused());
  // The new run moves from its first frame.
  const float x = layer_->getTerrain()->getPositionX();
  step(2);
  EXPECT_NE(layer_->getTerrain()->getPositionX(), x);
}

// Resume in the middle of a hit-stop gives back the freeze Pause found: the
// runner and the enemies stand still until the freeze runs out, at 60 and
// at 30 frames per second.
TEST_F(GameFlowTest, ResumeDuringAHitStopKeepsTheRunnerAndTheEnemiesFrozen) {
  stepUntilPlaying();
  for (const double dt : {1.0 / 60.0, 1.0 / 30.0}) {
    SCOPED_TRACE(dt);
    layer_->getEnemyManager()->deployEnemy(layer_->getTerrain());
    const std::vector<Enemy*>& enemies = layer_->getEnemyManager()->getActiveEnemies();
    ASSERT_FALSE(enemies.empty());
    step(2, dt);
    auto run = [this] {
      return dynamic_cast<engine::ActionInterval*>(player()->getActionByTag(Player::kAnimationTag));
    };
    ASSERT_NE(run(), nullptr);

    layer_->startHitStop();
    step(1, dt);  // the freeze takes hold
    const double frozenAt = run()->getElapsed();
    layer_->pauseGame(nullptr, true);
    step(5, dt);
    layer_->pauseGame(nullptr, false);
    EXPECT_TRUE(player()->isPaused());
    for (const Enemy* enemy : enemies) EXPECT_TRUE(enemy->isPaused());

    // The rest of the 0.5 s freeze: nothing of the runner moves.
    while (layer_->getHitStop() > 0.0f) {
      ASSERT_TRUE(player()->isPaused());
      ASSERT_EQ(run()->getElapsed(), frozenAt);
      step(1, dt);
    }
    EXPECT_FALSE(player()->isPaused());
    for (const Enemy* enemy : enemies) EXPECT_FALSE(enemy->isPaused());
    step(1, dt);
    EXPECT_GT(run()->getElapsed(), frozenAt) << "the runner animates again once it is over";
  }
}

// The puff of a hit-stop stands still behind the pause like the rest of the
// play, and plays on when Resume gives the freeze back.
TEST_F(GameFlowTest, PauseDuringAHitStopHoldsThePuffAndResumeLetsItPlayOn) {
  stepUntilPlaying();
  engine::Sprite* puff = player()->getPuff();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    layer_->startHitStop();
    step(2);  // the freeze takes hold, and the puff starts
    ASSERT_TRUE(puff->isVisible());
    const engine::SpriteFrame* shown = puff->getSpriteFrame();
    layer_->pauseGame(nullptr, true);
    step(15);  // a quarter of a second, half of the puff
    EXPECT_EQ(puff->getSpriteFrame(), shown) << "the puff moved behind the pause";
    layer_->pauseGame(nullptr, false);
    step(10);
    EXPECT_NE(puff->getSpriteFrame(), shown) << "the puff plays on after Resume";
    while (layer_->getHitStop() > 0.0f) step();
    EXPECT_FALSE(puff->isVisible());
    step(2);  // the second round's puff must not start paused
  }
}

TEST_F(GameFlowTest, BackToMenuPassesThroughASecondOfStatic) {
  stepUntilPlaying();
  ASSERT_TRUE(audio().isBackgroundMusicPlaying());
  layer_->pauseGame(nullptr, true);
  audio().clearEvents();
  layer_->goToMainMenu(nullptr);
  EXPECT_EQ(audio().countPlays("Sounds/sfx_button.wav"), 1);
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());

  engine::Director* director = engine::Director::getInstance();
  step();
  auto* fade = dynamic_cast<engine::TransitionFade*>(director->getRunningScene());
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->getDuration(), GameLayer::kMenuFadeSeconds);
  ASSERT_EQ(fade->getInScene()->getChildren().size(), 1u);
  auto* noise = dynamic_cast<NoiseTransition*>(fade->getInScene()->getChildren().at(0).get());
  ASSERT_NE(noise, nullptr);
  EXPECT_EQ(noise->getTarget(), NoiseTransition::kTargetMainMenu);
  EXPECT_FLOAT_EQ(noise->getDuration(), GameLayer::kMenuStaticSeconds);

  // After the static, a new main menu.
  for (int i = 0; i < 180 && director->getRunningScene()->getTag() != MainMenuLayer::kTag; ++i) {
    step();
  }
  EXPECT_EQ(director->getRunningScene()->getTag(), MainMenuLayer::kTag);
}

TEST_F(GameFlowTest, ASamusRunnerThatFliesTooHighLosesItsFormOnce) {
  stepUntilPlaying();
  player()->setMaxSpeed(0.0f);
  step();
  player()->charSamus(2);
  const float windowHeight = engine::Director::getInstance()->getWinSize().height;
  // Feet just above 3.25 window heights, still rising.
  player()->setPosition(player()->getPositionX(),
                        3.25f * windowHeight + player()->getHeight() + 30.0f);
  player()->setNextPosition(player()->getPosition());
  player()->setVector(engine::Vec2(0.0f, 5.0f));
  player()->setState(PlayerState::AIRBORNE);
  audio().clearEvents();
  step();
  EXPECT_EQ(player()->getCharacter(), Character::NORMAL);
  EXPECT_FALSE(player()->getColisionable());
  EXPECT_TRUE(player()->getOverEnd());
  EXPECT_EQ(audio().countPlays("Sounds/hitEnemy.wav"), 1);
  EXPECT_FLOAT_EQ(layer_->getHitStop(), GameLayer::kHitStopSeconds);

  // On the way down the flag is cleared once the feet are below one window
  // height; the form went only once.
  for (int i = 0; i < 600 && player()->getOverEnd(); ++i) step();
  EXPECT_FALSE(player()->getOverEnd());
  EXPECT_LT(player()->bottom(), windowHeight);
  EXPECT_EQ(audio().countPlays("Sounds/hitEnemy.wav"), 1);
}

}  // namespace
