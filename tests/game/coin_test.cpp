// Coins: the rows placed over new blocks by pattern, the gap rule, the
// 40-coin cap, the runner's pickup box, one pickup per frame, the rising
// points label, scrolling away, pause and reset.

#include "terrain/coin.h"

#include <gtest/gtest.h>

#include <algorithm>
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

class CoinTest : public game::testing::GameTest {
 protected:
  static constexpr float kTile = 64.0f;  // tile height of a 384-point window

  CoinTest() : GameTest(Size(683, 384)) {}

  void SetUp() override {
    GameTest::SetUp();
    terrain_ = Terrain::create();
    ASSERT_TRUE(terrain_);
    scene_->addChild(terrain_);
    for (int i = 0; i < 6; ++i) {
      engine::Ptr<engine::Label> label = engine::Label::createWithBMFont("font.fnt", "10");
      label->setVisible(false);
      scene_->addChild(label);
      labels_.push_back(label.get());
    }
    terrain_->setLabelsReference(labels_);
    player_ = Player::create();
    ASSERT_TRUE(player_);
    scene_->addChild(player_);
    building_ = Block::create();
    gap_ = Block::create();
    ASSERT_TRUE(building_ && gap_);
    building_->setupBlock(3, 2, 1);
    gap_->setupBlock(2, 0, 0);
    audio().clearEvents();
  }

  void TearDown() override {
    // The bag is process-wide: later tests expect the default content.
    pattern_lists::_coinsPatterns.assign(pattern_lists::coinsPatterns.begin(),
                                         pattern_lists::coinsPatterns.end());
    GameTest::TearDown();
  }

  HeadlessAudio& audio() { return backend_.getHeadlessAudio(); }

  // Every entry of the coin bag becomes `pattern`.
  void onlyPattern(int pattern) {
    int counts[4] = {0, 0, 0, 0};
    counts[pattern] = 1;
    terrain_->setPatternsCoins(counts[0], counts[1], counts[2], counts[3]);
  }

  // Coins for a block of ours at local x, drawing `pattern`.
  void place(Block* block, int pattern, float x = 1000.0f) {
    onlyPattern(pattern);
    block->setPositionX(x);
    terrain_->positionCoins(block);
  }

  const std::vector<Coin*>& coins() const { return terrain_->getCoins(); }

  // Coins per block: one per two coin widths.
  int perBlock(const Block* block) const {
    return static_cast<int>(block->getWidth() / (2.0f * terrain_->getCoinWidth()));
  }

  // Stands the runner still with its top centre at (x, top).
  void runnerAt(float x, float top) {
    player_->setPosition(x, top);
    player_->setNextPosition(Vec2(x, top));
    player_->setState(PlayerState::RUNNING);
  }

  // The first placed coin alone, with its lower-left corner at screen (x, y)
  // (the terrain is at x 0).
  Coin* lone(float x, float y) {
    if (coins().empty()) place(building_, 2);
    Coin* coin = coins().front();
    coin->setPosition(x, y);
    for (size_t i = 1; i < coins().size(); ++i) coins()[i]->setVisible(false);
    return coin;
  }

  engine::Ptr<Terrain> terrain_;
  engine::Ptr<Player> player_;
  engine::Ptr<Block> building_;  // 3 columns, 2 rows
  engine::Ptr<Block> gap_;       // 2 columns
  std::vector<engine::Label*> labels_;
};

TEST_F(CoinTest, PoolOfFiftyHiddenSpinReadyNoneInPlayBeforeTheStart) {
  const std::vector<Coin*>& pool = terrain_->getCoinPool();
  ASSERT_EQ(pool.size(), 50u);
  for (const Coin* coin : pool) {
    EXPECT_FALSE(coin->isVisible());
    EXPECT_EQ(coin->getParent(), terrain_.get());
    EXPECT_EQ(coin->getAnchorPoint(), Vec2(0.0f, 0.0f));
    EXPECT_GT(coin->getWidth(), 0.0f);
    EXPECT_NE(coin->getCoinAnimation(), nullptr);
  }
  EXPECT_FLOAT_EQ(terrain_->getCoinWidth(), pool.back()->getWidth());
  // Coins lie under the blocks: the blocks were added after them.
  const auto& children = terrain_->getChildren();
  const auto at = [&](const engine::Node* node) {
    return std::find_if(children.begin(), children.end(),
                        [&](const auto& child) { return child.get() == node; }) -
           children.begin();
  };
  const auto firstBlock = at(terrain_->getBlockPool().front());
  const auto lastCoin = at(pool.back());
  EXPECT_LT(lastCoin, firstBlock);

  // The flat stretch: layouts place no coins and draw no pattern.
  const int cursor = terrain_->getCoinsPatternsIndex();
  for (int i = 0; i < 300; ++i) terrain_->move(10.0f);
  EXPECT_TRUE(coins().empty());
  EXPECT_EQ(terrain_->getCoinsPatternsIndex(), cursor);
}

