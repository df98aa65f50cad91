// The runner against the row of buildings: landing on roofs, being pushed
// back by walls, and crashing when a wall's roof line is more than a fifth
// of the runner's height above its feet.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/actions/action_interval.h"
#include "engine/backend/headless/headless_audio.h"
#include "game_fixture.h"
#include "inside_building.h"
#include "player/player.h"
#include "terrain/block.h"
#include "terrain/terrain.h"

namespace {

using engine::HeadlessAudio;
using engine::Size;
using engine::Vec2;

class TerrainCollisionTest : public game::testing::GameTest {
 protected:
  explicit TerrainCollisionTest(Size frame = Size(683, 384)) : GameTest(frame) {}  // 64-point tiles

  // The row starts with a 4-column roof at 159.36 (x 0 to 256), a 2-column
  // gap (256 to 384) and a 4-row building with its roof at 287.36 and its
  // left wall at x 384.
  void SetUp() override {
    GameTest::SetUp();
    terrain_ = Terrain::create();
    ASSERT_TRUE(terrain_);
    scene_->addChild(terrain_);
    const std::vector<Block*>& row = terrain_->getBlocks();
    ASSERT_GE(row.size(), 3u);
    row[0]->setupBlock(4, 2, 1);
    row[1]->setupBlock(2, 0, 0);
    row[2]->setupBlock(3, 4, 2);
    terrain_->distributeBlocks();

    player_ = Player::create();
    ASSERT_TRUE(player_);
    scene_->addChild(player_);
    // A box with round numbers: a fifth of the height is 20 points.
    player_->setWidth(40.0f);
    player_->setHeight(100.0f);
    audio().clearEvents();
  }

  HeadlessAudio& audio() { return backend_.getHeadlessAudio(); }

  int count(HeadlessAudio::Event::Kind kind, const char* file = nullptr) {
    const auto& events = audio().events();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) {
      return e.kind == kind && (!file || e.file == file);
    }));
  }

  // Puts the runner's feet at feetY now and at nextFeetY after this frame.
  void feet(float x, float feetY, float nextFeetY, Vec2 velocity = Vec2(10.0f, -5.0f)) {
    player_->setPosition(x, feetY + player_->getHeight());
    player_->setNextPosition(Vec2(x, nextFeetY + player_->getHeight()));
    player_->setVector(velocity);
  }

  bool insideABuilding() const { return game::testing::insideABuilding(*terrain_, *player_); }

  // Below or left of the screen, where the game's crash test ends a run.
  bool offScreen() const {
    return player_->getPositionY() < -player_->getHeight() ||
           player_->getPositionX() < -player_->getWidth() * 0.5f;
  }

  engine::Ptr<Terrain> terrain_;
  engine::Ptr<Player> player_;
};

