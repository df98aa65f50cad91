// The enemy manager: its pool, the weighted type bag, deployment on the
// farthest roof, scrolling, retiring one enemy per frame, pause and reset.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "enemy_fixture.h"
#include "engine/actions/rotate_by.h"
#include "terrain/block.h"

namespace {

using engine::Vec2;

// Each test drives one manager through deployEnemy, move, finishAnimation, pauseEnemies and reset,
// then reads its lists and indices back. The two placing helpers exist because retirement depends
// on an enemy's right edge and deployment on the blocks of the terrain row.
class EnemyManagerTest : public game::testing::EnemyTest {
 protected:
  // Deploys the next enemy and returns it.
  Enemy* deploy() {
    // The size is compared before and after because deployEnemy may add nothing. Call this only
    // with fewer than five enemies active: at five, back() would return an enemy deployed earlier.
    const size_t before = manager_->getActiveEnemies().size();
    manager_->deployEnemy(terrain_.get());
    EXPECT_EQ(manager_->getActiveEnemies().size(), before + 1);
    return manager_->getActiveEnemies().back();
  }

  // Moves an active enemy (and its glasses) so that its right edge is at x.
  static void putRightEdgeAt(Enemy* enemy, float x) {
    // An enemy's x is the centre of its collision box, so half the box width is taken off. The
    // width is that of the box, which is narrower than the picture.
    enemy->setPositionX(x - enemy->getWidth() / 2);
    enemy->getGlasses()->setPositionX(enemy->getPositionX());
  }

  // Lays out the row as the given blocks (columns, rows, look; look 0 is a
  // gap) and places it edge to edge.
  void layRow(std::initializer_list<std::array<int, 3>> pieces) {
    const std::vector<Block*>& row = terrain_->getBlocks();
    ASSERT_GE(row.size(), pieces.size());
    size_t i = 0;
    // Blocks after the given pieces become gaps, so nothing left from an earlier layout can count
    // as the farthest roof. The blocks must all have their sizes before distributeBlocks lines
    // them up.
    for (const auto& piece : pieces) row[i++]->setupBlock(piece[0], piece[1], piece[2]);
    for (; i < row.size(); ++i) row[i]->setupBlock(2, 0, 0);
    terrain_->distributeBlocks();
  }
};

TEST_F(EnemyManagerTest, BuildsSixEnemiesThenSixGlassesOfEachType) {
  const std::vector<Enemy*>& pool = manager_->getPool();
  ASSERT_EQ(pool.size(), 6u);
  const auto& children = manager_->getChildren();
  ASSERT_EQ(children.size(), 30u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(children[i].get(), pool[i]) << "enemies come first, in pool order";
    EXPECT_FALSE(pool[i]->isVisible());
    EXPECT_FALSE(pool[i]->getColisionable());
  }
  // The index runs on through the four types, so the glasses must follow the enemies grouped by
  // type: children 6 to 11 are type 1, 12 to 17 type 2, up to 29.
  size_t child = 6;
  for (int type = 1; type <= 4; ++type) {
    const std::string name = "Enemy" + std::to_string(type) + "Extra.png";
    const auto& glasses = manager_->getGlassesPool(type);
    ASSERT_EQ(glasses.size(), 6u);
    EXPECT_EQ(manager_->getGlassesIndex(type), 0);
    for (engine::Sprite* sprite : glasses) {
      EXPECT_EQ(children[child++].get(), sprite);
      EXPECT_TRUE(sprite->isFrameDisplayed(frame(name))) << name;
      EXPECT_FALSE(sprite->isVisible());
      EXPECT_EQ(sprite->getLocalZOrder(), 0);
    }
  }
  EXPECT_EQ(manager_->getPoolIndex(), 0);
  EXPECT_EQ(manager_->getPatternIndex(), 0);
  EXPECT_TRUE(manager_->getActiveEnemies().empty());
  EXPECT_FALSE(manager_->getStartEnemies());
}

TEST_F(EnemyManagerTest, TypesComeFromTheWeightedBagInShuffledStretches) {
  // Every stretch of t1 + t2 + t3 + t4 deployments holds exactly the weights;
  // the order differs between stretches.
  struct Case {
    // Entry i is the weight of type i + 1. For example, {2, 0, 3, 0} gives stretches of five
    // deployments with type 1 twice, type 3 three times and the others not at all.
    int weights[4];
  } cases[] = {{{0, 0, 0, 5}}, {{1, 1, 1, 1}}, {{2, 0, 3, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.weights[0] << c.weights[1] << c.weights[2] << c.weights[3]);
    manager_->setPatterns(c.weights[0], c.weights[1], c.weights[2], c.weights[3]);
    EXPECT_EQ(manager_->getPatternIndex(), 0);
    const int stretch = c.weights[0] + c.weights[1] + c.weights[2] + c.weights[3];
    ASSERT_EQ(pattern_lists::_enemiesPatterns.size(), static_cast<size_t>(stretch));
    std::set<std::vector<int>> orders;
    for (int round = 0; round < 8; ++round) {
      std::vector<int> drawn;
      for (int i = 0; i < stretch; ++i) {
        // At five active enemies a further deployment is held back, so the list is emptied first.
        // This doesn't disturb the count, because reset keeps the place in the bag and the stretch
        // goes on where it was.
        if (manager_->getActiveEnemies().size() == 5) manager_->reset();
        Enemy* enemy = deploy();
        drawn.push_back(enemy->getTipo());
        // The glasses are of the enemy's type.
        const auto& glasses = manager_->getGlassesPool(enemy->getTipo());
        EXPECT_NE(std::find(glasses.begin(), glasses.end(), enemy->getGlasses()), glasses.end());
      }
      for (int type = 1; type <= 4; ++type) {
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), type), c.weights[type - 1]);
      }
      orders.insert(drawn);
    }
    // Only the bag of one each is checked for its order. It has 24 possible orders, so eight equal
    // stretches would be very unlikely, while the bag of five type 4 enemies has just one order.
    if (c.weights[0] == 1) {
      EXPECT_GT(orders.size(), 1u) << "the bag is reshuffled";
    }
    manager_->reset();
  }
}

