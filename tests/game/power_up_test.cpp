// Power-ups: the pool of six, the kind never being the runner's own form
// (and no deployment when the bag offers no other), the place over the last
// block, the pickup box, the fall stop and the transformation, scrolling
// away, pause and reset.

#include "terrain/power_up.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_audio.h"
#include "engine/scene/label.h"
#include "game_fixture.h"
#include "player/player.h"
#include "terrain/block.h"
#include "terrain/patterns.h"
#include "terrain/terrain.h"

namespace {

using engine::HeadlessAudio;
using engine::Size;
using engine::Vec2;

class PowerUpTest : public game::testing::GameTest {
 protected:
  static constexpr float kTile = 64.0f;  // tile height of a 384-point window

  PowerUpTest() : GameTest(Size(683, 384)) {}

  void SetUp() override {
    GameTest::SetUp();
    terrain_ = Terrain::create();
    ASSERT_TRUE(terrain_);
    scene_->addChild(terrain_);
    player_ = Player::create();
    ASSERT_TRUE(player_);
    scene_->addChild(player_);
    audio().clearEvents();
  }

  void TearDown() override {
    // The bag is process-wide: later tests expect the default content.
    pattern_lists::_powerUpPatterns.assign(pattern_lists::powerUpPatterns.begin(),
                                           pattern_lists::powerUpPatterns.end());
    GameTest::TearDown();
  }

  HeadlessAudio& audio() { return backend_.getHeadlessAudio(); }

  // The power-up in play, or null.
  PowerUp* inPlay() const {
    const std::vector<PowerUp*>& list = terrain_->getPowerUps();
    return list.empty() ? nullptr : list.front();
  }

  // Deploys one and puts it with its centre at the runner's middle, the
  // runner standing still at (300, 250).
  PowerUp* deployOnTheRunner() {
    terrain_->deployPowerUp(player_.get());
    PowerUp* p = inPlay();
    if (!p) return nullptr;
    player_->setPosition(300.0f, 250.0f);
    player_->setNextPosition(Vec2(300.0f, 250.0f));
    const engine::Rect box = player_->getBoundingBox();
    p->setPosition(box.getMidX(), box.getMidY());
    return p;
  }

  engine::Ptr<Terrain> terrain_;
  engine::Ptr<Player> player_;
};

TEST_F(PowerUpTest, PoolOfSixHiddenWithAnAnimationPerKind) {
  const std::vector<PowerUp*>& pool = terrain_->getPowerUpPool();
  ASSERT_EQ(pool.size(), 6u);
  for (const PowerUp* p : pool) {
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->getParent(), terrain_.get());
    EXPECT_EQ(p->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_GT(p->getWidth(), 0.0f);
    EXPECT_GT(p->getHeight(), 0.0f);
  }
  EXPECT_TRUE(terrain_->getPowerUps().empty());

  // setPowerUp shows the kind's frames; an unknown kind runs nothing.
  struct Case {
    int kind;
    const char* prefix;  // of its frames, empty for none
  } cases[] = {{1, "pup_mario_"},
               {2, "pup_kirby_"},
               {3, "pup_sonic_"},
               {4, "pup_ryu_"},
               {5, "pup_samus_"},
               {0, ""},
               {6, ""}};
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    PowerUp* p = pool[0];
    p->stopAllActions();
    p->setPowerUp(c.kind);
    EXPECT_EQ(p->getType(), c.kind);
    if (*c.prefix == '\0') {
      EXPECT_EQ(p->getNumberOfRunningActions(), 0u);
      continue;
    }
    ASSERT_EQ(p->getNumberOfRunningActions(), 1u);
    step(8);  // into the second frame (0.1 s each)
    std::set<const engine::SpriteFrame*> own;
    for (int i = 1; i <= 6; ++i) {
      own.insert(frames->getSpriteFrameByName(c.prefix + std::to_string(i) + ".png"));
    }
    EXPECT_TRUE(own.count(p->getSpriteFrame()));
  }
}