TEST_F(CoinTest, EachPatternPlacesItsRowOverABuilding) {
  terrain_->setStartTerrain(true);
  const float roof = building_->getPositionY();
  const float low = roof + 0.4f * kTile;
  const float high = roof + 1.4f * kTile;
  struct Case {
    const char* what;
    std::vector<int> patterns;  // drawn one after the other
    bool coinsOnLast;
    float rowY;  // of the last block's coins, or the remembered row
    int lastRow;
  } cases[] = {
      {"0: no coins, row forgotten", {0}, false, 0.0f, 2},
      {"2: low", {2}, true, low, 2},
      {"3: high", {3}, true, high, 3},
      {"1 fresh: low", {1}, true, low, 2},
      {"1 after 3: high", {3, 1}, true, high, 3},
      {"1 after 3 then 2: low", {3, 2, 1}, true, low, 2},
      {"0 after 3: forgets the row, keeps its height", {3, 0}, false, 0.0f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    terrain_->reset();
    terrain_->setStartTerrain(true);
    size_t before = 0;
    for (int p : c.patterns) {
      before = coins().size();
      place(building_, p, 1000.0f);
    }
    EXPECT_FLOAT_EQ(terrain_->getCoinRowY(), c.rowY);
    EXPECT_EQ(terrain_->getLastCoinRow(), c.lastRow);
    const size_t placed = coins().size() - before;
    ASSERT_EQ(placed, c.coinsOnLast ? static_cast<size_t>(perBlock(building_.get())) : 0u);
    for (size_t i = 0; i < placed; ++i) {
      const Coin* coin = coins()[before + i];
      EXPECT_TRUE(coin->isVisible());
      EXPECT_FLOAT_EQ(coin->getPositionX(),
                      1000.0f + 2.0f * terrain_->getCoinWidth() * static_cast<float>(i));
      EXPECT_FLOAT_EQ(coin->getPositionY(), c.rowY);
      EXPECT_EQ(coin->getNumberOfRunningActions(), 1u);  // spinning
    }
  }
}

TEST_F(CoinTest, AGapContinuesOnlyARowLaidOverABuilding) {
  terrain_->setStartTerrain(true);
  const float high = building_->getPositionY() + 1.4f * kTile;

  // A row over a building, then a gap that draws any non-zero pattern.
  place(building_, 3);
  const size_t before = coins().size();
  place(gap_, 2, 1500.0f);  // 2 would mean low over a building
  ASSERT_EQ(coins().size() - before, static_cast<size_t>(perBlock(gap_.get())));
  for (size_t i = before; i < coins().size(); ++i) {
    EXPECT_FLOAT_EQ(coins()[i]->getPositionY(), high);
  }
  EXPECT_EQ(terrain_->getLastCoinRow(), 3);  // the gap decides nothing

  // A pattern 0 or a reset in between: the gap carries none. The coin taken
  // for it goes unused.
  struct Case {
    const char* what;
    bool reset;
  } cases[] = {{"after a pattern 0", false}, {"after a reset", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.reset) {
      terrain_->reset();
      terrain_->setStartTerrain(true);
    } else {
      place(building_, 0);
    }
    const size_t count = coins().size();
    const int index = terrain_->getCoinPoolIndex();
    place(gap_, 1, 1500.0f);
    EXPECT_EQ(coins().size(), count);
    EXPECT_EQ(terrain_->getCoinPoolIndex(), (index + 1) % 50);
    EXPECT_FLOAT_EQ(terrain_->getCoinRowY(), 0.0f);
  }
}

TEST_F(CoinTest, AtMostFortyCoinsArePlacedUntilSomeScrollAway) {
  terrain_->setStartTerrain(true);
  while (coins().size() + static_cast<size_t>(perBlock(building_.get())) <= 40) {
    place(building_, 2);
  }
  place(building_, 2);  // fills up to exactly 40, the rest is skipped
  ASSERT_EQ(coins().size(), 40u);
  const int index = terrain_->getCoinPoolIndex();
  place(building_, 2);
  EXPECT_EQ(coins().size(), 40u);
  EXPECT_EQ(terrain_->getCoinPoolIndex(), index);  // skipped coins are not taken

  // Coins far left of the screen leave one per frame, oldest first.
  const Coin* oldest = coins()[0];
  const Coin* second = coins()[1];
  coins()[0]->setPositionX(-5000.0f);
  coins()[1]->setPositionX(-5000.0f);
  terrain_->move(0.0f);
  ASSERT_EQ(coins().size(), 39u);
  EXPECT_FALSE(oldest->isVisible());
  EXPECT_EQ(coins()[0], second);
  terrain_->move(0.0f);
  EXPECT_EQ(coins().size(), 38u);
  place(building_, 2);
  EXPECT_EQ(coins().size(), 40u);
  // The pool is never short: the coin handed out next is never on screen.
  for (size_t i = 0; i + 1 < coins().size(); ++i) {
    EXPECT_EQ(std::count(coins().begin(), coins().end(), coins()[i]), 1);
  }
}

TEST_F(CoinTest, CoinsScrollInWithTheRowAndLeaveOncePastTheLeftEdge) {
  terrain_->setStartTerrain(true);
  terrain_->setPatternsCoins(0, 0, 1, 0);
  const float window = 683.0f;
  const float dx = 7.0f;
  int arrived = 0;
  int left = 0;
  std::vector<std::pair<const Coin*, float>> before;  // coin, screen x
  for (int frame = 0; frame < 3000; ++frame) {
    before.clear();
    for (const Coin* c : coins())
      before.push_back({c, terrain_->getPositionX() + c->getPositionX()});
    terrain_->move(dx);
    int leftNow = 0;
    for (const auto& [c, x] : before) {
      if (std::find(coins().begin(), coins().end(), c) != coins().end()) {
        // Recycling moves the terrain and its items: on screen they only scroll.
        EXPECT_NEAR(terrain_->getPositionX() + c->getPositionX(), x - dx, 0.01f);
      } else {
        EXPECT_LT(x - dx + c->getBoundingBox().size.width, 0.0f);
        EXPECT_FALSE(c->isVisible());
        ++leftNow;
      }
    }
    EXPECT_LE(leftNow, 1);  // one per frame
    left += leftNow;
    for (const Coin* c : coins()) {
      if (std::none_of(before.begin(), before.end(), [&](auto& b) { return b.first == c; })) {
        // New coins come in from beyond the right edge.
        EXPECT_GE(terrain_->getPositionX() + c->getPositionX(), window - dx);
        ++arrived;
      }
    }
  }
  EXPECT_GT(arrived, 100);
  EXPECT_GT(left, 100);
}

TEST_F(CoinTest, PickupBoxIsTheMiddleHalfAndLowerNineTenthsOfTheRunner) {
  runnerAt(300.0f, 250.0f);
  const engine::Rect box = player_->getBoundingBox();
  const float x = box.origin.x, y = box.origin.y, w = box.size.width, h = box.size.height;
  const float cw = terrain_->getCoinWidth();
  struct Case {
    const char* what;
    float coinX, coinY;  // lower-left corner
    Character form;
    bool floating;
    bool collected;
  } cases[] = {
      {"in the middle", x + 0.5f * w, y + 0.2f * h, Character::NORMAL, false, true},
      {"right edge short of the middle half", x + 0.25f * w - cw - 1.0f, y, Character::NORMAL,
       false, false},
      {"right edge just inside it", x + 0.25f * w - cw + 1.0f, y, Character::NORMAL, false, true},
      {"left edge past it", x + 0.75f * w + 1.0f, y, Character::NORMAL, false, false},
      {"above nine tenths", x + 0.5f * w, y + 0.9f * h + 1.0f, Character::NORMAL, false, false},
      {"just under nine tenths", x + 0.5f * w, y + 0.9f * h - 1.0f, Character::NORMAL, false, true},
      {"SONIC running: nine tenths", x + 0.5f * w, y + 0.6f * h, Character::SONIC, false, true},
      {"SONIC floating: lower half only", x + 0.5f * w, y + 0.6f * h, Character::SONIC, true,
       false},
      {"SONIC floating: inside the half", x + 0.5f * w, y + 0.4f * h, Character::SONIC, true, true},
      {"KIRBY floating: nine tenths", x + 0.5f * w, y + 0.6f * h, Character::KIRBY, true, true},
  };
  terrain_->setStartTerrain(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    terrain_->reset();
    terrain_->setStartTerrain(true);
    player_->setCharacter(c.form);
    player_->setFloating(false);
    player_->reset();
    runnerAt(300.0f, 250.0f);
    player_->setCharacter(c.form);
    if (c.floating) player_->setFloating(true);
    ASSERT_EQ(player_->getFloating(), c.floating);
    Coin* coin = lone(c.coinX, c.coinY);
    EXPECT_EQ(terrain_->checkCoinsCollision(player_.get()), c.collected ? 1 : 0);
    EXPECT_EQ(coin->isVisible(), !c.collected);
  }
}

TEST_F(CoinTest, OneCoinPerFrameOnceEachAndNoneWhenCrashed) {
  terrain_->setStartTerrain(true);
  place(building_, 2);
  runnerAt(300.0f, 250.0f);
  const engine::Rect box = player_->getBoundingBox();
  // Two coins on the runner at once, and one far away.
  coins()[0]->setPosition(box.getMidX(), box.origin.y + 5.0f);
  coins()[1]->setPosition(box.getMidX() - 2.0f, box.origin.y + 8.0f);
  for (size_t i = 2; i < coins().size(); ++i) coins()[i]->setPositionX(5000.0f);

  player_->setState(PlayerState::CRASHED);
  EXPECT_EQ(terrain_->checkCoinsCollision(player_.get()), 0);
  EXPECT_TRUE(coins()[0]->isVisible());
  player_->setState(PlayerState::AIRBORNE);

  EXPECT_EQ(terrain_->checkCoinsCollision(player_.get()), 1);
  EXPECT_FALSE(coins()[0]->isVisible());  // the oldest first
  EXPECT_TRUE(coins()[1]->isVisible());
  EXPECT_EQ(coins()[0]->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(terrain_->checkCoinsCollision(player_.get()), 1);
  EXPECT_FALSE(coins()[1]->isVisible());
  // Collected coins stay in the list until they scroll away, and count no more.
  EXPECT_EQ(terrain_->checkCoinsCollision(player_.get()), 0);
  EXPECT_EQ(coins().size(), static_cast<size_t>(perBlock(building_.get())));
  EXPECT_EQ(audio().countPlays("Sounds/take_coin.wav"), 2);
  for (const auto& e : audio().events()) {
    if (e.kind != HeadlessAudio::Event::Kind::PLAY_EFFECT) continue;
    EXPECT_FALSE(e.loop);
    EXPECT_EQ(e.pitch, 1.0f);
    EXPECT_EQ(e.pan, 0.0f);
    EXPECT_EQ(e.gain, 1.0f);
  }
}

TEST_F(CoinTest, TheLabelShowsTheCoinsWorthRisesFadesAndComesBack) {
  terrain_->setStartTerrain(true);
  struct Case {
    int comboUsed;
    const char* text;
  } cases[] = {{0, "+10"}, {1, "+10"}, {2, "+20"}, {3, "+30"}, {7, "+70"}};
  int expectedSlot = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    runnerAt(300.0f, 200.0f);  // below 60 % of the window: no correction
    player_->setComboUsed(c.comboUsed);
    const engine::Rect box = player_->getBoundingBox();
    Coin* coin = lone(box.getMidX(), box.origin.y + 4.0f);
    coin->setVisible(true);
    ASSERT_EQ(terrain_->checkCoinsCollision(player_.get()), 1);
    engine::Label* label = labels_[static_cast<size_t>(expectedSlot)];
    expectedSlot = (expectedSlot + 1) % 6;
    EXPECT_EQ(terrain_->getLabelIndex(), expectedSlot);
    EXPECT_EQ(label->getString(), c.text);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getPosition(), Vec2(coin->getPositionX(), coin->getPositionY()));
  }

  // Half a second later the label has risen 5 % of the window, faded out,
  // hidden itself and regained full opacity.
  engine::Label* label = labels_[0];
  const float startY = label->getPositionY();
  step(10);
  EXPECT_TRUE(label->isVisible());
  EXPECT_LT(label->getOpacity(), 255);
  EXPECT_GT(label->getPositionY(), startY);
  step(30);
  EXPECT_FALSE(label->isVisible());
  EXPECT_EQ(label->getOpacity(), 255);
  EXPECT_NEAR(label->getPositionY(), startY + 0.05f * 384.0f, 0.01f);
}

