// The runner against the walls in whole runs: a SONIC dash, the fastest
// the runner goes, on every level of the shipped balance and at frame times
// of 1/60, 1/30 and 0.05 s and on the three art sizes, hits walls or lands on roofs, and no run
// ends with the runner inside a building.

#include <algorithm>
#include <random>

#include "game/game_layer_fixture.h"
#include "inside_building.h"

namespace {

using game::testing::GameLayerTest;

class GameWallsTest : public GameLayerTest, public ::testing::WithParamInterface<engine::Size> {
 protected:
  GameWallsTest() : GameLayerTest(GetParam()) {}
};

TEST_P(GameWallsTest, ASonicDashOnEveryLevelNeverEndsInsideABuilding) {
  const std::vector<Balance::Level>& levels = layer_->getLevels();
  ASSERT_GE(levels.size(), 2u);
  std::mt19937 random(7);
  auto between = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (const double dt : {1.0 / 60.0, 1.0 / 30.0, 0.05}) {
    for (size_t level = 0; level < levels.size(); ++level) {
      SCOPED_TRACE(testing::Message() << "level " << level + 1 << ", dt " << dt);
      layer_->goToReset(nullptr);
      int dashes = 0;
      int wideFrames = 0;  // the row moved further than the runner is wide
      int crashes = 0;
      int wait = 0;
      bool held = false;
      for (int frame = 0; frame < 3000; ++frame) {
        if (layer_->getState() == GameState::GAME_OVER) {
          ++crashes;
          layer_->goToReset(nullptr);
        }
        if (layer_->isGamePlay()) {
          // Up to this level, however the run has scored.
          if (layer_->getLevelIndex() <= static_cast<int32_t>(level)) {
            layer_->setScore(std::max(layer_->getScore(), levels[level].pointsTrigger + 1));
          }
          Player* runner = player();
          if (runner->getState() == PlayerState::RUNNING &&
              runner->getCharacter() != Character::SONIC) {
            layer_->charSonic(nullptr);
          }
          if (held && --wait <= 0) {
            touchUp();
            held = false;
            wait = between(2, 25);
          } else if (!held && --wait <= 0) {
            // On a roof a jump held 1 to 8 frames; in the air the dash.
            if (runner->getState() == PlayerState::AIRBORNE && !runner->getFloatUsed()) ++dashes;
            touchDown();
            held = true;
            wait = between(1, 8);
          }
        }
        const float x = layer_->getTerrain()->getPositionX();
        step(1, dt);
        if (x - layer_->getTerrain()->getPositionX() > player()->getWidth()) ++wideFrames;
        if (player()->getState() != PlayerState::CRASHED) {
          ASSERT_FALSE(game::testing::insideABuilding(*layer_->getTerrain(), *player()))
              << "frame " << frame << ", state " << static_cast<int>(player()->getState())
              << ", feet at " << player()->bottom();
        }
      }
      EXPECT_GT(dashes, 10);
      EXPECT_GT(crashes, 0);
      if (dt > 0.02 || level + 1 == levels.size()) {
        EXPECT_GT(wideFrames, 0) << "the row must outrun the runner's width";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ArtSizes, GameWallsTest,
                         ::testing::Values(engine::Size(683, 384), engine::Size(1366, 768),
                                           engine::Size(2732, 1536)));

}  // namespace
