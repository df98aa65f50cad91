// Levels in play: the first level at every reset, the next one on the first
// frame whose score passes its trigger (one level a frame, only in play),
// the level's values where they go, and the deployment timers they pace.
// Each test writes its own "balance.plist" ahead of the generated one.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "enemies/enemy_manager.h"
#include "engine/assets/file_utils.h"
#include "game/game_layer_fixture.h"
#include "terrain/patterns.h"

namespace {

using game::testing::GameLayerTest;

// The values of one level that the tests vary; the rest are fixed.
struct LevelValues {
  double speed = 10.0;
  double enemyInterval = 6.0;
  double powerUpInterval = 25.0;
  int pointsTrigger = 0;
  int widths[3] = {1, 1, 1};  // Widths2, Widths3, Widths4
};

std::string integers(const char* prefix, int first, std::vector<int> counts) {
  std::string xml;
  for (size_t i = 0; i < counts.size(); ++i) {
    xml += "<key>" + std::string(prefix) + std::to_string(first + static_cast<int>(i)) +
           "</key><integer>" + std::to_string(counts[i]) + "</integer>";
  }
  return xml;
}

std::string levelXml(const LevelValues& l) {
  return "<dict><key>Player</key><dict><key>Speed</key><real>" + std::to_string(l.speed) +
         "</real><key>EnemyDeathAnimation</key><real>1.0</real></dict>"
         "<key>Enemies</key><dict><key>EnemyInterval</key><real>" +
         std::to_string(l.enemyInterval) + "</real>" + integers("EnemyType", 1, {1, 1, 1, 1}) +
         "</dict><key>PowerUps</key><dict><key>PowerUpInterval</key><real>" +
         std::to_string(l.powerUpInterval) + "</real>" +
         integers("PowerUpType", 1, {1, 1, 1, 1, 1}) +
         "</dict><key>Terrain</key><dict><key>Patterns</key><dict>" +
         integers("Patterns", 1, {1, 1, 1, 1, 1}) + "</dict><key>Widths</key><dict>" +
         integers("Widths", 2, {l.widths[0], l.widths[1], l.widths[2]}) +
         "</dict><key>Heights</key><dict>" + integers("Heights", 0, {4, 1, 1, 0, 0}) +
         "</dict><key>Coins</key><dict>" + integers("Coins", 0, {1, 1, 1, 1}) +
         "</dict></dict><key>PointsTrigger</key><integer>" + std::to_string(l.pointsTrigger) +
         "</integer></dict>";
}

class GameLevelsTest : public GameLayerTest {
 protected:
  // Subclasses set the levels before the scene is made.
  std::vector<LevelValues> levels_ = {LevelValues{}};

  void beforeScene() override {
    saved_ = {pattern_lists::_blockPattern,   pattern_lists::_blockWidths,
              pattern_lists::_blockHeights,   pattern_lists::_blockTypes,
              pattern_lists::_coinsPatterns,  pattern_lists::_powerUpPatterns,
              pattern_lists::_enemiesPatterns};
    dir_ = dataDir_ + "/balance";
    std::filesystem::create_directories(dir_);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><array>";
    for (const LevelValues& level : levels_) xml += levelXml(level);
    xml += "</array></plist>";
    std::ofstream(dir_ + "/balance.plist") << xml;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    paths.insert(paths.begin(), dir_ + "/");
    files->setSearchPaths(paths);
  }

  void TearDown() override {
    GameLayerTest::TearDown();
    if (saved_.size() == 7) {
      pattern_lists::_blockPattern = saved_[0];
      pattern_lists::_blockWidths = saved_[1];
      pattern_lists::_blockHeights = saved_[2];
      pattern_lists::_blockTypes = saved_[3];
      pattern_lists::_coinsPatterns = saved_[4];
      pattern_lists::_powerUpPatterns = saved_[5];
      pattern_lists::_enemiesPatterns = saved_[6];
    }
  }

