// The design resolution on a frame: the no-border numbers, show-all, and
// frame pixels to design points.

#include <gtest/gtest.h>

#include "engine/runtime/gl_view.h"

namespace engine {
namespace {

TEST(RuntimeGLViewTest, NoBorderScalesByTheLargerRatioAndCropsTheRest) {
  struct Row {
    Size frame, design;
    float scale;
    Size visible;
    Vec2 origin;
  };
  const Row rows[] = {
      // iPad-shaped frame on the wide design: the sides are cropped.
      {{2048, 1536}, {2732, 1536}, 1.0f, {2048, 1536}, {342, 0}},
      // 16:9 on the 1366 x 768 design: a hair of the width is cropped.
      {{1920, 1080}, {1366, 768}, 1080.0f / 768, {1365.3334f, 768}, {0.3333f, 0}},
      // Exactly the design.
      {{1366, 768}, {1366, 768}, 1.0f, {1366, 768}, {0, 0}},
      // Wider than the design: top and bottom are cropped.
      {{2400, 1000},
       {683, 384},
       2400.0f / 683,
       {683, 1000 * 683 / 2400.0f},
       {0, (384 - 284.5833f) / 2}},
      {{800, 384}, {683, 384}, 800.0f / 683, {683, 384 * 683 / 800.0f}, {0, (384 - 327.84f) / 2}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.frame.width << "x" << r.frame.height);
    Ptr<GLView> view = GLView::createWithFrameSize("t", r.frame);
    view->setDesignResolutionSize(r.design.width, r.design.height, ResolutionPolicy::NO_BORDER);
    EXPECT_FLOAT_EQ(view->getScaleX(), r.scale);
    EXPECT_FLOAT_EQ(view->getScaleY(), r.scale);
    EXPECT_NEAR(view->getVisibleSize().width, r.visible.width, 1e-3);
    EXPECT_NEAR(view->getVisibleSize().height, r.visible.height, 1e-3);
    EXPECT_NEAR(view->getVisibleOrigin().x, r.origin.x, 1e-3);
    EXPECT_NEAR(view->getVisibleOrigin().y, r.origin.y, 1e-3);
    EXPECT_LE(view->getVisibleSize().width, r.design.width);
    EXPECT_LE(view->getVisibleSize().height, r.design.height);
  }
}

TEST(RuntimeGLViewTest, ShowAllFitsTheDesignInsideTheFrame) {
  Ptr<GLView> view = GLView::createWithFrameSize("t", Size(2048, 1536));
  view->setDesignResolutionSize(2732, 1536, ResolutionPolicy::SHOW_ALL);
  EXPECT_FLOAT_EQ(view->getScaleX(), 2048.0f / 2732);
  // The bars above and below are visible too.
  EXPECT_NEAR(view->getVisibleSize().height, 1536 * 2732 / 2048.0f, 1e-2);
  EXPECT_NEAR(view->getVisibleOrigin().y, (1536 - 1536 * 2732 / 2048.0f) / 2, 1e-2);
  EXPECT_FLOAT_EQ(view->getVisibleOrigin().x, 0);
}

TEST(RuntimeGLViewTest, FramePixelsMapToDesignPointsFromTheVisibleOrigin) {
  Ptr<GLView> view = GLView::createWithFrameSize("t", Size(2048, 1536));
  view->setDesignResolutionSize(2732, 1536, ResolutionPolicy::NO_BORDER);
  struct Case {
    Vec2 pixel, point;
  };
  for (const Case& c : {Case{{0, 1536}, {342, 0}},       // the frame's lower-left corner
                        Case{{0, 0}, {342, 1536}},       // its top-left (pixels run down)
                        Case{{1024, 768}, {1366, 768}},  // the centre is the design's centre
                        Case{{2048, 1536}, {2390, 0}}}) {
    const Vec2 p = view->convertFramePixelToDesign(c.pixel);
    EXPECT_FLOAT_EQ(p.x, c.point.x);
    EXPECT_FLOAT_EQ(p.y, c.point.y);
  }
  // Half-size frame: a pixel is two points.
  view->setFrameSize(Size(1024, 768));
  EXPECT_FLOAT_EQ(view->convertFramePixelToDesign(Vec2(10, 768)).x, 342 + 20);
}

}  // namespace
}  // namespace engine
