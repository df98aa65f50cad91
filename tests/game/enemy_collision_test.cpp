// The runner against the enemies: stomps, side contacts by form, attack
// kills, the plain runner's crash, the guest form's loss, the death flights,
// the points labels and the score multiplier.

#include <gtest/gtest.h>

#include <string>

#include "enemy_fixture.h"

namespace {

using engine::Vec2;

const std::string kJump = "Sounds/jump.wav";
const std::string kMarioJump = "Sounds/sfx_mario_jump1.wav";
const std::string kSonicJump = "Sounds/sfx_sonic_jump.wav";
const std::string kHitEnemy = "Sounds/hitEnemy.wav";

class EnemyCollisionTest : public game::testing::EnemyTest {
 protected:
  static constexpr float kManagerX = 40.0f;  // enemy edges are offset by it

  void SetUp() override {
    EnemyTest::SetUp();
    if (HasFatalFailure()) return;
    manager_->setPositionX(kManagerX);
    // A box with round numbers: a fifth of the height is 20 points.
    player_->setWidth(40.0f);
    player_->setHeight(100.0f);
    manager_->setPatterns(0, 0, 1, 0);  // every enemy is of type 3
  }

  // Deploys an enemy and sets its box so that, on the screen, its left edge
  // is at left and its bottom at bottom.
  Enemy* enemyAt(int left, int bottom, float width = 30.0f, float height = 20.0f) {
    manager_->deployEnemy(terrain_.get());
    Enemy* enemy = manager_->getActiveEnemies().back();
    enemy->setWidth(width);
    enemy->setHeight(height);
    enemy->setPosition(static_cast<float>(left) + width / 2 - kManagerX,
                       static_cast<float>(bottom) + height / 2);
    enemy->getGlasses()->setPosition(enemy->getPosition());
    return enemy;
  }

  // The runner's middle at x, its feet at feet now and at nextFeet after
  // this frame, running at its own speed unless told otherwise.
  void runner(float x, float feet, float nextFeet, float vy = -20.0f) {
    player_->setPosition(x, feet + player_->getHeight());
    player_->setNextPosition(Vec2(x, nextFeet + player_->getHeight()));
    player_->setVector(Vec2(player_->getCurrentSpeed(), vy));
    player_->setState(PlayerState::AIRBORNE);
  }

  // The game layer's part after a frame's kills: they join the chain.
  void addKills(int kills) { player_->setCombo(player_->getCombo() + kills); }