TEST_F(EnemyManagerTest, AnEmptyOrNegativeBagIsRefused) {
  // The second bag sums to 1, so a check of the sum alone would let it through. Each weight has to
  // be checked for being negative as well.
  EXPECT_THROW(manager_->setPatterns(0, 0, 0, 0), engine::testing::FatalError);
  EXPECT_THROW(manager_->setPatterns(2, -1, 0, 0), engine::testing::FatalError);
}

TEST_F(EnemyManagerTest, GlassesCycleThroughTheSixOfTheirType) {
  // A bag holding only type 3 makes all seven deployments draw from one glasses pool. The seventh
  // has to wrap round to the first sprite, which leaves the index at 1.
  manager_->setPatterns(0, 0, 7, 0);
  std::vector<engine::Sprite*> used;
  for (int i = 0; i < 7; ++i) {
    // Making room with reset rewinds neither the pool index nor the glasses index, otherwise the
    // sixth enemy would get the first glasses again.
    if (manager_->getActiveEnemies().size() == 5) manager_->reset();
    used.push_back(deploy()->getGlasses());
  }
  const auto& glasses = manager_->getGlassesPool(3);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(used[i], glasses[i]);
  EXPECT_EQ(used[6], glasses[0]);
  EXPECT_EQ(manager_->getGlassesIndex(3), 1);
  EXPECT_EQ(manager_->getPoolIndex(), 1) << "the pool wraps at six";
}