TEST_F(TerrainCollisionTest, LandsOnARoofItIsAboutToSinkThrough) {
  struct Case {
    const char* what;
    float x, feet, nextFeet;
    bool lands;
  } cases[] = {
      {"one point above, one below next", 100.0f, 160.0f, 158.0f, true},
      {"within a point of the line (159.8 over 159.36)", 100.0f, 159.8f, 120.0f, true},
      {"falling fast: never sinks through", 100.0f, 200.0f, 100.0f, true},
      {"already below the line", 100.0f, 158.5f, 150.0f, false},
      {"not reaching the line", 100.0f, 170.0f, 165.0f, false},
      {"over the gap", 320.0f, 40.0f, 10.0f, false},
      {"edge of the roof still counts", 256.0f + 19.0f, 160.0f, 150.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player_->setState(PlayerState::AIRBORNE);
    player_->setRotation(12.0f);
    feet(c.x, c.feet, c.nextFeet);
    EXPECT_TRUE(terrain_->checkCollision(player_));
    if (c.lands) {
      EXPECT_EQ(player_->getState(), PlayerState::RUNNING);
      EXPECT_EQ(player_->next_bottom(), 159);  // feet on the roof line, whole points
      EXPECT_NEAR(player_->getNextPosition().y - 100.0f, 159.0f, 1e-3f);
      EXPECT_FLOAT_EQ(player_->getNextPosition().x, c.x);
      EXPECT_EQ(player_->getVector(), Vec2(10.0f, 0.0f));
      EXPECT_EQ(player_->getRotation(), 0.0f);
    } else {
      EXPECT_EQ(player_->getState(), PlayerState::AIRBORNE);
      EXPECT_FLOAT_EQ(player_->getVector().y, -5.0f);
    }
    EXPECT_FLOAT_EQ(player_->getPositionX(), c.x);  // no wall here
  }
}

// Landing from the air restarts the run and silences the effects; a runner
// already on the roof is landed again without either, and every landing
// ends a float.
TEST_F(TerrainCollisionTest, LandingFromTheAirAndStandingOnTheRoof) {
  player_->setState(PlayerState::AIRBORNE);
  player_->setSamuseando(true);
  player_->playNormal(2);
  feet(100.0f, 161.0f, 150.0f);
  terrain_->checkCollision(player_);
  EXPECT_EQ(player_->getState(), PlayerState::RUNNING);
  EXPECT_FALSE(player_->getSamuseando());
  EXPECT_EQ(count(HeadlessAudio::Event::Kind::STOP_ALL_EFFECTS), 1);
  ASSERT_NE(player_->getActionByTag(Player::kAnimationTag), nullptr);

  step(10);
  auto* run = dynamic_cast<engine::ActionInterval*>(player_->getActionByTag(Player::kAnimationTag));
  ASSERT_NE(run, nullptr);
  const double elapsed = run->getElapsed();
  EXPECT_GT(elapsed, 0.0);
  audio().clearEvents();
  feet(100.0f, 159.0f, 157.5f);  // standing: gravity pulled the prediction down
  terrain_->checkCollision(player_);
  EXPECT_EQ(player_->getState(), PlayerState::RUNNING);
  EXPECT_EQ(player_->getVector().y, 0.0f);
  EXPECT_EQ(count(HeadlessAudio::Event::Kind::STOP_ALL_EFFECTS), 0);
  EXPECT_EQ(run->getElapsed(), elapsed);  // the run loop was not restarted
  EXPECT_EQ(player_->getActionByTag(Player::kAnimationTag), run);

  // A float under way ends on the roof.
  player_->setCharacter(Character::MARIO);
  player_->setState(PlayerState::AIRBORNE);
  player_->setFloating(true);
  ASSERT_TRUE(player_->getFloating());
  feet(100.0f, 160.0f, 150.0f);
  terrain_->checkCollision(player_);
  EXPECT_FALSE(player_->getFloating());
}

// The frame loop as the game layer runs it: a runner that lands on a roof
// keeps standing on it, whatever its height. Feet put at roof + height -
// height can read one point below the roof in float arithmetic; the landing
// must not leave it there to sink through on the next frame.
TEST_F(TerrainCollisionTest, StandingRunnerNeverSinksThroughTheRoof) {
  int roundsBelow = 0;
  for (int k = 0; k < 1000; ++k) {
    const float h = 90.0f + 0.0371f * static_cast<float>(k);
    volatile float y = 159.0f + h;
    if (static_cast<int>(y - h) < 159) ++roundsBelow;
  }
  ASSERT_GT(roundsBelow, 0) << "the sweep must include heights that round below the roof";

  for (int k = 0; k < 1000; ++k) {
    const float h = 90.0f + 0.0371f * static_cast<float>(k);
    SCOPED_TRACE(h);
    player_->reset();
    player_->setHeight(h);
    player_->setState(PlayerState::AIRBORNE);
    player_->setPositionY(200.0f + h);
    int landedAt = -1;
    for (int frame = 0; frame < 60; ++frame) {
      player_->update(1.0f / 60.0f);
      terrain_->checkCollision(player_);
      player_->place(1.0f);
      if (landedAt < 0 && player_->getState() == PlayerState::RUNNING) landedAt = frame;
      if (landedAt >= 0) {
        ASSERT_EQ(player_->getState(), PlayerState::RUNNING) << "frame " << frame;
        ASSERT_EQ(player_->bottom(), 159) << "frame " << frame;
      }
    }
    ASSERT_GE(landedAt, 0);
  }
}

// A wall pushes the runner back out at half its speed, reversed; it crashes
// when its feet are more than a fifth of its height (20 points) below the
// roof line (287).
TEST_F(TerrainCollisionTest, WallPushesBackAndCrashesBelowTheFifthOfHeightLine) {
  struct Case {
    const char* what;
    float feet;
    bool crashes;
  } cases[] = {
      {"a tenth below", 277.0f, false},          {"exactly a fifth below", 267.0f, false},
      {"just over a fifth below", 266.9f, true}, {"a quarter below", 262.0f, true},
      {"at the foot of the wall", 100.0f, true},
  };
  const float wall = 384.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player_->setState(PlayerState::AIRBORNE);
    audio().clearEvents();
    const float x = wall - 20.0f + 3.0f;  // right edge 3 points into the wall
    feet(x, c.feet, c.feet - 2.0f, Vec2(10.0f, -2.0f));
    const bool result = terrain_->checkCollision(player_);
    EXPECT_FLOAT_EQ(player_->getPositionX(), wall - 20.0f);  // right side on the wall
    EXPECT_FLOAT_EQ(player_->getNextPosition().x, wall - 20.0f);
    EXPECT_FLOAT_EQ(player_->getNextPosition().y, c.feet - 2.0f + 100.0f);
    EXPECT_EQ(player_->getVector(), Vec2(-5.0f, -2.0f));
    EXPECT_EQ(result, !c.crashes);
    if (c.crashes) {
      EXPECT_EQ(player_->getState(), PlayerState::CRASHED);
      ASSERT_EQ(audio().events().size(), 2u);
      EXPECT_EQ(audio().events()[0].kind, HeadlessAudio::Event::Kind::STOP_ALL_EFFECTS);
      const HeadlessAudio::Event& hit = audio().events()[1];
      EXPECT_EQ(hit.kind, HeadlessAudio::Event::Kind::PLAY_EFFECT);
      EXPECT_EQ(hit.file, "Sounds/hitBuilding.wav");
      EXPECT_FALSE(hit.loop);
      EXPECT_EQ(hit.pitch, 1.0f);
      EXPECT_EQ(hit.pan, 0.0f);
      EXPECT_EQ(hit.gain, 1.0f);
    } else {
      EXPECT_EQ(player_->getState(), PlayerState::AIRBORNE);
      EXPECT_EQ(count(HeadlessAudio::Event::Kind::PLAY_EFFECT), 0);
    }
  }
}