  bool dying(const Enemy* enemy) const { return enemy->getMuriendo() && !enemy->getColisionable(); }
};

TEST_F(EnemyCollisionTest, TheStompConditionAtItsBoundaries) {
  // The enemy spans x 300 to 330 on the screen, its top at 210.
  struct Case {
    const char* what;
    float x, feet, nextFeet;
    bool stomps;
  } cases[] = {
      {"comes down exactly onto the top", 315.0f, 230.0f, 210.0f, true},
      {"level with the top, predicted below it", 315.0f, 210.0f, 200.0f, true},
      {"feet already one point below the top", 325.0f, 209.0f, 200.0f, false},
      {"predicted one point above the top", 315.0f, 230.0f, 211.0f, false},
      {"front edge exactly on the enemy's left edge", 280.0f, 230.0f, 205.0f, true},
      {"front edge one point short", 279.0f, 230.0f, 205.0f, false},
      {"back edge exactly on the enemy's right edge", 350.0f, 230.0f, 205.0f, true},
      {"back edge one point past", 351.0f, 230.0f, 205.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager_->reset();
    Enemy* enemy = enemyAt(300, 190);
    ASSERT_EQ(enemy->top(), 210);
    runner(c.x, c.feet, c.nextFeet);
    EXPECT_EQ(manager_->checkCollision(player_.get()), c.stomps ? 1 : 0);
    EXPECT_EQ(dying(enemy), c.stomps);
  }
}

TEST_F(EnemyCollisionTest, AStompKillsTheEnemyAndBouncesTheRunnerOffItsTop) {
  Enemy* enemy = enemyAt(300, 90);  // top 110
  const Vec2 enemySpot = enemy->getPosition();
  runner(315.0f, 120.0f, 95.0f, -5.0f);  // slower than the bounce
  player_->setState(PlayerState::RUNNING);
  player_->setRotation(30.0f);

  EXPECT_EQ(manager_->checkCollision(player_.get()), 1);
  EXPECT_EQ(player_->getState(), PlayerState::AIRBORNE);
  EXPECT_FLOAT_EQ(player_->getNextPosition().y, 110.0f + 100.0f) << "stands on the top";
  EXPECT_FLOAT_EQ(player_->getNextPosition().x, 315.0f);
  EXPECT_FLOAT_EQ(player_->getRotation(), 0.0f);
  EXPECT_FLOAT_EQ(player_->getVector().y, 1.15f * player_->getJumpForce());
  EXPECT_EQ(played(kJump), 1);

  EXPECT_TRUE(dying(enemy));
  EXPECT_TRUE(enemy->isFrameDisplayed(frame("Enemy3Dead.png")));
  EXPECT_TRUE(enemy->getHitSprite()->isVisible());
  EXPECT_EQ(enemy->getHitSprite()->getPosition(), Vec2(15.0f, 35.0f));
  EXPECT_TRUE(enemy->getGlasses()->isVisible());

  engine::Label* label = labels_[0];
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->getString(), "+100");
  EXPECT_EQ(label->getPosition(), enemySpot) << "below 60 % of H: no view correction";
  EXPECT_EQ(manager_->getLabelIndex(), 1);
}

TEST_F(EnemyCollisionTest, TheStompFlightSpinsAndJumpsOffThenParksTheEnemy) {
  Enemy* enemy = enemyAt(300, 90);
  engine::Sprite* glasses = enemy->getGlasses();
  const Vec2 start = enemy->getPosition();
  runner(315.0f, 120.0f, 95.0f);
  ASSERT_EQ(manager_->checkCollision(player_.get()), 1);
  EXPECT_EQ(glasses->getPosition(), start) << "the glasses show at the enemy's place";
  engine::Label* label = labels_[0];
  const float labelY = label->getPositionY();

  // Half-way (0.5 s of 1 s, the end of the first of two jumps): half of the
  // way to (0, -H/2) for the enemy, to (W, -H/2) for its glasses; two quarter
  // turns take 0.9 s.
  step(30);
  EXPECT_NEAR(enemy->getPositionX(), start.x / 2, 1.0f);
  EXPECT_NEAR(enemy->getPositionY(), (start.y - 0.5f * H()) / 2, 1.0f);
  EXPECT_NEAR(glasses->getPositionX(), (start.x + W()) / 2, 1.0f);
  EXPECT_NEAR(enemy->getRotation(), 100.0f, 2.0f);
  EXPECT_NEAR(glasses->getRotation(), 100.0f, 2.0f);
  EXPECT_TRUE(enemy->getMuriendo());
  // The label rose 0.05 H while fading out, and is hidden and opaque again.
  step(1);
  EXPECT_NEAR(label->getPositionY(), labelY + 0.05f * H(), 1e-3);
  EXPECT_FALSE(label->isVisible());
  EXPECT_EQ(label->getOpacity(), 255);

  manager_->move(5.0f);  // a dying enemy is not scrolled
  step(30);
  EXPECT_FALSE(enemy->isVisible());
  EXPECT_FALSE(enemy->getMuriendo());
  EXPECT_FLOAT_EQ(enemy->getRotation(), 0.0f);
  EXPECT_EQ(enemy->getPosition(), Vec2(-2 * 30.0f, -2 * 20.0f));
  EXPECT_FALSE(glasses->isVisible());
  EXPECT_FLOAT_EQ(glasses->getRotation(), 0.0f);
  manager_->move(0.0f);
  EXPECT_TRUE(manager_->getActiveEnemies().empty()) << "the parked enemy is retired";
}

TEST_F(EnemyCollisionTest, AFloatPushingTheRunnerShortensTheDeathFlight) {
  struct Case {
    float extraSpeed;
    int framesStillFlying, framesDone;  // 1 s of flight, or 0.75 s
  } cases[] = {{0.0f, 58, 62}, {1.0f, 43, 46}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extraSpeed);
    manager_->reset();
    Enemy* enemy = enemyAt(300, 90);
    runner(315.0f, 120.0f, 95.0f);
    player_->setVector(Vec2(player_->getCurrentSpeed() + c.extraSpeed, -20.0f));
    ASSERT_EQ(manager_->checkCollision(player_.get()), 1);
    step(c.framesStillFlying);
    EXPECT_TRUE(enemy->getMuriendo());
    step(c.framesDone - c.framesStillFlying);
    EXPECT_FALSE(enemy->getMuriendo());
  }
}