TEST_F(EnemyManagerTest, DeploysOnTheFarEndOfTheFarthestRoof) {
  // Roof, roof, gap, roof (the farthest), gap, gap...: the terrain has
  // scrolled, so its own x counts too.
  layRow({{3, 1, 1}, {2, 2, 2}, {2, 0, 0}, {4, 3, 3}, {2, 0, 0}});
  terrain_->setPositionX(-137.5f);
  // Index 3 is the last block with a look other than 0. The gaps behind it lie farther right but
  // must not be chosen.
  const Block* farthest = terrain_->getBlocks()[3];

  Enemy* enemy = deploy();
  // A block's x is its left edge and an enemy's x its centre. The centre therefore lands one box
  // width inside the roof's end, and the box's right edge half a width inside it.
  const double x = -137.5 + farthest->getPositionX() + farthest->getWidth() - enemy->getWidth();
  // The box is half as high as the picture the enemy is made with, so 0.93 of it is 0.465 picture
  // heights. The feet are 0.5 picture heights below the centre, which leaves the 0.035 checked
  // below.
  const double y = static_cast<double>(farthest->getPositionY()) + enemy->getHeight() * 0.93;
  EXPECT_FLOAT_EQ(enemy->getPositionX(), static_cast<float>(x));
  EXPECT_FLOAT_EQ(enemy->getPositionY(), static_cast<float>(y));
  EXPECT_EQ(enemy->getGlasses()->getPosition(), enemy->getPosition());
  // The picture's feet sink 0.035 of its height below the roof line.
  const float pictureHeight = enemy->getContentSize().height;
  EXPECT_NEAR(enemy->getPositionY() - pictureHeight / 2,
              farthest->getPositionY() - 0.035f * pictureHeight, 1e-3);

  EXPECT_TRUE(enemy->isVisible());
  EXPECT_TRUE(enemy->getColisionable());
  EXPECT_FALSE(enemy->getGlasses()->isVisible()) << "the glasses of a standing enemy stay hidden";
  EXPECT_GT(enemy->getNumberOfRunningActions(), 0u) << "the idle loop runs";
  EXPECT_EQ(enemy, manager_->getPool()[0]);
  EXPECT_EQ(manager_->getPoolIndex(), 1);

  // The collision adds the manager's x to the enemy's: the enemy is drawn
  // exactly there.
  manager_->setPositionX(25.0f);
  const Vec2 drawn = manager_->convertToWorldSpace(enemy->getPosition());
  EXPECT_FLOAT_EQ(drawn.x, 25.0f + enemy->getPositionX());
  EXPECT_FLOAT_EQ(drawn.y, enemy->getPositionY());
}

TEST_F(EnemyManagerTest, ARowOfGapsLeavesTheEnemyWhereItStoodBefore) {
  // The first pool enemy stood somewhere in an earlier run.
  Enemy* first = manager_->getPool()[0];
  // The enemy and its glasses get different positions, so that copying one to the other would show
  // as well as a new placement.
  first->setPosition(321.0f, 123.0f);
  manager_->getGlassesPool(1)[0]->setPosition(11.0f, 22.0f);
  // With only type 1 in the bag, the deployment is bound to take the glasses positioned above.
  manager_->setPatterns(1, 0, 0, 0);
  layRow({});
  Enemy* enemy = deploy();
  EXPECT_EQ(enemy, first);
  EXPECT_EQ(enemy->getPosition(), Vec2(321.0f, 123.0f));
  EXPECT_EQ(enemy->getGlasses()->getPosition(), Vec2(11.0f, 22.0f));
  EXPECT_TRUE(enemy->isVisible());
  EXPECT_TRUE(enemy->getColisionable());
}

TEST_F(EnemyManagerTest, FiveActiveEnemiesHoldBackTheNextUntilOneIsRetired) {
  for (int i = 0; i < 5; ++i) deploy();
  // This calls the manager directly because the deploy() helper expects the list to grow.
  manager_->deployEnemy(terrain_.get());
  EXPECT_EQ(manager_->getActiveEnemies().size(), 5u);
  EXPECT_EQ(manager_->getPoolIndex(), 5) << "a held-back deployment takes no pool entry";
  EXPECT_EQ(manager_->getPatternIndex(), 5);

  putRightEdgeAt(manager_->getActiveEnemies().front(), -1.0f);
  // A distance of 0 scrolls nothing, but the call still checks the oldest enemy for retirement.
  manager_->move(0.0f);
  ASSERT_EQ(manager_->getActiveEnemies().size(), 4u);
  Enemy* sixth = deploy();
  EXPECT_EQ(sixth, manager_->getPool()[5]);
  EXPECT_EQ(manager_->getPoolIndex(), 0);
}

