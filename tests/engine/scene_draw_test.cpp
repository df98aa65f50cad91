/*
 * Checks what nodes put in a draw list: which quads, in what order, where, and with which texture,
 * blend and colours. Apart from the draw call and missing asset tests, each test builds nodes, has
 * the fixture's drawOf visit them into a new list, and compares the quads with values worked out
 * by hand. The draw call test fills a list itself to see how it splits into runs. Images are PNGs
 * written into the scratch folder before the texture cache or a sprite loads them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/layer_gradient.h"
#include "engine/scene/menu_item_image.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "engine/scene/sprite_batch_node.h"
#include "scene_fixture.h"

namespace engine::testing {
namespace {

using SceneDrawTest = SceneTest;

// A 10 x 10 square whose red byte names it in the draw list.
Ptr<LayerColor> square(uint8_t id) {
  // Ids must fit a byte and differ within a test, or two squares could not be told apart in the
  // list.
  return LayerColor::create(Color4B(id, 0, 0, 255), 10, 10);
}

// Reads the ids back in draw order. One corner is enough, because a plain colour layer gives all
// four the same colour.
std::vector<int> drawnIds(const DrawList& list) {
  std::vector<int> ids;
  for (const DrawQuad& q : list.quads()) ids.push_back(q.corners[0].color.r);
  return ids;
}

TEST_F(SceneDrawTest, ChildrenDrawByZThenArrivalNegativeBeforeTheParent) {
  Ptr<LayerColor> parent = square(100);
  for (auto [id, z] : {std::pair{1, 1}, {2, -1}, {3, 0}, {4, 1}, {5, -1}}) {
    parent->addChild(square(static_cast<uint8_t>(id)), z, id);
  }
  // Squares 2 and 5 have z -1 and so precede the parent, 100. Then comes 3 with z 0, and last 1
  // and 4, which share z 1 and keep the order they were added in.
  EXPECT_EQ(drawnIds(drawOf(parent)), (std::vector<int>{2, 5, 100, 3, 1, 4}));

  // A reorder counts as a new arrival; a hidden node hides its subtree.
  Node* three = parent->getChildByTag(3);
  // Square 3 joins 1 and 4 at z 1 and goes behind both, though it was added before 4.
  three->setLocalZOrder(1);
  three->addChild(square(6));
  parent->getChildByTag(2)->setVisible(false);
  EXPECT_EQ(drawnIds(drawOf(parent)), (std::vector<int>{5, 100, 1, 4, 3, 6}));
}

TEST_F(SceneDrawTest, DrawCallsBreakOnTextureOrBlendChange) {
  Texture2D* a = Director::getInstance()->getTextureCache()->addImage(writePng("a.png", 4, 4));
  Texture2D* b = Director::getInstance()->getTextureCache()->addImage(writePng("b.png", 4, 4));
  // The textures must be real: two null pointers would turn the a, b, a case into a single run.
  ASSERT_TRUE(a && b);
  const auto quad = [](const Texture2D* t, BlendMode mode = BlendMode::NORMAL) {
    DrawQuad q;
    q.texture = t;
    q.blend = mode;
    return q;
  };
  struct Case {
    std::vector<DrawQuad> quads;
    std::vector<size_t> runCounts;  // quads in each run, in order
  };
  // Equal quads are not merged across a different one: a, b, a takes three runs, since joining the
  // outer two would change the draw order. A null texture counts as a style too, so two untextured
  // quads share a run.
  const Case cases[] = {
      {{}, {}},
      {{quad(a), quad(a), quad(a)}, {3}},
      {{quad(a), quad(b), quad(a)}, {1, 1, 1}},
      {{quad(a), quad(a, BlendMode::ADDITIVE), quad(a, BlendMode::ADDITIVE), quad(a)}, {1, 2, 1}},
      {{quad(nullptr), quad(nullptr), quad(a)}, {2, 1}},
  };
  // One list for every case, cleared in between as the director's is every
  // frame: a case that starts with the style the last one ended with still
  // starts a run of its own.
  DrawList list;
  for (const Case& c : cases) {
    list.clear();
    for (const DrawQuad& q : c.quads) list.add(q);
    EXPECT_EQ(list.countDrawCalls(), c.runCounts.size());
    // Stops the test on a mismatch, because the loop below indexes runCounts by run number.
    ASSERT_EQ(list.runCount(), c.runCounts.size());
    size_t next = 0;
    for (size_t r = 0; r < list.runCount(); ++r) {
      const QuadRun run = list.run(r);
      // Runs must follow each other without gaps: for counts 1, 2, 1 they start at 0, 1 and 3.
      EXPECT_EQ(run.first, next);
      EXPECT_EQ(run.count, c.runCounts[r]);
      // Each quad's own style, looked up among the runs, is its run's and
      // the one it was added with.
      for (size_t i = run.first; i < run.first + run.count; ++i) {
        EXPECT_EQ(list.style(i), run.style) << "quad " << i;
        EXPECT_EQ(list.style(i).texture, c.quads[i].texture) << "quad " << i;
        EXPECT_EQ(list.style(i).blend, c.quads[i].blend) << "quad " << i;
      }
      next += run.count;
    }
    // No quad may be left over after the last run; for the empty case both sides are 0.
    EXPECT_EQ(next, list.size());
  }
}

TEST_F(SceneDrawTest, ColourLayersAndGradients) {
  // With no size given, the layer covers the whole design area.
  Ptr<LayerColor> plain = LayerColor::create(Color4B(10, 20, 30, 40));
  EXPECT_EQ(plain->getContentSize(), Size(1366, 768));
  // Kept in a local because drawOf returns the list by value: the loop below must not walk the
  // corners of a list that is already destroyed.
  const DrawList plainDraw = drawOf(plain);
  for (const Vertex& v : plainDraw.quads().at(0).corners)
    EXPECT_EQ(v.color, Color4B(10, 20, 30, 40));

  Ptr<LayerGradient> gradient =
      LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 128));
  EXPECT_EQ(gradient->getColor(), Color3B::red());
  gradient->setColor(Color3B::green());  // a tint changes the start (top) colour
  // Copies the quad, since the temporary list is gone at the end of this statement.
  const DrawQuad q = drawOf(gradient).quads().at(0);
  // Corners: bottom-left, bottom-right, top-left, top-right.
  EXPECT_EQ(q.corners[0].color, Color4B(0, 0, 255, 128));
  EXPECT_EQ(q.corners[1].color, Color4B(0, 0, 255, 128));
  // setColor replaces red, green and blue only: the start colour keeps its alpha of 255, and the
  // end colour is left as it was.
  EXPECT_EQ(q.corners[2].color, Color4B(0, 255, 0, 255));
  EXPECT_EQ(q.corners[3].color, Color4B(0, 255, 0, 255));
  EXPECT_FLOAT_EQ(q.corners[3].position.y, 768);
}

TEST_F(SceneDrawTest, FlipsSwapTextureCoordinatesAndKeepTheBox) {
  Ptr<Sprite> sprite = Sprite::create(writePng("hero.png", 40, 20));
  sprite->setPosition(100, 100);
  sprite->setOpacity(128);
  sprite->setColor(Color3B(255, 0, 0));
  // The sprite is anchored at its middle, so the 40 x 20 image at (100, 100) starts at 100 - 20
  // and 100 - 10.
  EXPECT_EQ(sprite->getBoundingBox(), Rect(80, 90, 40, 20));
  const DrawQuad upright = drawOf(sprite).quads().at(0);
  EXPECT_EQ(upright.corners[0].position, Vec2(80, 90));
  EXPECT_EQ(upright.corners[0].uv, Vec2(0, 1));  // v runs down the image
  EXPECT_EQ(upright.corners[3].uv, Vec2(1, 0));
  EXPECT_EQ(upright.corners[2].color, Color4B(255, 0, 0, 128));

  sprite->setFlippedX(true);
  const DrawQuad flippedX = drawOf(sprite).quads().at(0);
  // Undone first, so that the next quad shows the vertical flip alone.
  sprite->setFlippedX(false);
  sprite->setFlippedY(true);
  const DrawQuad flippedY = drawOf(sprite).quads().at(0);
  EXPECT_EQ(sprite->getBoundingBox(), Rect(80, 90, 40, 20));
  EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
  // Bit 0 of a corner's index tells right from left and bit 1 top from bottom. So i ^ 1 swaps 0
  // with 1 and 2 with 3, and i ^ 2 swaps 0 with 2 and 1 with 3.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(flippedX.corners[i].position, upright.corners[i].position);
    EXPECT_EQ(flippedY.corners[i].position, upright.corners[i].position);
    EXPECT_EQ(flippedX.corners[i].uv, upright.corners[i ^ 1].uv);  // left <-> right
    EXPECT_EQ(flippedY.corners[i].uv, upright.corners[i ^ 2].uv);  // top <-> bottom
  }
}

TEST_F(SceneDrawTest, SpriteFramesTrimmedRotatedAndRetextured) {
  TextureCache* textures = Director::getInstance()->getTextureCache();
  Texture2D* sheet = textures->addImage(writePng("sheet.png", 64, 64));
  Texture2D* other = textures->addImage(writePng("other.png", 128, 128));
  ASSERT_TRUE(sheet && other);

  // A 20 x 30 picture trimmed from a 30 x 40 original, 3 right and 2 down.
  Ptr<SpriteFrame> trimmed =
      SpriteFrame::create(sheet, Rect(10, 4, 20, 30), false, Vec2(3, -2), Size(30, 40));
  // The frame has to be in the cache before a sprite can be created from its name.
  SpriteFrameCache::getInstance()->addSpriteFrame(trimmed, "trimmed.png");
  Ptr<Sprite> sprite = Sprite::createWithSpriteFrameName("trimmed.png");
  // With the anchor at the lower-left corner, the corner positions below are offsets inside the 30
  // x 40 box.
  sprite->setAnchorPoint(Vec2(0, 0));
  EXPECT_EQ(sprite->getContentSize(), Size(30, 40));
  DrawQuad q = drawOf(sprite).quads().at(0);
  // The picture is centred in the original and then moved by the offset: x is (30 - 20) / 2 + 3 =
  // 8 and y is (40 - 30) / 2 - 2 = 3.
  EXPECT_EQ(q.corners[0].position, Vec2(8, 3));
  EXPECT_EQ(q.corners[3].position, Vec2(28, 33));
  sprite->setFlippedX(true);  // the picture mirrors inside the same box
  // The right margin becomes the left one: 30 - 28 = 2.
  EXPECT_EQ(drawOf(sprite).quads().at(0).corners[0].position, Vec2(2, 3));
  sprite->setFlippedX(false);

  // setTexture keeps the rectangle: same box, coordinates in the new image.
  sprite->setTexture(other);
  EXPECT_EQ(sprite->getTextureRect(), Rect(10, 4, 20, 30));
  EXPECT_EQ(sprite->getContentSize(), Size(30, 40));
  q = drawOf(sprite).quads().at(0);
  EXPECT_EQ(q.texture, other);
  // The divisor is the new image's size. The bottom edge lies at 4 + 30 = 34, because v runs down.
  EXPECT_FLOAT_EQ(q.corners[0].uv.x, 10.0f / 128);
  EXPECT_FLOAT_EQ(q.corners[0].uv.y, 34.0f / 128);

  // Stored turned clockwise: the 20 x 30 picture fills 30 x 20 of the sheet.
  Ptr<SpriteFrame> rotated =
      SpriteFrame::create(sheet, Rect(0, 0, 20, 30), true, Vec2(), Size(20, 30));
  // The frame brings its own texture, so the coordinates below are divided by the sheet's 64, not
  // by 128.
  sprite->setSpriteFrame(rotated);
  EXPECT_TRUE(sprite->isFrameDisplayed(rotated));
  EXPECT_EQ(sprite->getContentSize(), Size(20, 30));
  q = drawOf(sprite).quads().at(0);
  // Going right in the picture goes down the sheet, and going up in it goes right, so the width of
  // 20 shows in v and the height of 30 in u.
  EXPECT_EQ(q.corners[0].uv, Vec2(0, 0));                    // bottom-left
  EXPECT_EQ(q.corners[1].uv, Vec2(0, 20.0f / 64));           // bottom-right
  EXPECT_EQ(q.corners[2].uv, Vec2(30.0f / 64, 0));           // top-left
  EXPECT_EQ(q.corners[3].uv, Vec2(30.0f / 64, 20.0f / 64));  // top-right
}

TEST_F(SceneDrawTest, BatchNodeSpritesShareItsTexture) {
  TextureCache* textures = Director::getInstance()->getTextureCache();
  Texture2D* sheet = textures->addImage(writePng("sheet.png", 64, 64));
  Texture2D* other = textures->addImage(writePng("other.png", 64, 64));
  Ptr<SpriteBatchNode> batch = SpriteBatchNode::createWithTexture(sheet, 2);
  // Z falls from 5 to 1 as the tag rises from 0 to 4, so the sprites draw in the reverse of their
  // arrival and still share one call.
  for (int i = 0; i < 5; ++i) batch->addChild(Sprite::createWithTexture(sheet), 5 - i, i);
  EXPECT_EQ(batch->getChildrenCount(), 5u);  // the capacity is only a hint
  EXPECT_EQ(drawOf(batch).countDrawCalls(), 1u);

  EXPECT_THROW(batch->addChild(Sprite::createWithTexture(other)), FatalError);
  // The check has to look below the node being added, and again when something joins a group
  // already inside the batch. A plain node with no sprite under it is accepted.
  Ptr<Node> holder = Node::create();
  holder->addChild(Sprite::createWithTexture(other));
  EXPECT_THROW(batch->addChild(holder), FatalError);
  Ptr<Node> group = Node::create();
  batch->addChild(group);
  EXPECT_THROW(group->addChild(Sprite::createWithTexture(other)), FatalError);
  auto* inside = static_cast<Sprite*>(batch->getChildByTag(0));
  // A sprite already inside is held to the batch's texture as well.
  EXPECT_THROW(inside->setTexture(other), FatalError);
}

TEST_F(SceneDrawTest, MissingAssetsAreFatalAndNameTheFile) {
  // The normal image exists, so the menu item case can only fail on the selected one, and the
  // message must name that.
  writePng("real.png", 4, 4);
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"ghost.png", [] { Sprite::create("ghost.png"); }},
      {"ghost_frame", [] { Sprite::createWithSpriteFrameName("ghost_frame"); }},
      {"ghost_frame", [] { Sprite::create()->setSpriteFrame("ghost_frame"); }},
      {"ghost.png", [] { MenuItemImage::create("real.png", "ghost.png", nullptr); }},
      {"ghost.fnt", [] { Label::createWithBMFont("ghost.fnt", "x"); }},
      {"ghost.plist", [] { ParticleSystem::create("ghost.plist"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.make();
      // Reached when nothing was thrown: the failure is recorded and the loop goes on to the next
      // case.
      ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& e) {
      EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace engine::testing
