// The TV static: its grid of tiles, the green "3", the jump on every second
// frame from two lrand48 draws, and the freeze and restart of setRunning.

#include "tv/tv_noise.h"

#include <stdlib.h>

#include <cmath>
#include <vector>

#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/game_fixture.h"

namespace {

// A 4:3 frame on the widest design: the visible area starts at x = 342, so a
// forgotten origin shows.
class TVNoiseTest : public game::testing::GameTest {
 protected:
  TVNoiseTest() : GameTest(engine::Size(2048, 1536)) {}

  void SetUp() override {
    GameTest::SetUp();
    const engine::Director* director = engine::Director::getInstance();
    visible_ = director->getVisibleSize();
    originX_ = director->getVisibleOrigin().x;
  }

  // A new static in the running scene; its step runs from the next frame.
  TVNoise* addNoise() {
    engine::Ptr<TVNoise> noise = TVNoise::create();
    EXPECT_TRUE(noise);
    scene_->addChild(noise);
    return noise.get();
  }

  // Where the grid's corner stands for a jitter of (x, y).
  engine::Vec2 cornerFor(int32_t x, int32_t y) const {
    return engine::Vec2(static_cast<float>(x) - 0.25f * visible_.width + originX_,
                        static_cast<float>(y) - 0.25f * visible_.height);
  }

  engine::Size visible_;
  float originX_ = 0.0f;
};

TEST_F(TVNoiseTest, GridCoversHalfAScreenMoreEachWayWithOneTileAtEveryPlace) {
  TVNoise* layer = addNoise();
  ASSERT_FLOAT_EQ(originX_, 342.0f);
  engine::Sprite* noise = layer->getNoise();
  ASSERT_NE(noise, nullptr);
  EXPECT_EQ(noise->getParent(), layer);
  EXPECT_EQ(noise->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));
  EXPECT_EQ(noise->getPosition(), cornerFor(0, 0));

  // The smallest counts whose tiles reach 1.5 W and 1.5 H.
  const engine::Size tile = noise->getContentSize();
  const int columns = static_cast<int>(std::ceil(1.5f * visible_.width / tile.width));
  const int rows = static_cast<int>(std::ceil(1.5f * visible_.height / tile.height));
  ASSERT_GT(columns * rows, 4) << "the tile should be smaller than the screen";
  ASSERT_EQ(static_cast<int>(noise->getChildrenCount()), columns * rows - 1)
      << "columns x rows tiles in all, the first one included";

  std::vector<int> seen(static_cast<size_t>(columns * rows), 0);
  seen[0] = 1;  // the first tile itself
  for (const auto& child : noise->getChildren()) {
    auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), noise->getTexture());
    EXPECT_EQ(sprite->getAnchorPoint(), engine::Vec2(0.5f, 0.5f)) << "tiles keep the centre anchor";
    const float c = sprite->getPositionX() / tile.width;
    const float r = sprite->getPositionY() / tile.height;
    ASSERT_FLOAT_EQ(c, std::round(c));
    ASSERT_FLOAT_EQ(r, std::round(r));
    ASSERT_GE(c, 0.0f);
    ASSERT_LT(c, static_cast<float>(columns));
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, static_cast<float>(rows));
    ++seen[static_cast<size_t>(std::lround(r)) * columns + std::lround(c)];
  }
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 1) << "place " << i;

  engine::Label* label = layer->getNumberLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "3");
  EXPECT_EQ(label->getAlignment(), engine::TextHAlignment::CENTER);
  EXPECT_EQ(label->getColor(), engine::Color3B(0, 255, 0));
  EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(1.0f, 1.0f));
  EXPECT_FLOAT_EQ(label->getScale(), 2.0f);
  EXPECT_NEAR(label->getPositionX(), originX_ + 0.85f * visible_.width, 0.01f);
  EXPECT_NEAR(label->getPositionY(), 0.95f * visible_.height, 0.01f);
  ASSERT_EQ(layer->getChildrenCount(), 2u);
  EXPECT_EQ(layer->getChildren()[1].get(), label) << "the \"3\" draws above the static";
  EXPECT_TRUE(layer->getRunning());
  EXPECT_EQ(layer->getFrameInterval(), 2);
}

