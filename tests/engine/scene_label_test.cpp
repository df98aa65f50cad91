#include <gtest/gtest.h>

#include "engine/scene/label.h"
#include "scene_fixture.h"

namespace engine::testing {
namespace {

// fixtures/scene/font.fnt: line height 12; 'A' 8 x 10 advancing 9, 'B' 6 x 10
// at x offset 1 advancing 7, ' ' advancing 4; kerning A->B -2; glyph tops 2
// below the line's top.
class SceneLabelTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    copyFixture("font.fnt");
    writePng("font.png", 32, 32);
  }
};

TEST_F(SceneLabelTest, ContentSizeAndAlignment) {
  struct Case {
    const char* text;
    TextHAlignment alignment;
    Size size;
    float lastGlyphX;  // left edge of the last glyph drawn
    size_t glyphs;
  };
  const Case cases[] = {
      {"A", TextHAlignment::LEFT, {9, 12}, 0, 1},
      {"AB", TextHAlignment::LEFT, {14, 12}, 8, 2},    // kerning pulls B in by 2
      {"A B", TextHAlignment::LEFT, {20, 12}, 14, 2},  // no kerning across the space
      {"AB\nA", TextHAlignment::LEFT, {14, 24}, 0, 3},
      {"AB\nA", TextHAlignment::CENTER, {14, 24}, 2.5f, 3},
      {"AB\nA", TextHAlignment::RIGHT, {14, 24}, 5, 3},
      {"A\n\nA", TextHAlignment::LEFT, {9, 36}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Ptr<Label> label = Label::createWithBMFont("font.fnt", c.text, c.alignment);
    label->setAnchorPoint(Vec2(0, 0));
    EXPECT_EQ(label->getContentSize(), c.size);
    const DrawList list = drawOf(label);
    ASSERT_EQ(list.size(), c.glyphs);
    EXPECT_FLOAT_EQ(list.quads().back().corners[0].position.x, c.lastGlyphX);
  }
}

TEST_F(SceneLabelTest, GlyphsSitBelowTheLineTopAndTakeTheTint) {
  Ptr<Label> label = Label::createWithBMFont("font.fnt", "B\nA");
  label->setAnchorPoint(Vec2(0, 0));
  label->setColor(Color3B(10, 20, 30));
  label->setOpacity(40);
  const DrawList list = drawOf(label);
  ASSERT_EQ(list.size(), 2u);
  const DrawQuad& b = list.quads()[0];
  // First line: top at 24, glyph top 2 lower, 10 high.
  EXPECT_EQ(b.corners[0].position, Vec2(1, 12));
  EXPECT_EQ(b.corners[3].position, Vec2(7, 22));
  EXPECT_EQ(b.corners[0].uv, Vec2(8.0f / 32, 10.0f / 32));
  EXPECT_EQ(list.quads()[1].corners[0].position, Vec2(0, 0));
  for (const DrawQuad& q : list.quads()) {
    for (const Vertex& v : q.corners) EXPECT_EQ(v.color, Color4B(10, 20, 30, 40));
  }

  label->setString("AB");
  EXPECT_EQ(label->getContentSize(), Size(14, 12));
  EXPECT_EQ(drawOf(label).size(), 2u);
}

}  // namespace
}  // namespace engine::testing
