// Points, combos and the best score: stomps and coins scored at the runner's
// multiplier, the combo display and its 1.75 s after the landing, the score
// texts, and "BestScore1" written whenever the score beats it. Kills, coins
// and power-ups come from the real enemy manager and terrain.

#include <string>

#include "enemies/enemy.h"
#include "enemies/enemy_manager.h"
#include "engine/scene/label.h"
#include "engine/services/settings.h"
#include "game/game_layer_fixture.h"
#include "terrain/block.h"
#include "terrain/coin.h"
#include "terrain/power_up.h"

namespace {

using game::testing::GameLayerTest;

class GameScoreTest : public GameLayerTest {
 protected:
  void beforeScene() override {
    engine::Settings::getInstance()->setIntegerForKey("BestScore1", 500);
  }

  EnemyManager* enemies() const { return layer_->getEnemyManager(); }
  Terrain* terrain() const { return layer_->getTerrain(); }

  // Play with the world standing still: the runner keeps to the start roof
  // (a top speed of 0 takes effect on the next step).
  void playStandingStill() {
    stepUntilPlaying();
    player()->setMaxSpeed(0.0f);
    step();
    ASSERT_EQ(player()->getVector().x, 0.0f);
    ASSERT_EQ(player()->getState(), PlayerState::RUNNING);
  }

  // A real jump (the tap clears `landed`), released at once.
  void tapJump() {
    touchDown();
    touchUp();
  }

  // A pool enemy, live, floating three runner heights above the runner's
  // feet, its centre on the runner's x.
  Enemy* enemyOverRunner() {
    enemies()->deployEnemy(terrain());
    Enemy* enemy = enemies()->getActiveEnemies().back();
    const float feet = static_cast<float>(player()->bottom());
    enemy->setPosition(player()->getPositionX() - enemies()->getPositionX(),
                       feet + 3.0f * player()->getHeight());
    return enemy;
  }

  // Puts the runner a few points above the enemy's top, falling onto it.
  void dropOnto(const Enemy* enemy) {
    const float top = static_cast<float>(enemy->top()) + enemies()->getPositionY();
    player()->setPosition(player()->getPositionX(), top + player()->getHeight() + 4.0f);
    player()->setNextPosition(player()->getPosition());
    player()->setVector(engine::Vec2(player()->getVector().x, -10.0f));
    player()->setState(PlayerState::AIRBORNE);
  }

  // A stomp on a fresh enemy in the next frame.
  void stomp() {
    dropOnto(enemyOverRunner());
    step();
  }

  void stepUntilLanded() {
    for (int i = 0; i < 600 && player()->getState() != PlayerState::RUNNING; ++i) step();
    ASSERT_EQ(player()->getState(), PlayerState::RUNNING);
  }

