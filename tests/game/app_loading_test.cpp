// The loading screen's last stage: on frame 210 a 0.5 s fade to a new main
// menu, or to the screen the host asked to start at.

#include <string>

#include "app/game_application.h"
#include "app/loading_layer.h"
#include "game/main_menu_fixture.h"
#include "menus/main_menu_layer.h"
#include "menus/tutorial_layer_a1.h"

namespace {

class LoadingStageTest : public game::testing::MenuScreenTest {
 protected:
  void TearDown() override {
    GameApplication::setFirstSceneOverride(GameApplication::FirstScene::DEFAULT);
    MenuScreenTest::TearDown();
  }
};

TEST_F(LoadingStageTest, FrameTwoHundredTenFadesToTheMenuOrTheChosenScreen) {
  struct Case {
    const char* name;
    GameApplication::FirstScene choice;
    int tag;  // of the scene and the layer faded to
  };
  const Case cases[] = {
      {"default", GameApplication::FirstScene::DEFAULT, MainMenuLayer::kTag},
      {"--scene menu", GameApplication::FirstScene::MENU, MainMenuLayer::kTag},
      {"--scene game", GameApplication::FirstScene::GAME, GameLayer::kTag},
      {"--scene tutorial", GameApplication::FirstScene::TUTORIAL, TutorialLayerA1::kTag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameApplication::setFirstSceneOverride(c.choice);
    engine::Ptr<engine::Scene> loading = LoadingLayer::scene();
    auto* layer = dynamic_cast<LoadingLayer*>(loading->getChildren().at(0).get());
    ASSERT_NE(layer, nullptr);
    show(loading);

    step(209, 0.04);  // the frame time plays no part
    EXPECT_EQ(layer->getStage(), 20);
    EXPECT_EQ(runningFade(), nullptr);
    step(1, 0.04);
    EXPECT_EQ(layer->getStage(), 21);
    step(1, 0.0);  // the change is made at the end of the frame that asks for it
    engine::TransitionFade* fade = runningFade();
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    engine::Scene* next = fade->getInScene();
    EXPECT_EQ(next->getTag(), c.tag);
    ASSERT_NE(next->getChildByTag(c.tag), nullptr);
    if (c.tag == MainMenuLayer::kTag) {
      EXPECT_NE(dynamic_cast<MainMenuLayer*>(next->getChildByTag(c.tag)), nullptr);
    }
    if (c.tag == TutorialLayerA1::kTag) {
      EXPECT_NE(dynamic_cast<TutorialLayerA1*>(next->getChildByTag(c.tag)), nullptr);
    }
    step(40);  // the fade ends; later stages do nothing
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), next);
  }
}

}  // namespace