  std::string dir_;
  std::vector<std::vector<int>> saved_;
};

class OneLevelTest : public GameLevelsTest {};

TEST_F(OneLevelTest, IsAppliedAtEveryResetAndTheScoreNeverChangesIt) {
  EXPECT_EQ(layer_->getLevels().size(), 1u);
  EXPECT_TRUE(layer_->getLevelsExhausted());
  EXPECT_EQ(layer_->getLevelIndex(), 1);
  // Speed 10 at a ScreenHeightFactor of 0.5.
  EXPECT_FLOAT_EQ(player()->getMaxSpeed(), 5.0f);
  stepUntilPlaying();
  layer_->setScore(1000000);
  step(3);
  EXPECT_EQ(layer_->getLevelIndex(), 1);
  layer_->goToReset(nullptr);
  EXPECT_TRUE(layer_->getLevelsExhausted());
  EXPECT_EQ(layer_->getLevelIndex(), 1);
}

class ThreeLevelsTest : public GameLevelsTest {
 protected:
  ThreeLevelsTest() {
    levels_.assign(3, LevelValues{});
    levels_[0].pointsTrigger = 0;
    levels_[1].pointsTrigger = 500;
    levels_[2].pointsTrigger = 2000;
    levels_[0].enemyInterval = 11;
    levels_[1].enemyInterval = 12;
    levels_[2].enemyInterval = 13;
    levels_[1].speed = 12;
    levels_[1].widths[0] = 0;  // only width 3 in the second level
    levels_[1].widths[2] = 0;
    levels_[1].widths[1] = 5;
  }
};

TEST_F(ThreeLevelsTest, EachComesOnTheFirstFrameAboveItsTrigger) {
  EXPECT_EQ(layer_->getPointsTrigger(), 500) << "the first level's own trigger is not read";
  EXPECT_FLOAT_EQ(layer_->getEnemyInterval(), 11.0f);
  stepUntilPlaying();
  const float timer = layer_->getEnemyTimer();

  layer_->setScore(500);
  step();
  EXPECT_EQ(layer_->getLevelIndex(), 1) << "500 does not pass 500";
  layer_->setScore(501);
  step();
  EXPECT_EQ(layer_->getLevelIndex(), 2);
  EXPECT_EQ(layer_->getPointsTrigger(), 2000);
  EXPECT_FLOAT_EQ(layer_->getEnemyInterval(), 12.0f);
  EXPECT_FLOAT_EQ(player()->getMaxSpeed(), 6.0f);
  EXPECT_EQ(pattern_lists::_blockWidths, std::vector<int>(5, 3));
  EXPECT_GT(layer_->getEnemyTimer(), timer) << "a level change does not reset the timers";

  layer_->setScore(2001);
  step();
  EXPECT_EQ(layer_->getLevelIndex(), 3);
  EXPECT_TRUE(layer_->getLevelsExhausted());
  EXPECT_FLOAT_EQ(layer_->getEnemyInterval(), 13.0f);

  // A restart starts on the first level again.
  layer_->goToReset(nullptr);
  EXPECT_EQ(layer_->getLevelIndex(), 1);
  EXPECT_FALSE(layer_->getLevelsExhausted());
  EXPECT_FLOAT_EQ(layer_->getEnemyInterval(), 11.0f);
}

TEST_F(ThreeLevelsTest, OneLevelAFrameAndNoneWhilePausedOrFrozen) {
  stepUntilPlaying();
  layer_->setScore(5000);
  layer_->pauseGame(nullptr, true);
  step(3);
  EXPECT_EQ(layer_->getLevelIndex(), 1);
  layer_->pauseGame(nullptr, false);
  layer_->startHitStop();
  for (int i = 0; i < 60 && (i == 0 || layer_->getHitStop() > 0.0f); ++i) step();
  ASSERT_EQ(layer_->getHitStop(), 0.0f);
  EXPECT_EQ(layer_->getLevelIndex(), 1) << "a hit-stop ends the step before the levels";
  // Past both triggers at once: the second level, then the third.
  step();
  EXPECT_EQ(layer_->getLevelIndex(), 2);
  step();
  EXPECT_EQ(layer_->getLevelIndex(), 3);
}

class IntervalsTest : public GameLevelsTest {
 protected:
  IntervalsTest() {
    levels_[0].enemyInterval = 2;
    levels_[0].powerUpInterval = 10;
  }
};

TEST_F(IntervalsTest, TheFirstEnemyComesSevenSecondsInAndTheFirstPowerUpOnePeriodIn) {
  constexpr double dt = 1.0 / 64.0;
  layer_->goToReset(nullptr);
  player()->setMaxSpeed(0.0f);  // the runner stands on the start roof
  EnemyManager* enemies = layer_->getEnemyManager();
  // The power-up timer starts at 20, past the period of 10: the first frame
  // sets it back to 0 without a deployment (the countdown is on).
  step(1, dt);
  EXPECT_EQ(layer_->getPowerUpTimer(), 0.0f);
  EXPECT_TRUE(layer_->getTerrain()->getPowerUps().empty());

  // The enemy timer starts at -5: 2 + 5 s, then the next frame deploys.
  step(7 * 64 - 1, dt);
  EXPECT_TRUE(enemies->getActiveEnemies().empty());
  step(1, dt);
  EXPECT_EQ(enemies->getActiveEnemies().size(), 1u);

  // The power-up: one full period after that first frame.
  step(10 * 64 - 7 * 64, dt);
  EXPECT_TRUE(layer_->getTerrain()->getPowerUps().empty());
  step(1, dt);
  EXPECT_EQ(layer_->getTerrain()->getPowerUps().size(), 1u);
}

}  // namespace