TEST_F(TVNoiseTest, JumpsOnEverySecondFrameByTwoDrawsXFirst) {
  constexpr long kNoiseSeed = 977;
  constexpr int kJumps = 60;
  const long spanX = static_cast<long>(0.25f * visible_.width);
  const long spanY = static_cast<long>(0.25f * visible_.height);
  srand48(kNoiseSeed);
  std::vector<std::pair<int32_t, int32_t>> expected;
  for (int i = 0; i < kJumps; ++i) {
    const long first = lrand48();
    const long second = lrand48();
    expected.emplace_back(static_cast<int32_t>(first % spanX),
                          static_cast<int32_t>(second % spanY));
  }

  TVNoise* layer = addNoise();
  srand48(kNoiseSeed);
  int32_t maxX = 0;
  int32_t maxY = 0;
  for (int jump = 0; jump < kJumps; ++jump) {
    SCOPED_TRACE("jump " + std::to_string(jump));
    // From a fresh layer the first frame leaves the static, the second moves it.
    const engine::Vec2 before = layer->getNoise()->getPosition();
    step(1, 0.5);  // dt plays no part: a long frame does not jump sooner
    ASSERT_EQ(layer->getFrameCounter(), 1);
    ASSERT_EQ(layer->getNoise()->getPosition(), before) << "odd frames leave the static";
    step(1, 1.0 / 240.0);
    ASSERT_EQ(layer->getFrameCounter(), 0);
    ASSERT_EQ(layer->getOffsetX(), expected[jump].first);
    ASSERT_EQ(layer->getOffsetY(), expected[jump].second);
    ASSERT_GE(layer->getOffsetX(), 0);
    ASSERT_LT(layer->getOffsetX(), spanX);
    ASSERT_GE(layer->getOffsetY(), 0);
    ASSERT_LT(layer->getOffsetY(), spanY);
    ASSERT_EQ(layer->getNoise()->getPosition(),
              cornerFor(layer->getOffsetX(), layer->getOffsetY()));
    maxX = std::max(maxX, layer->getOffsetX());
    maxY = std::max(maxY, layer->getOffsetY());
  }
  // Sixty draws spread over their ranges: each reaches past half of it.
  EXPECT_GT(maxX, spanX / 2);
  EXPECT_GT(maxY, spanY / 2);
}

TEST_F(TVNoiseTest, StoppedStaticKeepsItsPictureAndCounterAndRestartsWhereItStood) {
  // The counter at the stop: 0 jumps on the second frame after the restart,
  // 1 on the first.
  for (int framesBeforeStop : {2, 3}) {
    SCOPED_TRACE("frames before the stop: " + std::to_string(framesBeforeStop));
    TVNoise* layer = addNoise();
    step(framesBeforeStop);
    const int32_t counter = layer->getFrameCounter();
    ASSERT_EQ(counter, framesBeforeStop % 2);

    layer->setRunning(false);
    layer->setVisible(false);
    const engine::Vec2 frozen = layer->getNoise()->getPosition();
    step(7);
    EXPECT_FALSE(layer->getRunning());
    EXPECT_FALSE(layer->isVisible()) << "setRunning leaves the visibility to the caller";
    EXPECT_EQ(layer->getFrameCounter(), counter);
    EXPECT_EQ(layer->getNoise()->getPosition(), frozen);

    layer->setRunning(true);
    EXPECT_FALSE(layer->isVisible());
    srand48(4242);
    step(1);
    EXPECT_EQ(layer->getFrameCounter(), counter == 1 ? 0 : 1);
    if (counter == 0) step(1);
    EXPECT_EQ(layer->getFrameCounter(), 0);
    srand48(4242);  // the restart's jump is the first draw after it
    const long spanX = static_cast<long>(0.25f * visible_.width);
    EXPECT_EQ(layer->getOffsetX(), static_cast<int32_t>(lrand48() % spanX));
    layer->removeFromParent();
  }
}

TEST_F(TVNoiseTest, SceneFactoryHoldsTheStaticAlone) {
  engine::Ptr<engine::Scene> scene = TVNoise::scene();
  ASSERT_EQ(scene->getChildrenCount(), 1u);
  EXPECT_NE(dynamic_cast<TVNoise*>(scene->getChildren()[0].get()), nullptr);
}

}  // namespace
