// What the SDL backend puts on screen: a small known scene drawn by the
// software renderer on the offscreen driver, read back and checked at chosen
// points against colours worked out by hand.
#include <cmath>
#include <cstdlib>

#include "engine/scene/layer_color.h"
#include "engine/scene/layer_gradient.h"
#include "engine/scene/sprite.h"
#include "sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

// A 400x300 frame showing a 400x200 design: the no-border scale is 1.5 (the
// larger ratio), so 266.67 x 200 points are visible and 66.67 points are
// cropped off each side.
constexpr float kScale = 1.5f;
constexpr float kVisibleOriginX = (400.0f - 400.0f / kScale) / 2.0f;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

class SdlRenderTest : public SdlTest {
 protected:
  SdlRenderTest() : SdlTest(Size(400, 300), Size(400, 200)) {}

  // The output pixel under a design point.
  Color4B at(float x, float y) const {
    const int px = static_cast<int>(std::floor((x - kVisibleOriginX) * kScale));
    const int py = static_cast<int>(std::floor(300.0f - y * kScale));
    return pixel(px, py);
  }

  // A 16x16 image in four colours: top-left red, top-right green,
  // bottom-left blue, bottom-right white.
  std::string quadrants() const {
    return writePng("quadrants.png", 16, 16, [](int x, int y) {
      if (y < 8) return x < 8 ? kRed : kGreen;
      return x < 8 ? kBlue : kWhite;
    });
  }

  Sprite* addSprite(const std::string& path, float x, float y, float scale = 2.0f) {
    Ptr<Sprite> sprite = Sprite::create(path);
    EXPECT_TRUE(sprite);
    sprite->setPosition(x, y);
    sprite->setScale(scale);
    scene_->addChild(sprite.get());
    return sprite.get();
  }

  LayerColor* addBox(const Color4B& colour, float x, float y, float w, float h, int z = 0) {
    Ptr<LayerColor> box = LayerColor::create(colour, w, h);
    box->setPosition(x, y);
    scene_->addChild(box.get(), z);
    return box.get();
  }
};

void expectNear(const Color4B& got, const Color4B& want, const char* what, int tolerance = 6) {
  const auto near = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) <= tolerance; };
  EXPECT_TRUE(near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b))
      << what << ": got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << "), want ("
      << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ")";
}

TEST_F(SdlRenderTest, NoBorderCropsTheOverflowingSidesAndKeepsTheMiddle) {
  addBox(kRed, 0, 180, 60, 20);     // wholly in the cropped left strip
  addBox(kGreen, 60, 180, 20, 20);  // across the left edge of what is seen
  addBox(kBlue, 320, 180, 80, 20);  // across the right edge
  drawFrame();
  EXPECT_EQ(width_, 400);
  EXPECT_EQ(height_, 300);
  // The first column shows x = 66.67 (green), never the red strip before it;
  // the last column shows x = 332.7 (blue).
  expectNear(pixel(1, 15), kGreen, "left edge");
  expectNear(pixel(398, 15), kBlue, "right edge");
  // 80 points is 20 pixels in: the green box ends there.
  expectNear(pixel(22, 15), kBlack, "after the green box");
  // The bottom row of the frame is design y = 0.
  expectNear(pixel(200, 299), kBlack, "bottom row");
}

TEST_F(SdlRenderTest, SpritesAreDrawnPlainFlippedAndRotatedClockwise) {
  const std::string image = quadrants();
  addSprite(image, 100, 150);
  addSprite(image, 145, 150)->setFlippedX(true);
  addSprite(image, 190, 150)->setFlippedY(true);
  addSprite(image, 235, 150)->setRotation(90.0f);
  drawFrame();

  // Each sprite is 32 points across; its quadrants' centres lie 8 points
  // from its centre.
  struct Case {
    const char* what;
    float x;
    Color4B topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {"plain", 100, kRed, kGreen, kBlue, kWhite},
      {"flipped x", 145, kGreen, kRed, kWhite, kBlue},
      {"flipped y", 190, kBlue, kWhite, kRed, kGreen},
      // A quarter turn clockwise takes the top-left corner to the top right.
      {"rotated 90", 235, kBlue, kRed, kWhite, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectNear(at(c.x - 8, 158), c.topLeft, "top left");
    expectNear(at(c.x + 8, 158), c.topRight, "top right");
    expectNear(at(c.x - 8, 142), c.bottomLeft, "bottom left");
    expectNear(at(c.x + 8, 142), c.bottomRight, "bottom right");
    // Nothing outside its 32-point box.
    expectNear(at(c.x - 19, 150), kBlack, "left of the box");
    expectNear(at(c.x, 169), kBlack, "above the box");
  }
}

TEST_F(SdlRenderTest, TintOpacityImageAlphaAndAdditiveBlending) {
  const std::string white = writePng("white.png", 8, 8, [](int, int) { return kWhite; });
  const std::string halfAlpha = writePng("half.png", 8, 8, [](int, int) {
    return Color4B{255, 255, 255, 128};
  });
  addSprite(white, 100, 80, 3.0f)->setColor(Color3B(255, 128, 0));
  addSprite(white, 145, 80, 3.0f)->setOpacity(128);
  addSprite(halfAlpha, 190, 80, 3.0f);
  Sprite* tintedHalf = addSprite(halfAlpha, 235, 80, 3.0f);
  tintedHalf->setColor(Color3B(0, 0, 255));
  addBox(Color4B{0, 0, 200, 255}, 266, 68, 24, 24);
  Sprite* added = addSprite(white, 278, 80, 3.0f);
  added->setColor(Color3B(255, 0, 0));
  added->setBlendMode(BlendMode::ADDITIVE);
  drawFrame();

  expectNear(at(100, 80), Color4B{255, 128, 0, 255}, "tinted");
  expectNear(at(145, 80), Color4B{128, 128, 128, 255}, "half opacity over black");
  expectNear(at(190, 80), Color4B{128, 128, 128, 255}, "half-alpha image over black");
  expectNear(at(235, 80), Color4B{0, 0, 128, 255}, "tinted half-alpha image");
  expectNear(at(278, 80), Color4B{255, 0, 200, 255}, "red added to blue");
}

TEST_F(SdlRenderTest, HigherZIsDrawnOnTopAndTiesKeepTheOrderOfAddition) {
  addBox(kRed, 90, 20, 40, 40, 2);
  addBox(kBlue, 110, 20, 40, 40, 1);  // added later, but lower
  addBox(kGreen, 160, 20, 40, 40);
  addBox(kWhite, 180, 20, 40, 40);  // same z, added later: on top
  drawFrame();
  expectNear(at(120, 40), kRed, "z 2 over z 1");
  expectNear(at(140, 40), kBlue, "z 1 where z 2 is not");
  expectNear(at(190, 40), kWhite, "tie: the later one");
  expectNear(at(170, 40), kGreen, "tie: the earlier one where uncovered");
}

TEST_F(SdlRenderTest, GradientRunsFromTheStartColourAtTheTopToTheEndColourAtTheBottom) {
  Ptr<LayerGradient> gradient = LayerGradient::create(kRed, kBlue);
  gradient->setContentSize(Size(60, 100));
  gradient->setPosition(250, 10);
  scene_->addChild(gradient.get());
  drawFrame();
  expectNear(at(280, 109.5f), kRed, "top row", 8);
  expectNear(at(280, 10.5f), kBlue, "bottom row", 8);
  expectNear(at(280, 60), Color4B{128, 0, 128, 255}, "middle", 8);
  expectNear(at(280, 112), kBlack, "above the layer");
}

}  // namespace
}  // namespace engine::testing
