// The noise transition: its burst of sound, the static inside the frame, the
// strict switch after its duration, made once, and the new scene of each
// target.

#include "tv/noise_transition.h"

#include <string>
#include <vector>

#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/main_menu_fixture.h"
#include "menus/main_menu_layer.h"
#include "tv/tv_layer.h"
#include "tv/tv_noise.h"

namespace {

using Kind = engine::HeadlessAudio::Event::Kind;

class NoiseTransitionTest : public game::testing::MenuScreenTest {
 protected:
  // A transition made as its callers make it, shown at once. The test holds
  // its scene, so the layer outlives the fade that ends it.
  NoiseTransition* open(float duration, int32_t target) {
    transitionScene_ = NoiseTransition::scene(duration, target);
    EXPECT_EQ(transitionScene_->getChildrenCount(), 1u);
    auto* layer = dynamic_cast<NoiseTransition*>(transitionScene_->getChildren()[0].get());
    EXPECT_NE(layer, nullptr);
    show(transitionScene_);
    return layer;
  }

  void TearDown() override {
    transitionScene_ = nullptr;
    MenuScreenTest::TearDown();
  }

  engine::Ptr<engine::Scene> transitionScene_;
};

TEST_F(NoiseTransitionTest, MadeWithItsBurstAndTheStaticUnderTheFrame) {
  audio().clearEvents();
  NoiseTransition* layer = open(1.0f, NoiseTransition::kTargetGame);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getTarget(), 1);
  EXPECT_FLOAT_EQ(layer->getDuration(), 1.0f);
  EXPECT_FLOAT_EQ(layer->getElapsed(), 0.0f);
  EXPECT_FALSE(layer->getFinished());

  ASSERT_EQ(audio().countPlays("Sounds/tvlayer.wav"), 1);
  for (const auto& event : audio().events()) {
    if (event.kind != Kind::PLAY_EFFECT) continue;
    EXPECT_FALSE(event.loop);
    EXPECT_FLOAT_EQ(event.pitch, 1.0f);
    EXPECT_FLOAT_EQ(event.pan, 0.0f);
    EXPECT_FLOAT_EQ(event.gain, 1.0f);
  }

  // The static, the "3", and the frame added last, so it draws on top.
  ASSERT_EQ(layer->getChildrenCount(), 3u);
  EXPECT_EQ(layer->getChildren()[0].get(), layer->getNoise());
  EXPECT_EQ(layer->getChildren()[1].get(), layer->getNumberLabel());
  EXPECT_NE(dynamic_cast<TVLayer*>(layer->getChildren()[2].get()), nullptr);
  EXPECT_EQ(layer->getNumberLabel()->getString(), "3");
  EXPECT_EQ(layer->getNumberLabel()->getColor(), engine::Color3B(0, 255, 0));

  // The same grid as the static layer's.
  engine::Ptr<TVNoise> reference = TVNoise::create();
  EXPECT_EQ(layer->getNoise()->getPosition(), reference->getNoise()->getPosition());
  EXPECT_EQ(layer->getNoise()->getChildrenCount(), reference->getNoise()->getChildrenCount());
}