// The wall is measured on the terrain's scrolled position, and a crashed
// runner, or one over a gap, is left alone.
TEST_F(TerrainCollisionTest, ScrolledWallsGapsAndACrashedRunner) {
  terrain_->setPositionX(-100.25f);
  const float wall = 384.0f - 100.25f;
  player_->setState(PlayerState::RUNNING);
  feet(wall - 20.0f + 2.0f, 200.0f, 199.0f);
  EXPECT_FALSE(terrain_->checkCollision(player_));
  EXPECT_FLOAT_EQ(player_->getPositionX(), wall - 20.0f);

  // The gap's left edge (x 256 - 100.25) stops nothing.
  player_->setState(PlayerState::AIRBORNE);
  feet(156.0f, 20.0f, 10.0f);
  EXPECT_TRUE(terrain_->checkCollision(player_));
  EXPECT_FLOAT_EQ(player_->getPositionX(), 156.0f);
  EXPECT_EQ(player_->getState(), PlayerState::AIRBORNE);

  player_->setState(PlayerState::CRASHED);
  feet(wall - 18.0f, 100.0f, 160.0f);
  audio().clearEvents();
  EXPECT_TRUE(terrain_->checkCollision(player_));
  EXPECT_EQ(player_->getState(), PlayerState::CRASHED);
  EXPECT_FLOAT_EQ(player_->getPositionX(), wall - 18.0f);
  EXPECT_EQ(player_->getVector(), Vec2(10.0f, -5.0f));
  EXPECT_TRUE(audio().events().empty());
}