TEST_F(EnemyCollisionTest, EachFormStompsWithItsOwnSoundAndSamusFallsThrough) {
  struct Case {
    Character form;
    const std::string* sound;  // null: none
    bool stopsEffectsFirst;
    bool bounces;
  } cases[] = {
      {Character::NORMAL, &kJump, false, true},     {Character::KIRBY, &kJump, false, true},
      {Character::MARIO, &kMarioJump, false, true}, {Character::SONIC, &kSonicJump, false, true},
      {Character::RYU, &kJump, true, true},         {Character::SAMUS, nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.form));
    manager_->reset();
    Enemy* enemy = enemyAt(300, 90);
    runner(315.0f, 120.0f, 95.0f, -30.0f);
    player_->setCharacter(c.form);
    audio().clearEvents();

    EXPECT_EQ(manager_->checkCollision(player_.get()), 1);
    EXPECT_TRUE(dying(enemy));
    const auto& events = audio().events();
    int effects = 0;
    for (const auto& e : events) {
      if (e.kind == engine::HeadlessAudio::Event::Kind::PLAY_EFFECT) ++effects;
    }
    EXPECT_EQ(effects, c.sound ? 1 : 0);
    if (c.sound) {
      EXPECT_EQ(played(*c.sound), 1);
    }
    EXPECT_EQ(stopAllCount(), c.stopsEffectsFirst ? 1 : 0);
    if (c.stopsEffectsFirst) {
      ASSERT_GE(events.size(), 2u);
      EXPECT_EQ(events.front().kind, engine::HeadlessAudio::Event::Kind::STOP_ALL_EFFECTS);
    }
    if (c.bounces) {
      EXPECT_FLOAT_EQ(player_->getNextPosition().y, 210.0f);
      EXPECT_GT(player_->getVector().y, 0.0f);
    } else {
      EXPECT_FLOAT_EQ(player_->getNextPosition().y, 195.0f) << "keeps falling";
      EXPECT_FLOAT_EQ(player_->getVector().y, -30.0f);
    }
    EXPECT_EQ(player_->getState(), PlayerState::AIRBORNE);
  }
}

TEST_F(EnemyCollisionTest, AStompHighUpLowersTheLabelWithTheView) {
  // After the stomp the runner's predicted y is 0.7 H: the view has shifted
  // the field down by 0.8 × 0.1 H, and so does the label.
  player_->setHeight(100.8f);  // 168 + 100.8 = 268.8 = 0.7 × 384
  Enemy* enemy = enemyAt(300, 148);
  ASSERT_EQ(enemy->top(), 168);
  runner(315.0f, 180.0f, 160.0f);
  ASSERT_EQ(manager_->checkCollision(player_.get()), 1);
  EXPECT_NEAR(manager_->getLabelOffsetY(), -0.08f * H(), 1e-3);
  EXPECT_FLOAT_EQ(labels_[0]->getPositionX(), enemy->getPositionX());
  EXPECT_NEAR(labels_[0]->getPositionY(), enemy->getPositionY() - 0.08f * H(), 1e-3);
}

