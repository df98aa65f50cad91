// Frames far larger than the usual window, as a 4K or an ultra-wide screen
// gives: the software renderer draws them whole. A long picture turned a
// quarter, one mirrored, and one scaled past the frame's edges, the way the
// television frame and the backgrounds are drawn, are read back at chosen
// points.
#include <algorithm>
#include <string>

#include "engine/scene/sprite.h"
#include "sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// The design is the frame, so a point is a pixel (y up).
class SdlLargeFrameTest : public SdlTest, public ::testing::WithParamInterface<Size> {
 protected:
  SdlLargeFrameTest() : SdlTest(GetParam(), GetParam()) {}

  float width() const { return GetParam().width; }
  float height() const { return GetParam().height; }
  // The output pixel under a design point.
  Color4B at(float x, float y) const {
    return pixel(static_cast<int>(x), static_cast<int>(height() - y));
  }

  // As long and narrow as the television's frame piece: the left half red,
  // the right half blue.
  std::string longPicture() const {
    return writePng("long.png", 1376, 160, [](int x, int) { return x < 688 ? kRed : kBlue; });
  }

  Sprite* add(const std::string& path, float x, float y, float scale, float turn) {
    Ptr<Sprite> sprite = Sprite::create(path);
    EXPECT_TRUE(sprite);
    sprite->setPosition(x, y);
    sprite->setScale(scale);
    sprite->setRotation(turn);
    scene_->addChild(sprite.get());
    return sprite.get();
  }
};

TEST_P(SdlLargeFrameTest, TurnedMirroredAndOverflowingPicturesAreDrawn) {
  const std::string path = longPicture();
  // 1926 x 224 pixels turned a quarter clockwise: its left (red) end up.
  add(path, 112, height() / 2, 1.4f, 90.0f);
  // The same mirrored, along the top edge: red on the right.
  add(path, width() / 2, height() - 112, 1.4f, 0.0f)->setFlippedX(true);
  // Green, scaled to twice the frame's size, its top-left corner 200
  // pixels inside the lower-right corner: the rest lies far beyond.
  const std::string green = writePng("green.png", 64, 64, [](int, int) { return kGreen; });
  const float big = 2.0f * std::max(width(), height()) / 64.0f;
  add(green, width() - 200, 200, big, 0.0f)->setAnchorPoint(Vec2(0, 1));
  drawFrame();
  ASSERT_EQ(width_, static_cast<int>(width()));
  ASSERT_EQ(height_, static_cast<int>(height()));

  EXPECT_EQ(at(112, height() / 2 + 400), kRed);
  EXPECT_EQ(at(112, height() / 2 - 400), kBlue);
  EXPECT_EQ(at(20, std::min(height() / 2 + 900, height() - 20)), kRed);  // near its top end
  EXPECT_EQ(at(width() / 2 + 400, height() - 112), kRed);
  EXPECT_EQ(at(width() / 2 - 400, height() - 112), kBlue);
  EXPECT_EQ(at(width() - 1, 1), kGreen);
  EXPECT_EQ(at(width() - 190, 190), kGreen);
  EXPECT_EQ(at(width() - 210, 190), kBlack);
  EXPECT_EQ(at(width() / 2 + 10, height() / 2 - 200), kBlack);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SdlLargeFrameTest,
                         ::testing::Values(Size(3840, 2160), Size(5120, 1440), Size(4000, 3999),
                                           Size(3637, 1000)),
                         [](const ::testing::TestParamInfo<Size>& param) {
                           return std::to_string(static_cast<int>(param.param.width)) + "x" +
                                  std::to_string(static_cast<int>(param.param.height));
                         });

}  // namespace
}  // namespace engine::testing
