// The television frame: eight pieces of one image closing up into the four
// corners of the visible area, whatever its origin.

#include "tv/tv_layer.h"

#include <vector>

#include "engine/assets/file_utils.h"
#include "engine/scene/sprite.h"
#include "game/game_fixture.h"

namespace {

// A 4:3 frame on the widest design: the visible area starts at x = 342.
class TVLayerTest : public game::testing::GameTest {
 protected:
  // Builds one frame and compares its eight children, in child order, with a table of flips, turns
  // and covered rectangles. The size given here must keep the visible area's left edge away from x
  // 0, which the test asserts first, as a piece placed without the origin would otherwise still
  // pass.
  TVLayerTest() : GameTest(engine::Size(2048, 1536)) {}
};

TEST_F(TVLayerTest, EachCornerGetsTwoMirroredPiecesOfTheImage) {
  const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  ASSERT_FLOAT_EQ(origin.x, 342.0f);
  const float ox = origin.x, W = visible.width, H = visible.height;

  engine::Ptr<TVLayer> frame = TVLayer::create();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->getChildrenCount(), 8u);
  auto* first = dynamic_cast<engine::Sprite*>(frame->getChildren()[0].get());
  ASSERT_NE(first, nullptr);
  const float w = first->getContentSize().width;
  const float h = first->getContentSize().height;
  ASSERT_NE(w, h) << "a square image would not show a swapped piece";

  struct Piece {
    bool flipX, flipY;
    float turn;
    engine::Rect covers;  // in the layer, from the table's "covers" column
  };
  // Two pieces per corner, clockwise from the top left, with y pointing up. A quarter turn swaps
  // the sides: for w 100, h 40 and H 1000, piece 1 covers y 960 to 1000 and is 100 wide, while
  // piece 2 covers y 900 to 1000 and is 40 wide.
  const std::vector<Piece> pieces = {
      {false, false, 0, {ox, H - h, w, h}},
      {true, false, -90, {ox, H - w, h, w}},
      {false, false, 90, {ox + W - h, H - w, h, w}},
      {true, false, 0, {ox + W - w, H - h, w, h}},
      {true, true, 0, {ox + W - w, 0, w, h}},
      {true, false, 90, {ox + W - h, 0, h, w}},
      {true, true, 90, {ox, 0, h, w}},
      {false, true, 0, {ox, 0, w, h}},
  };
  for (size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i + 1));
    auto* sprite = dynamic_cast<engine::Sprite*>(frame->getChildren()[i].get());
    ASSERT_NE(sprite, nullptr);
    // Flips and turn need their own checks, because a mirrored or upside-down piece would fill the
    // same bounding box.
    EXPECT_EQ(sprite->isFlippedX(), pieces[i].flipX);
    EXPECT_EQ(sprite->isFlippedY(), pieces[i].flipY);
    EXPECT_FLOAT_EQ(sprite->getRotation(), pieces[i].turn);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.0f);
    const engine::Rect box = sprite->getBoundingBox();
    // The box of a turned sprite comes from rotated corners, so rounding is allowed for.
    EXPECT_NEAR(box.getMinX(), pieces[i].covers.getMinX(), 0.01f);
    EXPECT_NEAR(box.getMinY(), pieces[i].covers.getMinY(), 0.01f);
    EXPECT_NEAR(box.size.width, pieces[i].covers.size.width, 0.01f);
    EXPECT_NEAR(box.size.height, pieces[i].covers.size.height, 0.01f);
  }
}

}  // namespace