  // A coin of the terrain's pool, placed in play over the runner.
  void coinOnRunner() {
    Block* building = nullptr;
    for (Block* block : terrain()->getBlocks()) {
      if (block->getType() != 0) building = block;
    }
    ASSERT_NE(building, nullptr);
    const size_t before = terrain()->getCoins().size();
    terrain()->setPatternsCoins(0, 0, 1, 0);  // a low row
    terrain()->positionCoins(building);
    ASSERT_GT(terrain()->getCoins().size(), before);
    Coin* coin = terrain()->getCoins().back();
    coin->setPosition(player()->getPositionX() - terrain()->getPositionX(),
                      player()->getPositionY() - 0.5f * player()->getHeight());
  }
};

TEST_F(GameScoreTest, ThreeStompsInOneJumpFromAFreshRunScore100_200And300) {
  // The first run of a new scene: the runner has been built ready to raise
  // its multiplier, as its reset leaves it.
  ASSERT_TRUE(player()->getActualizarPuntaje());
  playStandingStill();
  tapJump();

  const int expectedScore[3] = {100, 300, 600};
  const char* expectedLabel[3] = {"+100", "+200", "+300"};
  for (int kill = 0; kill < 3; ++kill) {
    const int label = enemies()->getLabelIndex();
    stomp();
    EXPECT_EQ(layer_->getScore(), expectedScore[kill]) << "kill " << kill + 1;
    EXPECT_EQ(layer_->getComboUsed(), kill + 1);
    EXPECT_EQ(layer_->getCombo(), kill + 1);
    EXPECT_EQ(layer_->getPointLabels()[static_cast<size_t>(label)]->getString(),
              expectedLabel[kill]);
    EXPECT_GT(player()->getVector().y, 0.0f) << "bounced";
  }

  // 2-hit, then 3-hit, zoomed in at 0.7 W.
  engine::Label* count = layer_->getComboCountLabel();
  EXPECT_EQ(count->getString(), "3-hit");
  EXPECT_TRUE(layer_->getComboShowing());
  const engine::Vec2 shownAt = count->getPosition();
  const engine::Director* director = engine::Director::getInstance();
  EXPECT_FLOAT_EQ(shownAt.x,
                  director->getVisibleOrigin().x + 0.7f * director->getVisibleSize().width);
  step(15);
  EXPECT_NEAR(count->getScale(), 1.3f, 1e-4f);
  EXPECT_NEAR(layer_->getComboLabel()->getScale(), 1.3f, 1e-4f);

  // The landing freezes the multiplier for 1.75 s: a coin is worth 30.
  stepUntilLanded();
  EXPECT_EQ(layer_->getCombo(), 0);
  EXPECT_FALSE(player()->getActualizarPuntaje());
  EXPECT_TRUE(layer_->getComboTimerArmed());
  int score = layer_->getScore();
  coinOnRunner();
  step();
  EXPECT_EQ(layer_->getScore(), score + 30);

  // Then the labels slide away and the multiplier falls back to 0.
  step(100);
  EXPECT_TRUE(layer_->getComboShowing());
  step(6);
  EXPECT_FALSE(layer_->getComboShowing());
  EXPECT_EQ(player()->getComboUsed(), 0);
  EXPECT_TRUE(player()->getActualizarPuntaje());
  step(15);
  EXPECT_GT(count->getPositionX(), shownAt.x + 0.49f * director->getVisibleSize().width);
  score = layer_->getScore();
  coinOnRunner();
  step();
  EXPECT_EQ(layer_->getScore(), score + 10);
}

TEST_F(GameScoreTest, ASingleStompScores100ShowsNoComboAndEndsOnTheLanding) {
  playStandingStill();
  tapJump();
  stomp();
  EXPECT_EQ(layer_->getScore(), 100);
  EXPECT_FALSE(layer_->getComboShowing());
  EXPECT_EQ(layer_->getComboCountLabel()->getString(), "Combo") << "as the reset left it";
  EXPECT_EQ(player()->getComboUsed(), 1);

  stepUntilLanded();
  EXPECT_EQ(layer_->getCombo(), 0);
  EXPECT_EQ(player()->getComboUsed(), 0);
  EXPECT_TRUE(player()->getActualizarPuntaje());
  // The next jump's first kill starts from scratch.
  tapJump();
  stomp();
  EXPECT_EQ(layer_->getScore(), 200);
}

TEST_F(GameScoreTest, AStompDuringTheBonusTimeScoresAtTheFrozenMultiplier) {
  playStandingStill();
  tapJump();
  stomp();
  stomp();
  stomp();
  ASSERT_EQ(layer_->getScore(), 600);
  stepUntilLanded();
  tapJump();
  stomp();
  EXPECT_EQ(layer_->getScore(), 900) << "3 x 100, the runner's flag being false";
  EXPECT_EQ(player()->getComboUsed(), 3);
}

TEST_F(GameScoreTest, CoinsAreWorth10UntilTheMultiplierReaches2) {
  playStandingStill();
  struct Case {
    int multiplier;
    int coins;
    int points;
  };
  const Case cases[] = {{0, 1, 10}, {1, 1, 10}, {2, 1, 20}, {4, 1, 40}, {1, 2, 20}, {3, 2, 60}};
  for (const Case& c : cases) {
    player()->setComboUsed(c.multiplier);
    const int before = layer_->getScore();
    layer_->scoreCoins(c.coins);
    EXPECT_EQ(layer_->getScore() - before, c.points) << "multiplier " << c.multiplier;
  }
  // A real pickup: one coin, one label, ten points.
  player()->setComboUsed(0);
  const int before = layer_->getScore();
  coinOnRunner();
  step();
  EXPECT_EQ(layer_->getScore(), before + 10);
}

TEST_F(GameScoreTest, APowerUpTransformsAndAGuestFormSurvivesOneHit) {
  playStandingStill();
  terrain()->deployPowerUp(player());
  ASSERT_EQ(terrain()->getPowerUps().size(), 1u);
  PowerUp* powerUp = terrain()->getPowerUps().front();
  const int kind = powerUp->getType();
  powerUp->setPosition(player()->getPositionX() - terrain()->getPositionX(),
                       player()->getPositionY() - 0.5f * player()->getHeight());
  step();
  EXPECT_EQ(static_cast<int>(player()->getCharacter()), kind);
  EXPECT_FLOAT_EQ(layer_->getHitStop(), GameLayer::kHitStopSeconds);
  step();
  EXPECT_TRUE(player()->isPaused()) << "the pickup freezes the play";
  step(31);
  ASSERT_FALSE(player()->isPaused());

  // An enemy met from the side costs the form, not the run. (A resting
  // guest form neither floats nor jumps, so every form is hurt.)
  Enemy* enemy = enemyOverRunner();
  enemy->setPosition(
      static_cast<float>(player()->right()) - enemies()->getPositionX() + 0.5f * enemy->getWidth(),
      player()->getPositionY() - 0.5f * player()->getHeight());
  step();
  EXPECT_EQ(player()->getCharacter(), Character::NORMAL);
  EXPECT_FALSE(player()->getColisionable());
  EXPECT_NE(player()->getState(), PlayerState::CRASHED);
  EXPECT_FLOAT_EQ(layer_->getHitStop(), GameLayer::kHitStopSeconds);
  EXPECT_EQ(layer_->getScore(), 0);
  step(40);
  EXPECT_TRUE(layer_->getRunning());
  EXPECT_EQ(layer_->getState(), GameState::PLAYING);
}

TEST_F(GameScoreTest, ScoreTextsHaveSixDigitsAtLeast) {
  struct Case {
    int value;
    const char* text;
  };
  const Case cases[] = {
      {0, "000000"},      {7, "000007"},        {9, "000009"},       {10, "000010"},
      {42, "000042"},     {99, "000099"},       {100, "000100"},     {300, "000300"},
      {999, "000999"},    {1000, "001000"},     {2500, "002500"},    {9999, "009999"},
      {10000, "010000"},  {12000, "012000"},    {99999, "099999"},   {100000, "100000"},
      {999999, "999999"}, {1000000, "1000000"}, {1234567, "1234567"}};
  for (const Case& c : cases) {
    char text[100];
    GameLayer::formatScore(c.value, text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

TEST_F(GameScoreTest, TheBestScoreIsWrittenOnEveryFrameTheScoreBeatsIt) {
  stepUntilPlaying();
  engine::Settings* settings = engine::Settings::getInstance();
  EXPECT_EQ(layer_->getBestLabel()->getString(), "000500");

  layer_->setScore(400);
  step();
  EXPECT_EQ(layer_->getScoreLabel()->getString(), "000400");
  EXPECT_EQ(settings->getIntegerForKey("BestScore1"), 500) << "not beaten";
  for (int score : {501, 650, 999999, 1000000}) {
    layer_->setScore(score);
    step();
    EXPECT_EQ(settings->getIntegerForKey("BestScore1"), score);
    EXPECT_EQ(layer_->getBestScore(), score);
  }
  // During play a best above 999999 is printed in full, on both labels.
  EXPECT_EQ(layer_->getScoreLabel()->getString(), "1000000");
  EXPECT_EQ(layer_->getBestLabel()->getString(), "1000000");
  EXPECT_EQ(layer_->getFinalBestLabel()->getString(), "1000000");

  // A reset reads it back and clamps the text alone.
  layer_->goToReset(nullptr);
  EXPECT_EQ(layer_->getBestScore(), 1000000);
  EXPECT_EQ(layer_->getBestLabel()->getString(), "999999");
  EXPECT_EQ(layer_->getFinalBestLabel()->getString(), "999999");
  EXPECT_EQ(layer_->getScoreLabel()->getString(), "000000");
}

TEST_F(GameScoreTest, TheDisplayStandsStillWhileTheRunnerDoesNotMoveForward) {
  playStandingStill();
  layer_->setScore(1234);
  step(3);
  EXPECT_EQ(layer_->getScoreLabel()->getString(), "000000");
  EXPECT_EQ(engine::Settings::getInstance()->getIntegerForKey("BestScore1"), 500);
}

// Points taken while the runner is not moving forward (a wall's knock-back in
// the frame of the crash) are not shown at once, but the run's end shows them
// and keeps them in the best score.
TEST_F(GameScoreTest, TheRunsLastPointsReachTheBestScoreWhenItEnds) {
  playStandingStill();
  layer_->setScore(1234);
  step();
  ASSERT_EQ(engine::Settings::getInstance()->getIntegerForKey("BestScore1"), 500);
  player()->setPositionY(-10.0f * player()->getHeight());  // off the screen: the run ends
  step();
  ASSERT_EQ(layer_->getState(), GameState::GAME_OVER);
  EXPECT_EQ(engine::Settings::getInstance()->getIntegerForKey("BestScore1"), 1234);
  EXPECT_EQ(layer_->getBestScore(), 1234);
  EXPECT_EQ(layer_->getFinalScoreLabel()->getString(), "001234");
  EXPECT_EQ(layer_->getFinalBestLabel()->getString(), "001234");
}

}  // namespace
