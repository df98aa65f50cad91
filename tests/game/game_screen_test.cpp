// The game screen on the three art sizes and a 4:3 frame (whose visible area
// starts right of the design's origin): where the display stands after a
// reset, the parked combo labels, the overlapping backgrounds, and what
// draws over what.

#include <algorithm>

#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "engine/scene/sprite_batch_node.h"
#include "game/game_layer_fixture.h"
#include "tv/tv_noise.h"

namespace {

using game::testing::GameLayerTest;

class GameScreenTest : public GameLayerTest, public ::testing::WithParamInterface<engine::Size> {
 protected:
  GameScreenTest() : GameLayerTest(GetParam()) {}

  // The place of `node` among the layer's children in drawing order.
  size_t drawIndex(const engine::Node* node) const {
    std::vector<const engine::Node*> order;
    for (const auto& child : layer_->getChildren()) order.push_back(child.get());
    std::stable_sort(order.begin(), order.end(), [](const engine::Node* a, const engine::Node* b) {
      return a->getLocalZOrder() < b->getLocalZOrder();
    });
    return static_cast<size_t>(std::find(order.begin(), order.end(), node) - order.begin());
  }
};

TEST_P(GameScreenTest, TheDisplayStandsWhereTheResetPutsIt) {
  const engine::Director* director = engine::Director::getInstance();
  const float originX = director->getVisibleOrigin().x;
  const float W = director->getVisibleSize().width;
  const float H = director->getVisibleSize().height;

  engine::Label* score = layer_->getScoreLabel();
  EXPECT_EQ(score->getAnchorPoint(), engine::Vec2(0.0f, 1.0f));
  EXPECT_FLOAT_EQ(score->getPositionX(), originX + 0.725f * W);
  EXPECT_FLOAT_EQ(score->getPositionY(), 0.99f * H);
  EXPECT_FLOAT_EQ(layer_->getBestLabel()->getPositionY(), 0.93f * H);
  EXPECT_EQ(score->getString(), "000000");

  // The combo labels wait off screen, 1.5 W right of the visible origin.
  EXPECT_FLOAT_EQ(layer_->getComboCountLabel()->getPositionX(), originX + 1.5f * W);
  EXPECT_FLOAT_EQ(layer_->getComboLabel()->getPositionY(), 0.725f * H);
  EXPECT_EQ(layer_->getComboCountLabel()->getString(), "Combo");

  // The static and the prompt: hidden, the prompt low at the right.
  EXPECT_FALSE(layer_->getTvNoise()->isVisible());
  EXPECT_FALSE(layer_->getShakeLabel()->isVisible());
  EXPECT_FLOAT_EQ(layer_->getShakeLabel()->getPositionX(), originX + 0.9f * W);

  // The static covers the score but not the PAUSE button, which comes later
  // at the same depth.
  EXPECT_GT(drawIndex(layer_->getTvNoise()), drawIndex(score));
  EXPECT_GT(drawIndex(layer_->getPauseButtonMenu()), drawIndex(layer_->getTvNoise()));
}

TEST_P(GameScreenTest, TheTwoBackgroundsOverlapByTwoPoints) {
  const engine::Sprite* background = nullptr;
  for (const auto& child : layer_->getWorld()->getChildren()) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(child.get());
    if (sprite != nullptr && sprite->getChildrenCount() == 1 && sprite->getLocalZOrder() == 0) {
      background = sprite;
      break;
    }
  }
  ASSERT_NE(background, nullptr);
  const engine::Node* second = background->getChildren().front().get();
  EXPECT_FLOAT_EQ(second->getPositionX(), background->getContentSize().width - 2.0f);
}

TEST_P(GameScreenTest, TheRunnerKeepsToTheLineItStartedOn) {
  const engine::Director* director = engine::Director::getInstance();
  const float line = director->getVisibleOrigin().x + 0.2f * director->getVisibleSize().width;
  EXPECT_FLOAT_EQ(player()->getPositionX(), line);
  stepUntilPlaying();
  // Pushed back as by a wall, it walks back to that line and no further.
  player()->setPositionX(line - 30.0f);
  step(60);
  EXPECT_FLOAT_EQ(player()->getPositionX(), line);
}

INSTANTIATE_TEST_SUITE_P(Frames, GameScreenTest,
                         ::testing::Values(engine::Size(683, 384), engine::Size(1366, 768),
                                           engine::Size(2732, 1536), engine::Size(2048, 1536)));

}  // namespace