TEST_F(PowerUpTest, FloatsOverTheMiddleOfTheLastBlockOfTheRow) {
  const std::vector<Block*>& row = terrain_->getBlocks();
  struct Case {
    const char* what;
    bool endsInGap;
  } cases[] = {{"a building: 1.4 tiles over its roof", false},
               {"a gap: 1.4 tiles over the roof before it", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    terrain_->reset();
    Block* last = row.back();
    Block* before = row[row.size() - 2];
    before->setupBlock(3, 3, 2);
    if (c.endsInGap) last->setupBlock(2, 0, 0);
    terrain_->distributeBlocks();
    const int index = terrain_->getPowerUpPoolIndex();
    terrain_->deployPowerUp(player_.get());
    PowerUp* p = inPlay();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, terrain_->getPowerUpPool()[static_cast<size_t>(index)]);
    EXPECT_EQ(terrain_->getPowerUpPoolIndex(), (index + 1) % 6);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(p->getPositionX(), last->getPositionX() + last->getWidth() * 0.5f);
    const float roof = (c.endsInGap ? before : last)->getPositionY();
    EXPECT_FLOAT_EQ(p->getPositionY(), roof + 1.4f * kTile);
  }
  // Six deployments later the first power-up comes round again.
  std::vector<const PowerUp*> order;
  for (int i = 0; i < 7; ++i) {
    terrain_->reset();
    terrain_->deployPowerUp(player_.get());
    order.push_back(inPlay());
  }
  EXPECT_EQ(order[6], order[0]);
  EXPECT_EQ(std::set<const PowerUp*>(order.begin(), order.begin() + 6).size(), 6u);
}

TEST_F(PowerUpTest, OneAtATimeUntilItHasScrolledAway) {
  terrain_->deployPowerUp(player_.get());
  PowerUp* first = inPlay();
  ASSERT_NE(first, nullptr);
  const int cursor = terrain_->getPowerUpPatternsIndex();
  const int index = terrain_->getPowerUpPoolIndex();
  const int kind = first->getType();

  // In play, then picked up: a second deployment changes nothing and
  // draws nothing.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "in play" : "picked up");
    if (round == 1) first->setVisible(false);
    terrain_->deployPowerUp(player_.get());
    EXPECT_EQ(terrain_->getPowerUps().size(), 1u);
    EXPECT_EQ(inPlay(), first);
    EXPECT_EQ(first->getType(), kind);
    EXPECT_EQ(terrain_->getPowerUpPatternsIndex(), cursor);
    EXPECT_EQ(terrain_->getPowerUpPoolIndex(), index);
  }

  // It keeps its place on screen while the row recycles, and leaves once
  // wholly past the left edge, its animation stopped.
  first->setVisible(true);
  first->setPowerUp(kind);
  float screenX = terrain_->getPositionX() + first->getPositionX();
  int frames = 0;
  while (inPlay() == first && frames < 5000) {
    terrain_->move(9.0f);
    ++frames;
    if (inPlay() != first) break;
    EXPECT_NEAR(terrain_->getPositionX() + first->getPositionX(), screenX - 9.0f, 0.01f);
    screenX -= 9.0f;
  }
  ASSERT_EQ(inPlay(), nullptr);
  EXPECT_LT(screenX - 9.0f + first->getBoundingBox().size.width, 0.0f);
  EXPECT_GE(screenX + first->getBoundingBox().size.width, 0.0f);  // not a frame earlier
  EXPECT_FALSE(first->isVisible());
  EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
  terrain_->deployPowerUp(player_.get());
  EXPECT_NE(inPlay(), nullptr);
}

