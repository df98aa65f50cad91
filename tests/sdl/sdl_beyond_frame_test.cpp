// Pictures beyond the frame's edges, as the rooftops are before they scroll
// in and after they scroll out: one wholly beyond an edge costs SDL nothing
// (no draw call), one across an edge is still drawn whole up to the edge.
// A picture faded out to nothing costs nothing either.
#include <optional>
#include <string>

#include "engine/scene/sprite.h"
#include "sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr float kWidth = 320;
constexpr float kHeight = 240;

struct Probe {
  int x, y;  // output pixel, y down
};

struct BeyondCase {
  const char* name;
  Vec2 position;  // of a 16x16 picture's centre, design points (y up)
  float turn;     // degrees
  size_t drawCalls;
  std::optional<Probe> red;  // a pixel on the frame's edge the picture covers
};

// The design is the frame, so a point is a pixel (y up).
class SdlBeyondFrameTest : public SdlTest {
 protected:
  SdlBeyondFrameTest() : SdlTest(Size(kWidth, kHeight), Size(kWidth, kHeight)) {}
};

TEST_F(SdlBeyondFrameTest, PicturesBeyondTheFrameAreLeftOutAndThoseAcrossItDrawnWhole) {
  const std::string red = writePng("red.png", 16, 16, [](int, int) { return kRed; });
  const BeyondCase cases[] = {
      {"upright, beyond the right edge", Vec2(kWidth + 8 + 3, 120), 0, 0, std::nullopt},
      {"turned, beyond the top", Vec2(160, kHeight + 12 + 3), 45, 0, std::nullopt},
      {"turned, beyond the lower-left corner", Vec2(-14, -14), 30, 0, std::nullopt},
      {"turned, across the left edge", Vec2(2, 120), 30, 1, Probe{0, 120}},
      {"upright, across the bottom edge", Vec2(160, 4), 0, 1, Probe{160, 239}},
      {"upright, across the right edge by a pixel", Vec2(kWidth + 7, 60), 0, 1, Probe{319, 180}},
  };
  for (const BeyondCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ptr<Sprite> sprite = Sprite::create(red);
    ASSERT_TRUE(sprite);
    sprite->setPosition(c.position);
    sprite->setRotation(c.turn);
    scene_->addChild(sprite.get());
    drawFrame();
    EXPECT_EQ(backend_->lastDrawCalls(), c.drawCalls);
    if (c.red) {
      EXPECT_EQ(pixel(c.red->x, c.red->y), kRed);
    }
    sprite->removeFromParent();
  }
}

TEST_F(SdlBeyondFrameTest, PicturesFadedOutWhollyAreLeftOutAndTheFaintestIsDrawn) {
  const std::string red = writePng("red.png", 16, 16, [](int, int) { return kRed; });
  struct FadeCase {
    const char* name;
    uint8_t opacity;
    BlendMode blend;
    size_t drawCalls;
  };
  const FadeCase cases[] = {
      {"blended, opacity 0", 0, BlendMode::NORMAL, 0},
      {"added, opacity 0", 0, BlendMode::ADDITIVE, 0},
      {"blended, opacity 1", 1, BlendMode::NORMAL, 1},
      {"added, opacity 1", 1, BlendMode::ADDITIVE, 1},
  };
  for (const FadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ptr<Sprite> sprite = Sprite::create(red);
    ASSERT_TRUE(sprite);
    sprite->setPosition(160, 120);
    sprite->setScale(8.0f);
    sprite->setOpacity(c.opacity);
    sprite->setBlendMode(c.blend);
    scene_->addChild(sprite.get());
    drawFrame();
    EXPECT_EQ(backend_->lastDrawCalls(), c.drawCalls);
    sprite->removeFromParent();
  }
}

}  // namespace
}  // namespace engine::testing