TEST_F(CoinTest, ALabelReusedWhileRisingStartsItsRiseAfresh) {
  // Seven coins in seven frames: the seventh takes the first label again
  // while it is still rising. It rises once more from the new coin and stays
  // in view for the whole half second.
  terrain_->setStartTerrain(true);
  runnerAt(300.0f, 200.0f);
  const engine::Rect box = player_->getBoundingBox();
  for (int i = 0; i < 7; ++i) {
    Coin* coin = lone(box.getMidX(), box.origin.y + 4.0f + static_cast<float>(i));
    coin->setVisible(true);
    ASSERT_EQ(terrain_->checkCoinsCollision(player_.get()), 1);
    step(1);
  }
  engine::Label* label = labels_[0];
  const float y = box.origin.y + 10.0f;  // the seventh coin
  step(24);                              // 0.4 s after the seventh pickup, 0.5 s after the first
  EXPECT_TRUE(label->isVisible());
  EXPECT_GT(label->getOpacity(), 0);
  EXPECT_NEAR(label->getPositionY(), y + 0.05f * 384.0f * 25.0f / 30.0f, 0.5f);
  step(6);
  EXPECT_FALSE(label->isVisible());
  EXPECT_EQ(label->getOpacity(), 255);
  EXPECT_NEAR(label->getPositionY(), y + 0.05f * 384.0f, 0.01f);
}