TEST_F(PowerUpTest, NeverTheFormTheRunnerHas) {
  // A bag in a known order: a MARIO runner skips the 1 and takes the 2.
  terrain_->setPatternsPowerUps(3, 1, 0, 0, 0);
  pattern_lists::_powerUpPatterns = {1, 2, 1, 1};
  player_->charMario(2);
  ASSERT_EQ(player_->getCharacter(), Character::MARIO);
  terrain_->deployPowerUp(player_.get());
  ASSERT_NE(inPlay(), nullptr);
  EXPECT_EQ(inPlay()->getType(), 2);
  EXPECT_EQ(terrain_->getPowerUpPatternsIndex(), 2);  // the 1 was used up

  // Over many deployments and reshuffles: only KIRBY for MARIO; both kinds
  // for the plain runner, one entry each.
  struct Case {
    const char* what;
    bool mario;
    std::set<int> kinds;
  } cases[] = {{"MARIO", true, {2}}, {"NORMAL", false, {1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player_->reset();
    if (c.mario) player_->charMario(2);
    terrain_->setPatternsPowerUps(5, 5, 0, 0, 0);
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
      terrain_->reset();
      const int before = terrain_->getPowerUpPatternsIndex();
      terrain_->deployPowerUp(player_.get());
      ASSERT_NE(inPlay(), nullptr);
      seen.insert(inPlay()->getType());
      if (!c.mario && before < 9) {
        EXPECT_EQ(terrain_->getPowerUpPatternsIndex(), before + 1);
      }
    }
    EXPECT_EQ(seen, c.kinds);
  }
}

TEST_F(PowerUpTest, NoDeploymentWhenTheBagHoldsOnlyTheRunnersForm) {
  struct Case {
    const char* what;
    Character form;
    int counts[5];
    bool deployed;
  } cases[] = {
      {"MARIO runner, MARIO-only bag", Character::MARIO, {4, 0, 0, 0, 0}, false},
      {"SAMUS runner, SAMUS-only bag", Character::SAMUS, {0, 0, 0, 0, 2}, false},
      {"plain runner, MARIO-only bag", Character::NORMAL, {4, 0, 0, 0, 0}, true},
      {"MARIO runner, one KIRBY among MARIOs", Character::MARIO, {9, 1, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    terrain_->reset();
    player_->reset();
    if (c.form == Character::MARIO) player_->charMario(2);
    if (c.form == Character::SAMUS) player_->charSamus(2);
    ASSERT_EQ(player_->getCharacter(), c.form);
    terrain_->setPatternsPowerUps(c.counts[0], c.counts[1], c.counts[2], c.counts[3], c.counts[4]);
    const int index = terrain_->getPowerUpPoolIndex();
    terrain_->deployPowerUp(player_.get());
    EXPECT_EQ(inPlay() != nullptr, c.deployed);
    if (c.deployed) {
      EXPECT_NE(inPlay()->getType(), static_cast<int>(c.form));
    } else {
      // Nothing taken: no entry, no pool member.
      EXPECT_EQ(terrain_->getPowerUpPatternsIndex(), 0);
      EXPECT_EQ(terrain_->getPowerUpPoolIndex(), index);
    }
  }
}

TEST_F(PowerUpTest, PickupBoxesMeetAtTheirEdges) {
  player_->setPosition(300.0f, 250.0f);
  player_->setNextPosition(Vec2(300.0f, 250.0f));
  const engine::Rect r = player_->getBoundingBox();
  // The runner's pickup box: middle half, lower nine tenths.
  const float runnerLeft = r.origin.x + 0.25f * r.size.width;
  const float runnerTop = r.origin.y + 0.9f * r.size.height;
  const float runnerBottom = r.origin.y;
  terrain_->deployPowerUp(player_.get());
  PowerUp* p = inPlay();
  ASSERT_NE(p, nullptr);
  const engine::Size s = p->getBoundingBox().size;
  // Power-up centre so that its pickup box (middle four fifths, upper three
  // quarters) ends just short of, or just past, the runner's. In the first
  // and third "short" cases its picture does overlap the runner's: only the
  // pickup boxes count.
  struct Case {
    const char* what;
    float cx, cy;
    bool taken;
  } cases[] = {
      {"right edge short of the runner", runnerLeft - 0.4f * s.width - 1.0f, r.getMidY(), false},
      {"right edge just past it", runnerLeft - 0.4f * s.width + 1.0f, r.getMidY(), true},
      {"bottom above the runner's nine tenths", r.getMidX(), runnerTop + 0.25f * s.height + 1.0f,
       false},
      {"bottom just inside", r.getMidX(), runnerTop + 0.25f * s.height - 1.0f, true},
      {"top short of the runner's feet", r.getMidX(), runnerBottom - 0.5f * s.height - 1.0f, false},
      {"top just past them", r.getMidX(), runnerBottom - 0.5f * s.height + 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p->setVisible(true);
    p->setPosition(c.cx, c.cy);
    player_->setState(PlayerState::AIRBORNE);
    player_->setCharacter(Character::NORMAL);
    EXPECT_EQ(terrain_->checkPowerUpCollision(player_.get()), c.taken);
    EXPECT_EQ(p->isVisible(), !c.taken);
  }
}

TEST_F(PowerUpTest, APickupTransformsTheRunnerIntoItsKind) {
  struct Case {
    int kind;
    Character form;
  } cases[] = {{1, Character::MARIO},
               {2, Character::KIRBY},
               {3, Character::SONIC},
               {4, Character::RYU},
               {5, Character::SAMUS}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    terrain_->reset();
    player_->reset();
    terrain_->setPatternsPowerUps(c.kind == 1, c.kind == 2, c.kind == 3, c.kind == 4, c.kind == 5);
    PowerUp* p = deployOnTheRunner();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->getType(), c.kind);
    audio().clearEvents();
    ASSERT_TRUE(terrain_->checkPowerUpCollision(player_.get()));
    EXPECT_EQ(player_->getCharacter(), c.form);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(inPlay(), p);  // stays until it scrolls away
    // All effects stop, then the transformation sound plays once.
    const auto& events = audio().events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].kind, HeadlessAudio::Event::Kind::STOP_ALL_EFFECTS);
    EXPECT_EQ(events[1].kind, HeadlessAudio::Event::Kind::PLAY_EFFECT);
    EXPECT_EQ(events[1].file, "Sounds/transform.wav");
    EXPECT_FALSE(events[1].loop);
    EXPECT_EQ(events[1].gain, 1.0f);
    // Picked up once only.
    EXPECT_FALSE(terrain_->checkPowerUpCollision(player_.get()));
  }
}

TEST_F(PowerUpTest, APickupStopsAFallButNotARise) {
  struct Case {
    const char* what;
    Vec2 velocity;
    Vec2 after;
  } cases[] = {
      {"falling", Vec2(9.0f, -12.0f), Vec2(9.0f, 0.0f)},
      {"rising", Vec2(9.0f, 12.0f), Vec2(9.0f, 12.0f)},
      {"level", Vec2(9.0f, 0.0f), Vec2(9.0f, 0.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    terrain_->reset();
    player_->reset();
    ASSERT_NE(deployOnTheRunner(), nullptr);
    player_->setState(PlayerState::AIRBORNE);
    player_->setVector(c.velocity);
    ASSERT_TRUE(terrain_->checkPowerUpCollision(player_.get()));
    EXPECT_EQ(player_->getVector(), c.after);
  }
}

TEST_F(PowerUpTest, ACrashedRunnerPicksUpNothing) {
  PowerUp* p = deployOnTheRunner();
  ASSERT_NE(p, nullptr);
  player_->setState(PlayerState::CRASHED);
  EXPECT_FALSE(terrain_->checkPowerUpCollision(player_.get()));
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(player_->getCharacter(), Character::NORMAL);
}

TEST_F(PowerUpTest, PauseFreezesItAndResetTakesItOutOfPlay) {
  terrain_->deployPowerUp(player_.get());
  PowerUp* p = inPlay();
  ASSERT_NE(p, nullptr);
  terrain_->pauseTerrain(true);
  EXPECT_TRUE(p->isPaused());
  const engine::SpriteFrame* frame = p->getSpriteFrame();
  step(15);
  EXPECT_EQ(p->getSpriteFrame(), frame);
  terrain_->pauseTerrain(false);
  EXPECT_FALSE(p->isPaused());
  step(15);
  EXPECT_NE(p->getSpriteFrame(), frame);

  terrain_->reset();
  EXPECT_TRUE(terrain_->getPowerUps().empty());
  EXPECT_FALSE(p->isVisible());
  EXPECT_EQ(p->getNumberOfRunningActions(), 0u);
}

}  // namespace