TEST_F(EnemyManagerTest, MoveScrollsStandingEnemiesAndTheirGlassesButNotTheDying) {
  Enemy* standing = deploy();
  Enemy* dying = deploy();
  standing->setPositionX(400.0f);
  dying->setPositionX(500.0f);
  // The glasses are set apart from their enemy so that any update of a dying enemy's glasses, even
  // one that only lines them up, would be noticed.
  dying->getGlasses()->setPositionX(480.0f);
  dying->setMuriendo(true);

  manager_->move(12.5f);
  EXPECT_FLOAT_EQ(standing->getPositionX(), 387.5f);
  // Only the enemy was moved to 400, not its glasses. They still end at 387.5, so move places them
  // at the enemy's x rather than shifting them by the distance.
  EXPECT_FLOAT_EQ(standing->getGlasses()->getPositionX(), 387.5f);
  EXPECT_FLOAT_EQ(dying->getPositionX(), 500.0f);
  EXPECT_FLOAT_EQ(dying->getGlasses()->getPositionX(), 480.0f);

  manager_->move(-30.0f);  // a crashed runner drifting back
  // A negative distance scrolls nothing; moving back would have given 417.5.
  EXPECT_FLOAT_EQ(standing->getPositionX(), 387.5f);
  EXPECT_EQ(manager_->getActiveEnemies().size(), 2u);
}

TEST_F(EnemyManagerTest, RetiresOnlyTheOldestAndOnlyOnePerFrame) {
  Enemy* a = deploy();
  Enemy* b = deploy();
  Enemy* c = deploy();
  // b and c leave the screen in the same frame, a (the oldest) is still on
  // it: nothing goes until a has gone.
  putRightEdgeAt(a, 10.0f);
  putRightEdgeAt(b, -5.0f);
  putRightEdgeAt(c, -5.0f);
  // Only the front of the active list is tested for having left, so the two behind it stay
  // although their right edges are at -5.
  manager_->move(0.0f);
  EXPECT_EQ(manager_->getActiveEnemies().size(), 3u);

  // A right edge of exactly 0 is still on the screen.
  putRightEdgeAt(a, 0.0f);
  manager_->move(0.0f);
  EXPECT_EQ(manager_->getActiveEnemies().size(), 3u);

  // The flip and the visible glasses are set so that retiring has something to undo; the next user
  // of this pool entry must not inherit them.
  a->setFlippedX(true);
  a->getGlasses()->setVisible(true);
  manager_->move(0.5f);  // right() truncates -0.5 to 0: still on the screen
  EXPECT_EQ(manager_->getActiveEnemies().size(), 3u);
  manager_->move(0.5f);  // now -1
  ASSERT_EQ(manager_->getActiveEnemies().size(), 2u);
  // b has been off the screen since the start, yet it remains for one more call because a single
  // move retires at most one enemy.
  EXPECT_EQ(manager_->getActiveEnemies().front(), b);
  EXPECT_FALSE(a->isVisible());
  EXPECT_FALSE(a->getColisionable());
  EXPECT_FALSE(a->isFlippedX());
  EXPECT_FALSE(a->getGlasses()->isVisible());
  EXPECT_EQ(a->getNumberOfRunningActions(), 0u);

  manager_->move(0.0f);
  EXPECT_EQ(manager_->getActiveEnemies(), std::vector<Enemy*>{c});
  manager_->move(0.0f);
  EXPECT_TRUE(manager_->getActiveEnemies().empty());
}

TEST_F(EnemyManagerTest, AParkedDeadEnemyWaitsBehindALivingOlderOne) {
  Enemy* older = deploy();
  Enemy* dead = deploy();
  older->setPositionX(300.0f);
  dead->setMuriendo(true);
  dead->setRotation(45.0f);
  dead->getGlasses()->setVisible(true);
  // Called directly here, without running a death flight first. It parks the enemy but leaves it
  // in the active list, where it still counts towards the five.
  manager_->finishAnimation(dead);
  EXPECT_FALSE(dead->isVisible());
  EXPECT_FALSE(dead->getMuriendo());
  EXPECT_FLOAT_EQ(dead->getRotation(), 0.0f);
  EXPECT_FALSE(dead->getGlasses()->isVisible());
  // With its centre at -2 widths, the box's right edge is at -1.5 widths. The parked enemy thus
  // counts as gone from the screen as soon as it becomes the oldest.
  EXPECT_EQ(dead->getPosition(), Vec2(-2 * dead->getWidth(), -2 * dead->getHeight()));

  for (int i = 0; i < 3; ++i) manager_->move(1.0f);
  EXPECT_EQ(manager_->getActiveEnemies().size(), 2u);
  putRightEdgeAt(older, -1.0f);
  manager_->move(0.0f);
  EXPECT_EQ(manager_->getActiveEnemies(), std::vector<Enemy*>{dead});
  manager_->move(0.0f);
  EXPECT_TRUE(manager_->getActiveEnemies().empty());
}