TEST_F(CoinTest, ALabelComesDownWhenTheRunnerIsHighOnTheScreen) {
  terrain_->setStartTerrain(true);
  terrain_->setPositionX(-40.0f);  // labels take the coin's screen x
  struct Case {
    const char* what;
    float nextY;  // runner's next top
    float offset;
  } cases[] = {
      {"low: offset positive, not used", 150.0f, 0.0f},
      {"at 60 %: offset 0", 0.6f * 384.0f, 0.0f},
      {"high: lowered", 350.0f, (0.6f * 384.0f - 350.0f) * 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runnerAt(300.0f, 200.0f);
    player_->setNextPosition(Vec2(300.0f, c.nextY));
    const engine::Rect box = player_->getBoundingBox();
    Coin* coin = lone(box.getMidX() + 40.0f, box.origin.y + 4.0f);
    coin->setVisible(true);
    ASSERT_EQ(terrain_->checkCoinsCollision(player_.get()), 1);
    EXPECT_FLOAT_EQ(terrain_->getLabelOffsetY(), (0.6f * 384.0f - c.nextY) * 0.8f);
    const engine::Label* label = labels_[static_cast<size_t>((terrain_->getLabelIndex() + 5) % 6)];
    EXPECT_FLOAT_EQ(label->getPositionX(), coin->getPositionX() - 40.0f);
    EXPECT_FLOAT_EQ(label->getPositionY(), coin->getPositionY() + c.offset);
  }
}

TEST_F(CoinTest, WithoutLabelsACoinStillCounts) {
  terrain_->setLabelsReference({});
  terrain_->setStartTerrain(true);
  runnerAt(300.0f, 200.0f);
  const engine::Rect box = player_->getBoundingBox();
  lone(box.getMidX(), box.origin.y + 4.0f);
  EXPECT_EQ(terrain_->checkCoinsCollision(player_.get()), 1);
}

TEST_F(CoinTest, PauseFreezesTheSpinAndResetClearsTheCoins) {
  terrain_->setStartTerrain(true);
  place(building_, 3);
  Coin* coin = coins()[0];
  terrain_->pauseTerrain(true);
  for (const Coin* c : coins()) EXPECT_TRUE(c->isPaused());
  const engine::SpriteFrame* frame = coin->getSpriteFrame();
  step(20);  // well past one frame of the spin
  EXPECT_EQ(coin->getSpriteFrame(), frame);
  terrain_->pauseTerrain(false);
  for (const Coin* c : coins()) EXPECT_FALSE(c->isPaused());
  step(10);
  EXPECT_NE(coin->getSpriteFrame(), frame);

  const std::vector<Coin*> placed = coins();
  terrain_->reset();
  EXPECT_TRUE(coins().empty());
  for (const Coin* c : placed) EXPECT_FALSE(c->isVisible());
  EXPECT_EQ(terrain_->getLastCoinRow(), 2);
  EXPECT_FLOAT_EQ(terrain_->getCoinRowY(), 0.0f);
}

}  // namespace
