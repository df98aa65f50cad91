// Terrain generation and scrolling: the flat stretch, groups and gaps drawn
// from the pattern lists, heights, looks, gap growth, recycling and reset.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "engine/headless_fixture.h"
#include "game_fixture.h"
#include "terrain/block.h"
#include "terrain/patterns.h"
#include "terrain/terrain.h"

namespace {

using engine::Size;

// One generated piece: a gap (look 0) or a building.
struct Piece {
  int look;
  int columns;
  int rows;  // 0 for a gap
  bool gap() const { return look == 0; }
};

class TerrainTest : public game::testing::GameTest {
 protected:
  static constexpr float kTile = 64.0f;
  static constexpr float kWindowWidth = 683.0f;

  TerrainTest() : GameTest(Size(683, 384)) {}

  void SetUp() override {
    GameTest::SetUp();
    // A level in force from an earlier test would change what is drawn.
    restoreDefaultLists();
    terrain_ = Terrain::create();
    ASSERT_TRUE(terrain_);
    scene_->addChild(terrain_);
    spare_ = Block::create();
    ASSERT_TRUE(spare_);
  }

  static void restoreDefaultLists() {
    using namespace pattern_lists;
    _blockPattern.assign(patterns.begin(), patterns.end());
    _blockWidths.assign(widths.begin(), widths.end());
    _blockHeights.assign(heights.begin(), heights.end());
  }

  // The next piece the generator makes, laid out into a block of our own.
  Piece next() {
    terrain_->initBlock(spare_);
    return describe(*spare_);
  }

  static Piece describe(const Block& b) {
    Piece p;
    p.look = b.getType();
    p.columns = static_cast<int>(b.getWidth() / kTile);
    p.rows = p.gap() ? 0 : static_cast<int>(std::lround((b.getHeight() - 0.49f * kTile) / kTile));
    return p;
  }

  Piece nextBuilding() {
    for (int i = 0; i < 10; ++i) {
      const Piece p = next();
      if (!p.gap()) return p;
    }
    ADD_FAILURE() << "no building in ten pieces";
    return {};
  }

  // The row lies edge to edge from local x 0, each block once.
  void expectRowIsLaidOut() {
    const std::vector<Block*>& row = terrain_->getBlocks();
    ASSERT_FALSE(row.empty());
    EXPECT_LE(row.size(), static_cast<size_t>(Terrain::kBlockPoolSize));
    EXPECT_EQ(std::set<Block*>(row.begin(), row.end()).size(), row.size());
    EXPECT_EQ(row[0]->getPositionX(), 0.0f);
    for (size_t i = 1; i < row.size(); ++i) {
      EXPECT_FLOAT_EQ(row[i]->getPositionX(), row[i - 1]->getPositionX() + row[i - 1]->getWidth());
    }
  }

  // Scrolls dx points per call until maxGapWidth reaches the given value.
  void scrollUntilGapWidth(int value) {
    for (int i = 0; i < 10000 && terrain_->getMaxGapWidth() < value; ++i) terrain_->move(40.0f);
    ASSERT_EQ(terrain_->getMaxGapWidth(), value);
  }

