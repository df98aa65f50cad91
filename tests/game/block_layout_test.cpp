// A block's layout: its size and roof line, which roof pieces and wall tiles
// show with which look, its truncated edges, and its roof-look draw.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/assets/sprite_frame_cache.h"
#include "game_fixture.h"
#include "terrain/block.h"

namespace {

using engine::Size;
using engine::Vec2;

engine::SpriteFrame* frame(const std::string& name) {
  return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// Which of the five roof looks a block's visible roof pieces show, 0 if none
// or if they disagree.
int roofLook(const Block& block) {
  int look = 0;
  for (engine::Sprite* roof : block.getRoofs()) {
    if (!roof->isVisible()) continue;
    int shown = 0;
    for (int i = 1; i <= 4; ++i) {
      if (roof->isFrameDisplayed(frame("roof_" + std::to_string(i) + ".png"))) shown = i;
    }
    if (look != 0 && shown != look) return 0;
    look = shown;
  }
  return look;
}

class BlockTest : public game::testing::GameTest {
 protected:
  BlockTest() : GameTest(Size(683, 384)) {}  // 64-point tiles

  void SetUp() override {
    GameTest::SetUp();
    block_ = Block::create();
    ASSERT_TRUE(block_);
    scene_->addChild(block_);
  }

  engine::Ptr<Block> block_;
};

TEST_F(BlockTest, StartsHiddenWithItsChildrenHangingBelowTheRoofLine) {
  const Block& b = *block_;
  EXPECT_FALSE(b.isVisible());
  EXPECT_EQ(b.getTileWidth(), 64);
  EXPECT_EQ(b.getTileHeight(), 64);
  ASSERT_EQ(b.getRoofs().size(), 5u);
  ASSERT_EQ(b.getTiles().size(), 20u);
  for (int i = 0; i < 5; ++i) {
    const engine::Sprite* roof = b.getRoofs()[i];
    EXPECT_EQ(roof->getPosition(), Vec2(64.0f * i, 0.0f));
    EXPECT_EQ(roof->getAnchorPoint(), Vec2(0.0f, 1.0f));
    EXPECT_EQ(roof->getLocalZOrder(), 1);
    for (int j = 0; j < 4; ++j) {
      const engine::Sprite* tile = b.getTiles()[i * 4 + j];
      EXPECT_FLOAT_EQ(tile->getPositionX(), 64.0f * i);
      EXPECT_FLOAT_EQ(tile->getPositionY(), -(0.47f * 64.0f + 64.0f * j));
      EXPECT_EQ(tile->getAnchorPoint(), Vec2(0.0f, 1.0f));
      EXPECT_EQ(tile->getLocalZOrder(), 0);
    }
  }
  // The block's local origin is its position, whatever the size of its own
  // blank picture: the first roof piece hangs from the left end of the roof
  // line.
  block_->setPosition(100.0f, 159.36f);
  const Vec2 roofOnScreen = block_->convertToWorldSpace(b.getRoofs()[0]->getPosition());
  EXPECT_FLOAT_EQ(roofOnScreen.x, 100.0f);
  EXPECT_FLOAT_EQ(roofOnScreen.y, 159.36f);
}

// What a layout shows: min(columns, 5) roof pieces and, in those columns,
// the wall rows 0 to min(rows, 3), all with the type's wall look.
TEST_F(BlockTest, LayoutShowsTheRightPiecesWithOneLook) {
  struct Case {
    int columns, rows, type;
    float width, height;
    int top, roofsShown, rowsShown;
  } cases[] = {
      {3, 0, 2, 192.0f, 31.36f, 31, 3, 1},  // roof and the top wall row only
      {2, 1, 3, 128.0f, 95.36f, 95, 2, 2},
      {4, 4, 1, 256.0f, 287.36f, 287, 4, 4},
      {5, 3, 4, 320.0f, 223.36f, 223, 5, 4},
      {7, 2, 1, 448.0f, 159.36f, 159, 5, 3},  // wider than the drawn columns
      {2, 2, 1, 128.0f, 159.36f, 159, 2, 3},  // after a wider layout: the rest hides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " look " << c.type);
    block_->setupBlock(c.columns, c.rows, c.type);
    const Block& b = *block_;
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(b.getType(), c.type);
    EXPECT_FLOAT_EQ(b.getWidth(), c.width);
    EXPECT_NEAR(b.getHeight(), c.height, 1e-4f);
    EXPECT_FLOAT_EQ(b.getPositionY(), b.getHeight());
    EXPECT_EQ(b.top(), c.top);
    EXPECT_EQ(b.bottom(), 0);
    EXPECT_NE(roofLook(b), 0);
    engine::SpriteFrame* wall = frame("building_" + std::to_string(c.type) + ".png");
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(b.getRoofs()[i]->isVisible(), i < c.roofsShown) << "roof " << i;
      for (int j = 0; j < 4; ++j) {
        const engine::Sprite* tile = b.getTiles()[i * 4 + j];
        const bool shown = i < c.roofsShown && j < c.rowsShown;
        EXPECT_EQ(tile->isVisible(), shown) << "tile " << i << "," << j;
        if (shown) {
          EXPECT_TRUE(tile->isFrameDisplayed(wall)) << "tile " << i << "," << j;
        }
      }
    }
  }
}

TEST_F(BlockTest, GapIsHiddenButSizedAndStillDrawsARoofLook) {
  srand48(7);
  lrand48();
  const long afterOneDraw = lrand48();

  srand48(7);
  block_->setupBlock(3, 1, 1);
  srand48(7);
  block_->setupBlock(2, 0, 0);
  EXPECT_FALSE(block_->isVisible());
  EXPECT_EQ(block_->getType(), 0);
  EXPECT_FLOAT_EQ(block_->getWidth(), 128.0f);
  EXPECT_NEAR(block_->getHeight(), 31.36f, 1e-4f);
  EXPECT_EQ(block_->bottom(), 0);
  EXPECT_EQ(lrand48(), afterOneDraw);  // exactly one number was consumed
}

// The roof look comes from R mod 10: 0-1 look 1, 2-4 look 2, 5-6 look 3,
// 7-9 look 4.
TEST_F(BlockTest, RoofLookFollowsTheDraw) {
  const int expected[10] = {1, 1, 2, 2, 2, 3, 3, 4, 4, 4};
  bool seen[10] = {};
  for (long seed = 1; seed < 400; ++seed) {
    srand48(seed);
    const int r = static_cast<int>(lrand48() % 10);
    srand48(seed);
    block_->setupBlock(3, 2, 1);
    ASSERT_EQ(roofLook(*block_), expected[r]) << "seed " << seed << ", r " << r;
    seen[r] = true;
  }
  for (int r = 0; r < 10; ++r) EXPECT_TRUE(seen[r]) << r;
}

TEST_F(BlockTest, EdgesTruncateTowardZero) {
  block_->setupBlock(2, 2, 1);
  block_->setPositionX(-10.7f);
  EXPECT_EQ(block_->left(), -10);
  EXPECT_EQ(block_->right(), 117);
  EXPECT_EQ(block_->top(), 159);
  block_->setPositionX(33.9f);
  EXPECT_EQ(block_->left(), 33);
  EXPECT_EQ(block_->right(), 161);
}

// Tiles are square and a sixth of the window height on every design.
class BlockTileTest : public game::testing::GameTest,
                      public ::testing::WithParamInterface<std::pair<Size, int>> {
 protected:
  BlockTileTest() : GameTest(GetParam().first) {}
};

TEST_P(BlockTileTest, TileSize) {
  engine::Ptr<Block> block = Block::create();
  ASSERT_TRUE(block);
  EXPECT_EQ(block->getTileWidth(), GetParam().second);
  EXPECT_EQ(block->getTileHeight(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Designs, BlockTileTest,
                         ::testing::Values(std::make_pair(Size(2048, 1536), 256),
                                           std::make_pair(Size(1366, 768), 128),
                                           std::make_pair(Size(683, 384), 64)));

}  // namespace
