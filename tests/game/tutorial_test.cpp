// The tutorial pages: the first page, stepping through the five pages, the
// hidden previous-page button on page 1, and every way back to the menu.

#include <string>

#include "engine/assets/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/main_menu_fixture.h"
#include "menus/main_menu_layer.h"
#include "menus/tutorial_layer_a1.h"

namespace {

using Kind = engine::HeadlessAudio::Event::Kind;

// Drives the tutorial scene through its own buttons and checks what a player would see and hear:
// page picture, counter, buttons, click sounds, music and the fade out. Each test opens a page
// with openTutorial, which puts the scene in scene_ and on show, then presses buttons and compares
// the result through expectPage or expectFadeToMenu. The raw layer pointer belongs to the scene
// held in scene_, so it should not be used after another openTutorial call has replaced that
// scene. Sounds are counted from the last clearEvents, which therefore comes right before the
// action under test.
class TutorialTest : public game::testing::MenuScreenTest {
 protected:
  TutorialLayerA1* openTutorial() {
    scene_ = TutorialLayerA1::scene();
    auto* layer = dynamic_cast<TutorialLayerA1*>(scene_->getChildByTag(TutorialLayerA1::kTag));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only return from void
    // functions.
    EXPECT_NE(layer, nullptr);
    show(scene_);
    return layer;
  }

  // expectPage compares textures by pointer, which relies on the cache handing out one texture per
  // file name.
  static engine::Texture2D* pageTexture(int page) {
    return engine::Director::getInstance()->getTextureCache()->addImage(
        "tutorial" + std::to_string(page) + ".png");
  }

  // Checks the page shown: its picture, the counter and the previous-page
  // button, which is there from page 2 on.
  static void expectPage(TutorialLayerA1* tutorial, int page) {
    EXPECT_EQ(tutorial->getPage(), page);
    EXPECT_EQ(tutorial->getPagePicture()->getTexture(), pageTexture(page));
    EXPECT_EQ(tutorial->getPageLabel()->getString(), std::to_string(page) + "/5");
    // Visibility and enabling are checked apart, since a button that is only hidden could still
    // take a tap.
    EXPECT_EQ(tutorial->getLeftButton()->isVisible(), page > 1);
    EXPECT_EQ(tutorial->getLeftButton()->isEnabled(), page > 1);
  }

  // The running scene is fading, over 0.5 s, into a new main menu.
  void expectFadeToMenu() {
    // A frame of zero length lets a scene change show up without using any of the fade's time.
    step(1, 0.0);
    engine::TransitionFade* fade = runningFade();
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    engine::Scene* next = fade->getInScene();
    EXPECT_EQ(next->getTag(), MainMenuLayer::kTag);
    // The menu's scene and its layer carry the same tag, so the cast is what proves that the child
    // is a real menu layer.
    EXPECT_NE(dynamic_cast<MainMenuLayer*>(next->getChildByTag(MainMenuLayer::kTag)), nullptr);
  }