// The same row on the largest art (256-point tiles: the roof lines at 637
// and 1149, the 4-row building's wall at x 1536), where the runner goes
// fastest: a SONIC dash on the last level scrolls 92 points a nominal frame.
class FastRunnerCollisionTest : public TerrainCollisionTest {
 protected:
  FastRunnerCollisionTest() : TerrainCollisionTest(Size(2732, 1536)) {}
};

// The frame loop as the game layer runs it, with the row scrolled `speed`
// points per nominal frame at frame times of 1/60, 1/30 and 0.05 s, so up to
// 360 points a frame, four and a half times the runner's width: a runner
// heading for the 4-row building's wall below its roof line hits the wall
// and crashes (or is pushed back until its run ends, when it is within a
// fifth of its height), and one falling from above lands on a roof, at every
// speed and every phase of the frames against the wall. None ends a frame
// inside a building.
TEST_F(FastRunnerCollisionTest, NoSpeedOrFrameTimeCarriesTheRunnerIntoABuilding) {
  const float speeds[] = {1, 2, 5, 10, 20, 30, 40, 56, 70, 79, 80, 81, 92, 100, 120};
  const double frameTimes[] = {1.0 / 60.0, 1.0 / 30.0, 0.05};
  constexpr float kWidth = 80.0f;
  constexpr float kHeight = 200.0f;
  struct Start {
    const char* what;
    float feet;  // runner heights above the building's roof line
    float vy;    // vertical speed, points per nominal frame
    bool hitsTheWall;
  } starts[] = {
      {"well below the roof line", -1.5f, 0.0f, true},
      {"within a fifth of its height below it", -0.1f, 0.0f, true},
      {"falling from above it", 1.25f, -4.0f, false},
      {"dropping at full speed from high above", 6.0f, -70.0f, false},
  };
  constexpr int kPhases = 8;
  for (const float speed : speeds) {
    for (const double dt : frameTimes) {
      const float r = static_cast<float>(dt * 60.0);
      const float step = speed * r;  // the row's scroll per frame
      for (const Start& start : starts) {
        for (int phase = 0; phase < kPhases; ++phase) {
          SCOPED_TRACE(testing::Message() << start.what << ", " << speed << " points a frame, dt "
                                          << dt << ", phase " << phase);
          terrain_->reset();
          const std::vector<Block*>& row = terrain_->getBlocks();
          row[0]->setupBlock(4, 2, 1);
          row[1]->setupBlock(2, 0, 0);
          row[2]->setupBlock(3, 4, 2);
          terrain_->distributeBlocks();
          const float roof = static_cast<float>(row[2]->top());
          player_->reset();
          player_->setWidth(kWidth);
          player_->setHeight(kHeight);
          player_->setMaxSpeed(speed);
          player_->setPosition(player_->getStartX(), roof + (start.feet + 1.0f) * kHeight);
          player_->setVector(Vec2(speed, start.vy));
          player_->setState(PlayerState::AIRBORNE);
          // The wall starts two frames' scroll and a fraction of one right
          // of the runner's right edge.
          const float gap = 2.0f * step + 1.0f + step * static_cast<float>(phase) / kPhases;
          terrain_->setPositionX(static_cast<float>(player_->right()) + gap -
                                 row[2]->getPositionX());
          for (int frame = 0; frame < 300; ++frame) {
            player_->update(static_cast<float>(dt));
            terrain_->move(step);
            terrain_->checkCollision(player_);
            player_->place(r);
            ASSERT_FALSE(insideABuilding())
                << "frame " << frame << ": feet at " << player_->bottom();
            if (player_->getState() != PlayerState::AIRBORNE || offScreen()) break;
          }
          if (start.hitsTheWall) {
            EXPECT_TRUE(player_->getState() == PlayerState::CRASHED ||
                        player_->getPositionX() < -0.5f * kWidth);
          } else {
            EXPECT_EQ(player_->getState(), PlayerState::RUNNING);
          }
        }
      }
    }
  }
}

}  // namespace
