// What the SDL backend puts on screen: the known scene (tests/render) drawn
// by the software renderer on the offscreen driver, read back and checked at
// chosen points against colours worked out by hand. The web backend is held
// to the same probes (tests/browser).
#include "render/known_scene.h"
#include "sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

class SdlRenderTest : public SdlTest, public KnownScene::Canvas {
 protected:
  SdlRenderTest() : SdlTest(KnownScene::frame(), KnownScene::design()) {}

  Scene* scene() override { return scene_.get(); }
  std::string writePng(const std::string& name, int w, int h,
                       const std::function<Color4B(int, int)>& colour) override {
    return SdlTest::writePng(name, w, h, colour);
  }

  void drawAndProbe(size_t part) {
    const KnownScene::Part& p = KnownScene::parts().at(part);
    SCOPED_TRACE(p.name);
    const std::vector<KnownScene::Probe> probes = p.build(*this);
    drawFrame();
    ASSERT_EQ(width_, static_cast<int>(KnownScene::kFrameWidth));
    ASSERT_EQ(height_, static_cast<int>(KnownScene::kFrameHeight));
    for (const KnownScene::Probe& probe : probes) {
      EXPECT_EQ(KnownScene::check(probe, pixel(probe.x, probe.y)), "");
    }
  }
};

TEST_F(SdlRenderTest, NoBorderCropsTheOverflowingSidesAndKeepsTheMiddle) {
  drawAndProbe(0);
}

TEST_F(SdlRenderTest, SpritesAreDrawnPlainFlippedAndRotatedClockwise) {
  drawAndProbe(1);
}

TEST_F(SdlRenderTest, TintOpacityImageAlphaAndAdditiveBlending) {
  drawAndProbe(2);
}

TEST_F(SdlRenderTest, HigherZIsDrawnOnTopAndTiesKeepTheOrderOfAddition) {
  drawAndProbe(3);
}

TEST_F(SdlRenderTest, GradientRunsFromTheStartColourAtTheTopToTheEndColourAtTheBottom) {
  drawAndProbe(4);
}

}  // namespace
}  // namespace engine::testing