  engine::Ptr<engine::Scene> scene_;
};

TEST_F(TutorialTest, OpensOnPageOneWithoutAPreviousPageButton) {
  // Silence first, so that opening the tutorial has to start the music itself; clearing afterwards
  // drops the events of the stop.
  audio().stopBackgroundMusic();
  audio().clearEvents();
  TutorialLayerA1* tutorial = openTutorial();
  EXPECT_EQ(scene_->getTag(), 3);
  expectPage(tutorial, 1);
  const engine::Director* director = engine::Director::getInstance();
  const engine::Size visible = director->getVisibleSize();
  const float ox = director->getVisibleOrigin().x;
  EXPECT_EQ(tutorial->getPagePicture()->getPosition(),
            engine::Vec2(ox + 0.5f * visible.width, 0.5f * visible.height));
  EXPECT_EQ(tutorial->getBackgroundPicture()->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
  EXPECT_EQ(tutorial->getPageLabel()->getAlignment(), engine::TextHAlignment::RIGHT);
  EXPECT_EQ(tutorial->getPageLabel()->getColor(), engine::Color3B(255, 255, 255));

  // No music: it starts. Music already playing (the menu's) goes on.
  ASSERT_EQ(count(Kind::PLAY_MUSIC), 1);
  EXPECT_EQ(audio().currentMusic(), "background_mainmenu.mp3");
  // back() is valid here because the count asserted above guarantees at least one event.
  EXPECT_TRUE(audio().events().back().loop);
  audio().clearEvents();
  openTutorial();
  EXPECT_EQ(count(Kind::PLAY_MUSIC), 0);
  EXPECT_EQ(count(Kind::STOP_MUSIC), 0);
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

TEST_F(TutorialTest, PagesStepOnToFiveAndBackToOneWithTheButtons) {
  TutorialLayerA1* tutorial = openTutorial();
  const engine::Vec2 picturePlace = tutorial->getPagePicture()->getPosition();
  const engine::Size pictureSize = tutorial->getPagePicture()->getContentSize();

  // A tap on the hidden previous-page button's place does nothing.
  audio().clearEvents();
  press(tutorial->getLeftButton());
  // Without this frame a wrongly started fade might not be running yet, and the check below would
  // pass for nothing.
  step(1, 0.0);
  expectPage(tutorial, 1);
  EXPECT_EQ(runningFade(), nullptr);
  EXPECT_EQ(audio().countPlays("Sounds/sfx_button.wav"), 0);

  for (int page = 2; page <= 5; ++page) {
    SCOPED_TRACE("on to page " + std::to_string(page));
    audio().clearEvents();
    press(tutorial->getRightButton());
    EXPECT_EQ(audio().countPlays("Sounds/sfx_button.wav"), 1);
    expectPage(tutorial, page);
  }
  for (int page = 4; page >= 1; --page) {
    SCOPED_TRACE("back to page " + std::to_string(page));
    audio().clearEvents();
    press(tutorial->getLeftButton());
    EXPECT_EQ(audio().countPlays("Sounds/sfx_button.wav"), 1);
    expectPage(tutorial, page);
  }
  step(1, 0.0);
  EXPECT_EQ(runningFade(), nullptr) << "paging never leaves the tutorial";
  EXPECT_EQ(tutorial->getPagePicture()->getPosition(), picturePlace);
  EXPECT_EQ(tutorial->getPagePicture()->getContentSize(), pictureSize);
}

TEST_F(TutorialTest, EveryWayOutLeadsToANewMenuThroughHalfASecondFade) {
  struct Case {
    const char* name;
    int page;    // reached with the next-page button first
    int button;  // 0 previous, 1 next, 2 close
  };
  const Case cases[] = {
      {"back from page 1", 1, 0},  // no button is shown there: the action alone
      {"on from page 5", 5, 1},   {"close on page 1", 1, 2},
      {"close on page 3", 3, 2},  {"close on page 5", 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TutorialLayerA1* tutorial = openTutorial();
    // Page 1 is open already, so page 5 takes four presses and page 1 none.
    for (int page = 1; page < c.page; ++page) press(tutorial->getRightButton());
    ASSERT_EQ(tutorial->getPage(), c.page);
    // Drops the clicks made while paging, so that the single click expected below belongs to the
    // way out.
    audio().clearEvents();
    if (c.button == 0) tutorial->moveLeft(nullptr);
    if (c.button == 1) press(tutorial->getRightButton());
    if (c.button == 2) press(tutorial->getCloseButton());
    EXPECT_EQ(audio().countPlays("Sounds/sfx_button.wav"), 1);
    expectPage(tutorial, c.page);  // nothing else changes
    expectFadeToMenu();
    EXPECT_EQ(count(Kind::PLAY_MUSIC), 0) << "the menu music goes on";
    // Lets the fade move on before the next case opens its own tutorial.
    step(40);
  }
}

}  // namespace