TEST_F(NoiseTransitionTest, SwitchesOnceWhenTheCountPassesTheDurationAndKeepsJumping) {
  // Frames of 1/32 s add up exactly (and stay under the director's 0.05 s cap).
  constexpr double kFrame = 1.0 / 32.0;
  NoiseTransition* layer = open(0.25f, NoiseTransition::kTargetMainMenu);
  engine::Scene* own = engine::Director::getInstance()->getRunningScene();
  audio().clearEvents();

  step(8, kFrame);  // exactly 0.25 s: equal is not more
  EXPECT_EQ(layer->getElapsed(), 0.25f);
  EXPECT_FALSE(layer->getFinished());
  EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), own);
  EXPECT_EQ(count(Kind::STOP_ALL_EFFECTS), 0);

  step(1, kFrame);
  EXPECT_TRUE(layer->getFinished());
  EXPECT_EQ(count(Kind::STOP_ALL_EFFECTS), 1);
  EXPECT_EQ(count(Kind::STOP_MUSIC), 0) << "the music is not the transition's";
  engine::TransitionFade* fade = runningFade();
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->getDuration(), 0.2f);
  engine::Scene* menu = fade->getInScene();
  ASSERT_EQ(menu->getTag(), MainMenuLayer::kTag);

  // The fade out: the static still jumps, and no second switch comes.
  std::vector<engine::Vec2> corners;
  for (int frame = 0; frame < 12; ++frame) {
    step(1, 1.0 / 60.0);
    corners.push_back(layer->getNoise()->getPosition());
  }
  int moves = 0;
  for (size_t i = 1; i < corners.size(); ++i) moves += corners[i] != corners[i - 1];
  EXPECT_GE(moves, 4) << "a jump every second frame, also after the switch";
  EXPECT_EQ(count(Kind::STOP_ALL_EFFECTS), 1);
  EXPECT_EQ(layer->getElapsed(), 0.28125f) << "the count stops at the switch";

  step(10, 1.0 / 60.0);  // past the end of the fade
  EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menu);
  EXPECT_EQ(count(Kind::STOP_ALL_EFFECTS), 1);
}

TEST_F(NoiseTransitionTest, ZeroDurationSwitchesOnTheFirstFrameWithTime) {
  NoiseTransition* layer = open(0.0f, NoiseTransition::kTargetMainMenu);
  step(3, 0.0);
  EXPECT_FALSE(layer->getFinished()) << "0 is not more than 0";
  EXPECT_EQ(runningFade(), nullptr);
  step(1, 1.0 / 60.0);
  EXPECT_TRUE(layer->getFinished());
  EXPECT_NE(runningFade(), nullptr);
}

TEST_F(NoiseTransitionTest, EachTargetLeadsToANewSceneOfItsOwn) {
  struct Case {
    int32_t target;
    int expectedTag;  // of the new scene and its layer; -1 for none
  };
  const Case cases[] = {
      {NoiseTransition::kTargetMainMenu, MainMenuLayer::kTag},
      {NoiseTransition::kTargetGame, GameLayer::kTag},
      {2, -1},
      {-1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("target " + std::to_string(c.target));
    std::vector<engine::Ptr<engine::Scene>> opened;  // held, so no address comes back
    for (int pass = 0; pass < 2; ++pass) {
      NoiseTransition* layer = open(0.25f, c.target);
      engine::Scene* own = engine::Director::getInstance()->getRunningScene();
      audio().clearEvents();
      for (int frame = 0; frame < 60 && !layer->getFinished(); ++frame) step(1, 1.0 / 60.0);
      ASSERT_TRUE(layer->getFinished());
      EXPECT_EQ(count(Kind::STOP_ALL_EFFECTS), 1) << "the effects stop whatever the target";
      step(20, 1.0 / 60.0);  // the whole fade
      engine::Scene* running = engine::Director::getInstance()->getRunningScene();
      if (c.expectedTag < 0) {
        EXPECT_EQ(running, own) << "the static stays on screen for good";
        continue;
      }
      ASSERT_NE(running, own);
      EXPECT_EQ(running->getTag(), c.expectedTag);
      ASSERT_NE(running->getChildByTag(c.expectedTag), nullptr);
      if (c.expectedTag == MainMenuLayer::kTag) {
        EXPECT_NE(dynamic_cast<MainMenuLayer*>(running->getChildByTag(c.expectedTag)), nullptr);
      } else {
        EXPECT_NE(dynamic_cast<GameLayer*>(running->getChildByTag(c.expectedTag)), nullptr);
      }
      for (const auto& earlier : opened) EXPECT_NE(running, earlier.get()) << "no scene is reused";
      opened.push_back(running);
    }
  }
}

}  // namespace