TEST_F(EnemyCollisionTest, ANonCollidableOrCrashedRunnerMeetsNoEnemy) {
  struct Case {
    const char* what;
    bool colisionable;
    PlayerState state;
  } cases[] = {{"blinking", false, PlayerState::AIRBORNE}, {"crashed", true, PlayerState::CRASHED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager_->reset();
    Enemy* below = enemyAt(300, 90);
    Enemy* ahead = enemyAt(330, 100, 30.0f, 60.0f);
    runner(315.0f, 120.0f, 95.0f);
    player_->setColisionable(c.colisionable);
    player_->setState(c.state);
    EXPECT_EQ(manager_->checkCollision(player_.get()), 0);
    EXPECT_TRUE(below->getColisionable());
    EXPECT_TRUE(ahead->getColisionable());
    EXPECT_FLOAT_EQ(player_->getNextPosition().y, 195.0f);
    EXPECT_EQ(player_->getState(), c.state);
  }
}

TEST_F(EnemyCollisionTest, ThePlainRunnerIsPushedBackAndCrashesHeadOn) {
  // The enemy's left edge is at 300 and its top at 250; the runner's box is
  // 100 high, so a head-on hit needs its feet more than 20 below the top.
  struct Case {
    float feet;
    bool crashes;
  } cases[] = {{200.0f, true}, {229.0f, true}, {230.0f, false}, {245.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feet);
    manager_->reset();
    Enemy* enemy = enemyAt(300, 190, 30.0f, 60.0f);
    runner(290.0f, c.feet, c.feet, -1.0f);  // front edge at 310
    player_->setVector(Vec2(12.0f, -1.0f));
    audio().clearEvents();
    const int result = manager_->checkCollision(player_.get());
    // Pushed back in any case: its right edge on the enemy's left edge.
    EXPECT_FLOAT_EQ(player_->getPositionX(), 280.0f);
    EXPECT_FLOAT_EQ(player_->getNextPosition().x, 280.0f);
    EXPECT_FLOAT_EQ(player_->getVector().x, -6.0f);
    EXPECT_FLOAT_EQ(player_->getVector().y, -1.0f);
    EXPECT_TRUE(enemy->getColisionable()) << "the enemy is unharmed";
    if (c.crashes) {
      EXPECT_EQ(result, -3);
      EXPECT_EQ(player_->getState(), PlayerState::CRASHED);
      EXPECT_EQ(played(kHitEnemy), 1);
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(player_->getState(), PlayerState::AIRBORNE);
      EXPECT_EQ(played(kHitEnemy), 0);
    }
  }
}

TEST_F(EnemyCollisionTest, EachFormsVerdictOnASideContact) {
  enum Verdict { CRASH, LOSES_FORM, KILLS };
  struct Case {
    Character form;
    bool floating, jumping, samuseando;
    Verdict verdict;
  } cases[] = {
      {Character::NORMAL, false, false, false, CRASH},
      {Character::NORMAL, false, true, true, CRASH},
      {Character::MARIO, false, false, false, LOSES_FORM},
      {Character::MARIO, false, true, false, LOSES_FORM},
      {Character::MARIO, true, false, false, KILLS},
      {Character::KIRBY, false, false, false, LOSES_FORM},
      {Character::KIRBY, true, true, false, LOSES_FORM},
      {Character::SONIC, false, true, false, LOSES_FORM},
      {Character::SONIC, true, false, false, KILLS},
      {Character::RYU, false, false, false, LOSES_FORM},
      {Character::RYU, false, false, true, LOSES_FORM},
      {Character::RYU, true, false, false, KILLS},
      {Character::RYU, false, true, false, KILLS},
      {Character::SAMUS, false, false, false, LOSES_FORM},
      {Character::SAMUS, true, false, false, KILLS},
      {Character::SAMUS, false, true, false, KILLS},
      {Character::SAMUS, false, false, true, KILLS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "form " << static_cast<int>(c.form) << " floating " << c.floating << " jumping "
                 << c.jumping << " samuseando " << c.samuseando);
    manager_->reset();
    player_->reset();
    player_->setWidth(40.0f);
    player_->setHeight(100.0f);
    Enemy* enemy = enemyAt(300, 190, 30.0f, 60.0f);  // top 250
    const Vec2 enemySpot = enemy->getPosition();
    const int labelIndex = manager_->getLabelIndex();
    if (c.floating) {
      // Only the float start sets floating, and a SAMUS float start does not
      // keep it: float as MARIO, then take the form.
      player_->setCharacter(c.form == Character::SAMUS ? Character::MARIO : c.form);
      player_->setState(PlayerState::AIRBORNE);
      player_->setFloating(true);
      ASSERT_TRUE(player_->getFloating());
    }
    player_->setCharacter(c.form);
    player_->setJumping(c.jumping);
    player_->setSamuseando(c.samuseando);
    runner(290.0f, 200.0f, 200.0f);  // head-on, front edge at 310
    audio().clearEvents();

    const int result = manager_->checkCollision(player_.get());
    switch (c.verdict) {
      case CRASH:
        EXPECT_EQ(result, -3);
        EXPECT_EQ(player_->getState(), PlayerState::CRASHED);
        EXPECT_EQ(played(kHitEnemy), 1);
        break;
      case LOSES_FORM:
        EXPECT_EQ(result, EnemyManager::kFormLost);
        EXPECT_EQ(player_->getCharacter(), Character::NORMAL);
        EXPECT_FALSE(player_->getColisionable()) << "blinks, invulnerable";
        EXPECT_GT(player_->getNumberOfRunningActions(), 0u) << "the blink runs";
        EXPECT_FALSE(enemy->getColisionable());
        EXPECT_FALSE(enemy->getMuriendo()) << "stays on its roof, harmless";
        EXPECT_TRUE(enemy->isVisible());
        EXPECT_EQ(played(kHitEnemy), 1);
        EXPECT_FLOAT_EQ(player_->getPositionX(), 290.0f) << "a guest form is not pushed back";
        break;
      case KILLS:
        EXPECT_EQ(result, 1);
        EXPECT_EQ(player_->getCharacter(), c.form);
        EXPECT_TRUE(dying(enemy));
        EXPECT_EQ(enemy->getHitSprite()->getPosition(), Vec2(0.0f, 60.0f)) << "spark at its side";
        EXPECT_TRUE(enemy->getGlasses()->isVisible());
        EXPECT_EQ(played(kJump), 1);
        EXPECT_EQ(labels_[static_cast<size_t>(labelIndex)]->getPosition(), enemySpot);
        EXPECT_TRUE(labels_[static_cast<size_t>(labelIndex)]->isVisible());
        EXPECT_EQ(player_->getState(), PlayerState::AIRBORNE) << "no stomp, no state change";
        break;
    }
  }
}

TEST_F(EnemyCollisionTest, AnAttackKillFliesOffToTheUpperRight) {
  player_->setCharacter(Character::RYU);
  player_->setJumping(true);
  Enemy* enemy = enemyAt(300, 190, 30.0f, 60.0f);
  engine::Sprite* glasses = enemy->getGlasses();
  runner(290.0f, 200.0f, 200.0f);
  const Vec2 start = enemy->getPosition();
  const Vec2 glassesStart = glasses->getPosition();
  ASSERT_EQ(manager_->checkCollision(player_.get()), 1);
  step(30);  // half of the 1 s flight; a quarter turn back every 0.15 s
  EXPECT_NEAR(enemy->getPositionX(), (start.x + 1.5f * W()) / 2, 1.0f);
  EXPECT_NEAR(enemy->getPositionY(), (start.y + 1.5f * H()) / 2, 1.0f);
  EXPECT_NEAR(glasses->getPositionX(), (glassesStart.x + 1.5f * W()) / 2, 1.0f);
  EXPECT_NEAR(glasses->getPositionY(), (glassesStart.y + 0.75f * H()) / 2, 1.0f);
  EXPECT_NEAR(enemy->getRotation(), -300.0f, 4.0f);
  step(31);
  EXPECT_FALSE(enemy->isVisible());
  EXPECT_EQ(enemy->getPosition(), Vec2(-60.0f, -120.0f));
}

TEST_F(EnemyCollisionTest, TheStompPassComesBeforeTheSidePass) {
  // Enemy A (older) under the runner, enemy B (newer) meeting its front, both
  // of type 3. The runner's box spans x 295-335, feet 230 now, 200 predicted.
  struct Case {
    const char* what;
    Character form;
    bool jumping, samuseando;
    int bBottom;  // B is 60 high
    int result;
    bool bDying;
  } cases[] = {
      {"plain runner head-on into B: crash, A not counted", Character::NORMAL, false, false, 200,
       -3, false},
      {"plain runner grazing B's top: the stomp counts", Character::NORMAL, false, false, 190, 1,
       false},
      {"MARIO, its float ended by the bounce: loses its form", Character::MARIO, false, false, 200,
       EnemyManager::kFormLost, false},
      {"RYU rising: two kills", Character::RYU, true, false, 200, 2, true},
      {"SAMUS spinning: two kills", Character::SAMUS, false, true, 200, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager_->reset();
    player_->reset();
    player_->setWidth(40.0f);
    player_->setHeight(100.0f);
    Enemy* a = enemyAt(300, 190);                      // top 210
    Enemy* b = enemyAt(320, c.bBottom, 30.0f, 60.0f);  // left edge 320
    runner(315.0f, 230.0f, 200.0f);
    player_->setState(PlayerState::RUNNING);
    if (c.form == Character::MARIO) {
      player_->setCharacter(Character::MARIO);
      player_->setState(PlayerState::AIRBORNE);
      player_->setFloating(true);
      ASSERT_TRUE(player_->getFloating());
      runner(315.0f, 230.0f, 200.0f);
    }
    player_->setCharacter(c.form);
    player_->setJumping(c.jumping);
    player_->setSamuseando(c.samuseando);

    EXPECT_EQ(manager_->checkCollision(player_.get()), c.result);
    EXPECT_TRUE(dying(a)) << "A is stomped whatever follows";
    EXPECT_EQ(dying(b), c.bDying);
    if (c.result > 0) {
      EXPECT_EQ(player_->getState(), PlayerState::AIRBORNE);
    }
    if (c.result == -3) {
      EXPECT_EQ(player_->getState(), PlayerState::CRASHED);
    }
  }
}

TEST_F(EnemyCollisionTest, OnlyTheOldestOfTwoStompableEnemiesIsStomped) {
  Enemy* older = enemyAt(300, 190);
  Enemy* newer = enemyAt(310, 185);  // also under the runner, lower
  runner(315.0f, 230.0f, 180.0f);
  EXPECT_EQ(manager_->checkCollision(player_.get()), 1);
  EXPECT_TRUE(dying(older));
  EXPECT_TRUE(newer->getColisionable());
}

TEST_F(EnemyCollisionTest, ThreeStompsInOneJumpScore100Then200Then300) {
  // A runner just made, as in the first run of a new game scene: no chain,
  // and the multiplier may grow from the first kill.
  ASSERT_EQ(player_->getCombo(), 0);
  ASSERT_EQ(player_->getComboUsed(), 0);
  ASSERT_TRUE(player_->getActualizarPuntaje());
  const char* expected[] = {"+100", "+200", "+300"};
  for (int kill = 0; kill < 3; ++kill) {
    SCOPED_TRACE(kill);
    enemyAt(300 + 100 * kill, 90);
    runner(315.0f + 100.0f * kill, 120.0f, 95.0f);
    const int n = manager_->checkCollision(player_.get());
    ASSERT_EQ(n, 1);
    EXPECT_EQ(labels_[static_cast<size_t>(kill)]->getString(), expected[kill]);
    EXPECT_EQ(player_->getComboUsed(), kill + 1);
    addKills(n);
  }
  // The game layer has frozen the multiplier after the combo: it stays.
  player_->setActualizarPuntaje(false);
  player_->setCombo(0);
  player_->setComboUsed(4);
  for (int kill = 3; kill < 5; ++kill) {
    enemyAt(300, 90);
    runner(315.0f, 120.0f, 95.0f);
    ASSERT_EQ(manager_->checkCollision(player_.get()), 1);
    EXPECT_EQ(labels_[static_cast<size_t>(kill)]->getString(), "+400");
    EXPECT_EQ(player_->getComboUsed(), 4);
    manager_->move(0.0f);
  }
}

TEST_F(EnemyCollisionTest, TheMultiplierRules) {
  struct Case {
    int combo;
    bool grows;
    int comboUsed;
    const char* text;
    int comboUsedAfter;
  } cases[] = {
      {0, true, 0, "+100", 1},  {1, true, 1, "+200", 2},  {2, true, 2, "+300", 3},
      {1, false, 0, "+200", 2},  // the second kill of a chain always doubles
      {1, true, 5, "+200", 2},  {0, false, 4, "+400", 4}, {3, false, 1, "+100", 1},
      {0, false, 0, "+100", 0}, {5, true, 5, "+600", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.combo << " " << c.grows << " " << c.comboUsed);
    manager_->reset();
    enemyAt(300, 90);
    runner(315.0f, 120.0f, 95.0f);
    player_->setCombo(c.combo);
    player_->setActualizarPuntaje(c.grows);
    player_->setComboUsed(c.comboUsed);
    const int labelIndex = manager_->getLabelIndex();
    ASSERT_EQ(manager_->checkCollision(player_.get()), 1);
    EXPECT_EQ(labels_[static_cast<size_t>(labelIndex)]->getString(), c.text);
    EXPECT_EQ(player_->getComboUsed(), c.comboUsedAfter);
    EXPECT_EQ(player_->getCombo(), c.combo) << "the chain count is the game layer's";
  }
}

TEST_F(EnemyCollisionTest, LabelsAreTakenInTurnAndAReusedOneKeepsItsActions) {
  for (int kill = 0; kill < 7; ++kill) {
    manager_->reset();
    enemyAt(300, 90);
    runner(315.0f, 120.0f, 95.0f);
    ASSERT_EQ(manager_->checkCollision(player_.get()), 1);
    EXPECT_TRUE(labels_[static_cast<size_t>(kill % 6)]->isVisible());
    EXPECT_EQ(manager_->getLabelIndex(), (kill + 1) % 6);
  }
  // The seventh kill came within the first label's 0.5 s: it runs its new
  // rise and fade on top of the old ones.
  EXPECT_EQ(labels_[0]->getNumberOfRunningActions(), 4u);
}

}  // namespace