  engine::Ptr<Terrain> terrain_;
  engine::Ptr<Block> spare_;
};

TEST_F(TerrainTest, FlatStretchBeforeTheStartWhateverTheListsHold) {
  expectRowIsLaidOut();
  EXPECT_EQ(terrain_->getMinTerrainWidth(), 1024);
  EXPECT_GE(terrain_->getWidth(), 1024.0f);
  EXPECT_LT(terrain_->getWidth() - terrain_->getBlocks().back()->getWidth(), 1024.0f);
  for (const Block* b : terrain_->getBlocks()) {
    const Piece p = describe(*b);
    EXPECT_EQ(p.look, 1);
    EXPECT_EQ(p.rows, 2);
    EXPECT_TRUE(p.columns == 2 || p.columns == 3) << p.columns;
  }

  // Two entries each, so that a read would leave a cursor at 1.
  terrain_->setPatternsBlocks(2, 0, 0, 0, 0);
  terrain_->setPatternsWidths(0, 0, 2);
  terrain_->setPatternsHeights(0, 0, 0, 0, 2);
  std::map<int, int> widths;
  for (int i = 0; i < 201; ++i) {
    const Piece p = next();
    ASSERT_EQ(p.look, 1);
    ASSERT_EQ(p.rows, 2);
    ++widths[p.columns];
  }
  EXPECT_EQ(widths.size(), 2u);
  EXPECT_GT(widths[2], 60);  // even odds
  EXPECT_GT(widths[3], 60);
  // The flat stretch reads no list.
  EXPECT_EQ(terrain_->getBlockPatternIndex(), 0);
  EXPECT_EQ(terrain_->getBlockWidthsIndex(), 0);
  EXPECT_EQ(terrain_->getBlockHeightsIndex(), 0);
  EXPECT_EQ(terrain_->getBlockTypesIndex(), 0);
}

// Single buildings 3 wide and 2 high, each followed by a 2-column gap; the
// first keeps the flat stretch's look 1, the others take the looks of the
// fixed cycle in turn, which wraps without a shuffle.
TEST_F(TerrainTest, AfterTheStartPiecesFollowTheListsAndLooksTheCycle) {
  terrain_->setPatternsBlocks(1, 0, 0, 0, 0);
  terrain_->setPatternsWidths(0, 1, 0);
  terrain_->setPatternsHeights(1, 0, 0, 0, 0);
  terrain_->setStartTerrain(true);
  const auto& cycle = pattern_lists::types;
  for (size_t k = 0; k < cycle.size() + 5; ++k) {
    SCOPED_TRACE(k);
    const Piece b = next();
    EXPECT_EQ(b.columns, 3);
    EXPECT_EQ(b.rows, 2);
    EXPECT_EQ(b.look, k == 0 ? 1 : cycle[(k - 1) % cycle.size()]);
    const Piece gap = next();
    EXPECT_TRUE(gap.gap());
    EXPECT_EQ(gap.columns, 2);
  }
}

// A pattern entry p gives exactly p buildings, then one gap; the default
// list's groups follow its entries one after another.
TEST_F(TerrainTest, GroupsOfBuildingsThenOneGap) {
  for (int p = 1; p <= 5; ++p) {
    SCOPED_TRACE(p);
    terrain_ = Terrain::create();
    int counts[5] = {};
    counts[p - 1] = 1;
    terrain_->setPatternsBlocks(counts[0], counts[1], counts[2], counts[3], counts[4]);
    terrain_->setStartTerrain(true);
    for (int group = 0; group < 4; ++group) {
      for (int i = 0; i < p; ++i) ASSERT_FALSE(next().gap()) << "group " << group << " piece " << i;
      ASSERT_TRUE(next().gap()) << "group " << group;
    }
  }

  restoreDefaultLists();
  terrain_ = Terrain::create();
  terrain_->setStartTerrain(true);
  for (int group = 0; group < 60; ++group) {
    const int expected =
        pattern_lists::_blockPattern[static_cast<size_t>(terrain_->getBlockPatternIndex())];
    int length = 0;
    while (!next().gap()) ASSERT_LE(++length, 5);
    ASSERT_EQ(length, expected) << "group " << group;
  }

  // A new list does not cancel a gap already due.
  while (!terrain_->getGapNext()) next();
  terrain_->setPatternsBlocks(0, 0, 0, 0, 1);
  EXPECT_EQ(terrain_->getBlockPatternIndex(), 0);
  EXPECT_TRUE(next().gap());
}

// A building is at most one row higher than the building before it, gaps
// not counting; 0 repeats the previous height; lower is always allowed.
TEST_F(TerrainTest, HeightsAtMostOneRowHigher) {
  terrain_->setPatternsBlocks(0, 0, 0, 0, 1);
  terrain_->setStartTerrain(true);
  struct Step {
    int entry, rows;
  };
  // From the flat stretch's height 2.
  const std::vector<Step> steps = {{1, 1}, {4, 2}, {4, 3}, {4, 4}, {0, 4},
                                   {1, 1}, {3, 2}, {3, 3}, {1, 1}, {0, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "entry " << s.entry);
    int counts[5] = {};
    counts[s.entry] = 1;
    terrain_->setPatternsHeights(counts[0], counts[1], counts[2], counts[3], counts[4]);
    EXPECT_EQ(nextBuilding().rows, s.rows);
  }

  // The default lists, over a long stretch with gaps.
  restoreDefaultLists();
  terrain_ = Terrain::create();
  terrain_->setStartTerrain(true);
  int previous = 2;
  int buildings = 0;
  for (int i = 0; i < 800; ++i) {
    const Piece p = next();
    if (p.gap()) continue;
    ++buildings;
    ASSERT_GE(p.rows, 1);
    ASSERT_LE(p.rows, std::min(4, previous + 1)) << "piece " << i;
    previous = p.rows;
  }
  EXPECT_GT(buildings, 500);
}

// Each list is a bag: every pass through it holds its counts exactly.
TEST_F(TerrainTest, ListsAreBagsReshuffledAtTheirEnd) {
  terrain_->setPatternsWidths(1, 2, 3);
  terrain_->setStartTerrain(true);
  for (int pass = 0; pass < 6; ++pass) {
    std::map<int, int> widths;
    for (int i = 0; i < 6; ++i) ++widths[nextBuilding().columns];
    EXPECT_EQ(widths, (std::map<int, int>{{2, 1}, {3, 2}, {4, 3}})) << "pass " << pass;
  }
  EXPECT_EQ(terrain_->getBlockWidthsIndex(), 0);
}

TEST_F(TerrainTest, SettersRefuseEmptyOrNegativeCounts) {
  const std::vector<int> before = pattern_lists::_blockHeights;
  EXPECT_THROW(terrain_->setPatternsHeights(0, 0, 0, 0, 0), engine::testing::FatalError);
  EXPECT_THROW(terrain_->setPatternsHeights(2, -1, 0, 0, 0), engine::testing::FatalError);
  EXPECT_EQ(pattern_lists::_blockHeights, before);
  EXPECT_THROW(terrain_->setPatternsWidths(0, 0, 0), engine::testing::FatalError);
  EXPECT_THROW(terrain_->setPatternsBlocks(0, 0, -3, 0, 0), engine::testing::FatalError);
}

// maxGapWidth grows only when the distance scrolled after the start passes
// 5000 points, strictly, dropping the excess, and stops at 4.
TEST_F(TerrainTest, GapGrowthAtMoreThan5000Points) {
  for (int i = 0; i < 200; ++i) terrain_->move(50.0f);  // before the start
  EXPECT_EQ(terrain_->getScrolledDistance(), 0.0f);
  EXPECT_EQ(terrain_->getMaxGapWidth(), 2);

  terrain_->setStartTerrain(true);
  terrain_->move(0.0f);
  for (int i = 0; i < 100; ++i) terrain_->move(50.0f);
  EXPECT_EQ(terrain_->getScrolledDistance(), 5000.0f);
  EXPECT_EQ(terrain_->getMaxGapWidth(), 2);  // exactly 5000 does not count
  terrain_->move(30.0f);
  EXPECT_EQ(terrain_->getMaxGapWidth(), 3);
  EXPECT_EQ(terrain_->getScrolledDistance(), 0.0f);  // the excess is dropped

  const float x = terrain_->getPositionX();
  terrain_->move(-40.0f);
  EXPECT_EQ(terrain_->getPositionX(), x);
  EXPECT_EQ(terrain_->getScrolledDistance(), 0.0f);

  for (int i = 0; i < 101; ++i) terrain_->move(50.0f);
  EXPECT_EQ(terrain_->getMaxGapWidth(), 4);
  for (int i = 0; i < 300; ++i) terrain_->move(50.0f);
  EXPECT_EQ(terrain_->getMaxGapWidth(), 4);
  EXPECT_EQ(terrain_->getScrolledDistance(), 0.0f);
}

// Gaps are 2 columns until maxGapWidth reaches 4; then one in four is 3.
TEST_F(TerrainTest, GapWidthsWidenWithTheDistance) {
  terrain_->setStartTerrain(true);
  terrain_->setPatternsBlocks(1, 0, 0, 0, 0);
  auto gapWidths = [&](int count) {
    std::map<int, int> widths;
    for (int i = 0; i < count;) {
      const Piece p = next();
      if (!p.gap()) continue;
      ++widths[p.columns];
      ++i;
    }
    return widths;
  };
  EXPECT_EQ(gapWidths(100), (std::map<int, int>{{2, 100}}));
  scrollUntilGapWidth(3);
  EXPECT_EQ(gapWidths(100), (std::map<int, int>{{2, 100}}));
  scrollUntilGapWidth(4);
  std::map<int, int> widths = gapWidths(800);
  EXPECT_EQ(widths.size(), 2u);
  EXPECT_NEAR(widths[3] / 800.0, 0.25, 0.06);
}

// The first block is recycled once it has wholly left the screen, one per
// call, and the others keep their place on screen.
TEST_F(TerrainTest, RecyclesOneBlockPerFrame) {
  std::vector<Block*> row = terrain_->getBlocks();
  const float w0 = row[0]->getWidth();
  const float w1 = row[1]->getWidth();

  terrain_->move(w0);  // right edge exactly at screen x 0
  EXPECT_EQ(terrain_->getBlocks()[0], row[0]);

  std::vector<float> screenX;
  for (const Block* b : row) screenX.push_back(terrain_->getPositionX() + b->getPositionX());
  const float dx = w1 + 1.0f;  // the first two blocks both leave
  terrain_->move(dx);
  const std::vector<Block*>& after = terrain_->getBlocks();
  EXPECT_EQ(after[0], row[1]);  // only one recycled
  EXPECT_EQ(std::find(after.begin(), after.end(), row[0]) - after.begin(),
            static_cast<long>(row.size()) - 1);  // at the right end, generated anew
  for (size_t i = 1; i < row.size(); ++i) {
    EXPECT_FLOAT_EQ(terrain_->getPositionX() + row[i]->getPositionX(), screenX[i] - dx) << i;
  }
  expectRowIsLaidOut();

  terrain_->move(0.0f);  // the second one goes on the next call
  EXPECT_EQ(terrain_->getBlocks()[0], row[2]);
  expectRowIsLaidOut();
}

// A long run at play speeds: the row always reaches past the right edge of
// the screen, never holds a block twice and stays within its pool.
TEST_F(TerrainTest, LongRunKeepsTheRowCoveredWithinThePool) {
  terrain_->setStartTerrain(true);
  size_t most = 0;
  for (int frame = 0; frame < 20000; ++frame) {
    terrain_->move(frame % 3 == 0 ? 21.0f : 6.5f);
    const std::vector<Block*>& row = terrain_->getBlocks();
    most = std::max(most, row.size());
    const float x = terrain_->getPositionX();
    ASSERT_GE(x + terrain_->getWidth(), kWindowWidth) << frame;
    ASSERT_LE(x, 0.0f) << frame;
    ASSERT_GE(x + row[0]->getWidth(), 0.0f) << frame;  // no block lingers off screen
  }
  expectRowIsLaidOut();
  EXPECT_LE(most, static_cast<size_t>(Terrain::kBlockPoolSize));
}

// Reset brings back a flat row at x 0 and keeps every cursor, the group
// count and a pending gap, which comes first after the next start.
TEST_F(TerrainTest, ResetKeepsCursorsAndAPendingGap) {
  terrain_->setStartTerrain(true);
  while (terrain_->getMaxGapWidth() < 3 || !terrain_->getGapNext()) terrain_->move(40.0f);
  ASSERT_NE(terrain_->getCurrentType(), 0);
  const int pattern = terrain_->getBlockPatternIndex();
  const int widths = terrain_->getBlockWidthsIndex();
  const int heights = terrain_->getBlockHeightsIndex();
  const int types = terrain_->getBlockTypesIndex();
  const int group = terrain_->getBlocksInGroup();

  terrain_->reset();
  EXPECT_FALSE(terrain_->getStartTerrain());
  EXPECT_EQ(terrain_->getPosition(), engine::Vec2(0.0f, 0.0f));
  EXPECT_EQ(terrain_->getMaxGapWidth(), 2);
  EXPECT_EQ(terrain_->getScrolledDistance(), 0.0f);
  EXPECT_EQ(terrain_->getCurrentType(), 1);
  expectRowIsLaidOut();
  EXPECT_GE(terrain_->getWidth(), 1024.0f);
  for (const Block* b : terrain_->getBlocks()) {
    const Piece p = describe(*b);
    EXPECT_EQ(p.look, 1);
    EXPECT_EQ(p.rows, 2);
  }
  EXPECT_EQ(terrain_->getBlockPatternIndex(), pattern);
  EXPECT_EQ(terrain_->getBlockWidthsIndex(), widths);
  EXPECT_EQ(terrain_->getBlockHeightsIndex(), heights);
  EXPECT_EQ(terrain_->getBlockTypesIndex(), types);
  EXPECT_EQ(terrain_->getBlocksInGroup(), group);
  EXPECT_TRUE(terrain_->getGapNext());

  // A setter resets its own cursor only.
  terrain_->setPatternsWidths(0, 2, 0);
  EXPECT_EQ(terrain_->getBlockWidthsIndex(), 0);
  EXPECT_EQ(terrain_->getBlockHeightsIndex(), heights);
  EXPECT_EQ(terrain_->getBlockPatternIndex(), pattern);

  terrain_->setStartTerrain(true);
  EXPECT_TRUE(next().gap());
}

}  // namespace
