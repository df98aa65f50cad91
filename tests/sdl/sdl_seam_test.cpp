// Pictures laid edge to edge, as the rooftops' tiles and the television's
// halves are, at scales that are not whole: the software renderer must leave
// no column or row of background between them.
#include <string>

#include "engine/scene/sprite.h"
#include "sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr float kTile = 16;

struct SeamCase {
  const char* name;
  Size frame;
};

// A design of 480x270 points shown on frames that scale it by 2.083, 1.37
// and 5 (a phone's 2400x1080, which crops the design's top and bottom).
class SdlSeamTest : public SdlTest, public ::testing::WithParamInterface<SeamCase> {
 protected:
  SdlSeamTest() : SdlTest(GetParam().frame, Size(480, 270)) {}
};

TEST_P(SdlSeamTest, TilesSideBySideLeaveNoGapBetweenThem) {
  const std::string tile = writePng("tile.png", 16, 16, [](int, int) { return kWhite; });
  // A row and a column of tiles through the design's middle, each at a
  // position that falls between pixels.
  for (int i = 0; i < 30; ++i) {
    for (const Vec2 at : {Vec2(kTile / 2 + kTile * static_cast<float>(i), 135),
                          Vec2(240, 7 + kTile * static_cast<float>(i % 17))}) {
      Ptr<Sprite> sprite = Sprite::create(tile);
      ASSERT_TRUE(sprite);
      sprite->setPosition(at);
      scene_->addChild(sprite.get());
    }
  }
  drawFrame();
  const int midX = width_ / 2, midY = height_ / 2;
  for (int x = 0; x < width_; ++x) {
    ASSERT_EQ(pixel(x, midY), kWhite) << "column " << x << " of " << width_;
  }
  for (int y = 0; y < height_; ++y) {
    ASSERT_EQ(pixel(midX, y), kWhite) << "row " << y << " of " << height_;
  }
  // And nothing beyond the row's height: the background stays.
  ASSERT_EQ(pixel(0, 0), kBlack);
}

INSTANTIATE_TEST_SUITE_P(Scales, SdlSeamTest,
                         ::testing::Values(SeamCase{"Laptop1000x563", Size(1000, 563)},
                                           SeamCase{"Wide658x370", Size(658, 370)},
                                           SeamCase{"Phone2400x1080", Size(2400, 1080)}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace engine::testing