TEST_F(EnemyManagerTest, PauseFreezesTheEnemiesAndTheirGlasses) {
  Enemy* a = deploy();
  Enemy* b = deploy();
  manager_->pauseEnemies(true);
  for (Enemy* enemy : {a, b}) {
    EXPECT_TRUE(enemy->isPaused());
    EXPECT_TRUE(enemy->getGlasses()->isPaused());
  }
  const float rotation = b->getGlasses()->getRotation();
  // The action is added after the pause, so the test also covers actions started on glasses that
  // are already frozen. Once resumed, ten frames of it are enough to change the rotation.
  b->getGlasses()->runAction(engine::RotateBy::create(1.0, 90.0f).get());
  step(10);
  EXPECT_FLOAT_EQ(b->getGlasses()->getRotation(), rotation);
  manager_->pauseEnemies(false);
  for (Enemy* enemy : {a, b}) {
    EXPECT_FALSE(enemy->isPaused());
    EXPECT_FALSE(enemy->getGlasses()->isPaused());
  }
  step(10);
  EXPECT_GT(b->getGlasses()->getRotation(), rotation);
}

TEST_F(EnemyManagerTest, ResetDuringADeathFlightReturnsEveryEnemyToThePool) {
  Enemy* standing = deploy();
  Enemy* dying = deploy();
  // These calls put together the state of a death flight by hand: no collision, the dying flag,
  // visible glasses and a running rotation on both sprites.
  dying->setColisionable(false);
  dying->setMuriendo(true);
  dying->getGlasses()->setVisible(true);
  dying->runAction(engine::RotateBy::create(1.0, 90.0f).get());
  dying->getGlasses()->runAction(engine::RotateBy::create(1.0, 90.0f).get());
  manager_->setStartEnemies(true);
  const int poolIndex = manager_->getPoolIndex();
  const int patternIndex = manager_->getPatternIndex();
  const std::vector<int> bag = pattern_lists::_enemiesPatterns;
  step(20);
  ASSERT_GT(dying->getRotation(), 0.0f);

  manager_->reset();
  EXPECT_TRUE(manager_->getActiveEnemies().empty());
  EXPECT_FALSE(manager_->getStartEnemies());
  for (Enemy* enemy : {standing, dying}) {
    EXPECT_FALSE(enemy->isVisible());
    EXPECT_FALSE(enemy->getColisionable());
    EXPECT_FALSE(enemy->getMuriendo());
    EXPECT_FLOAT_EQ(enemy->getRotation(), 0.0f);
    EXPECT_EQ(enemy->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(enemy->getGlasses()->isVisible());
    EXPECT_FLOAT_EQ(enemy->getGlasses()->getRotation(), 0.0f);
    EXPECT_EQ(enemy->getGlasses()->getNumberOfRunningActions(), 0u);
  }
  // Reset returns the enemies but keeps the place in the pool and in the bag, so the next run
  // continues with the following entries instead of repeating the first.
  EXPECT_EQ(manager_->getPoolIndex(), poolIndex);
  EXPECT_EQ(manager_->getPatternIndex(), patternIndex);
  EXPECT_EQ(pattern_lists::_enemiesPatterns, bag);

  // Deployed again, the once-dying enemy scrolls like any other.
  for (int i = 0; i < 5; ++i) deploy();
  // The pool index stood at 2, so the five deployments took entries 2, 3, 4, 5 and 0. The list is
  // full and must be emptied before the next one can take entry 1, the once-dying enemy.
  manager_->reset();
  Enemy* again = deploy();
  ASSERT_EQ(again, dying);
  const float x = again->getPositionX();
  manager_->move(3.0f);
  EXPECT_FLOAT_EQ(again->getPositionX(), x - 3.0f);
}

}  // namespace
