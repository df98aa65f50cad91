// The title screen: its layout, its music, the colour cycle, the credits
// slide, the four buttons, and the music again after the background.

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "app/game_application.h"
#include "engine/runtime/application.h"
#include "engine/scene/layer_gradient.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/sprite.h"
#include "engine/services/settings.h"
#include "game/main_menu_fixture.h"
#include "menus/main_menu_layer.h"
#include "menus/tutorial_layer_a1.h"
#include "tv/noise_transition.h"
#include "tv/tv_layer.h"

namespace {

using Kind = engine::HeadlessAudio::Event::Kind;

// Drives the title screen through a headless engine: a test builds the menu scene, presses its
// buttons, advances frames by hand and then reads back node positions, colours, the running scene
// and the recorded sound calls. The fixture keeps the scene it opened last in one field, and the
// raw layer and button pointers used by the tests live on that. Sound checks depend on order,
// since the event log keeps growing until it is cleared: clear, act, then count. The last two
// tests go beyond the screen itself, sending the application to the background and back, and
// running a whole frame loop to its end.
class MainMenuTest : public game::testing::MenuScreenTest {
 protected:
  using MenuScreenTest::MenuScreenTest;

  // A new main-menu scene, shown at once; its layer.
  MainMenuLayer* openMenu() {
    // The scene is stored before anything else so that the raw layer pointer returned here stays
    // valid after the director has moved on to another scene. A second call replaces it, so
    // pointers from an earlier call must not be used afterwards.
    menuScene_ = MainMenuLayer::scene();
    auto* layer = dynamic_cast<MainMenuLayer*>(menuScene_->getChildByTag(MainMenuLayer::kTag));
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. A
    // caller can therefore receive null.
    EXPECT_NE(layer, nullptr);
    show(menuScene_);
    return layer;
  }

  // The index is the place in the menu's child list, so the button helpers below depend on the
  // order play, tutorial, exit. A child that is no menu item gives null.
  static engine::MenuItem* item(engine::Menu* menu, size_t index) {
    return dynamic_cast<engine::MenuItem*>(menu->getChildren().at(index).get());
  }
  static engine::MenuItem* playButton(MainMenuLayer* menu) {
    return item(menu->getButtonMenu(), 0);
  }
  static engine::MenuItem* tutorialButton(MainMenuLayer* menu) {
    return item(menu->getButtonMenu(), 1);
  }
  static engine::MenuItem* exitButton(MainMenuLayer* menu) {
    return item(menu->getButtonMenu(), 2);
  }
  static engine::MenuItem* creditsButton(MainMenuLayer* menu) {
    return item(menu->getCreditsMenu(), 0);
  }

  engine::Ptr<engine::Scene> menuScene_;
};

// A 4:3 frame on the widest design, so that every x must start at the
// visible origin (342).
class MainMenuLayoutTest : public MainMenuTest {
 protected:
  // With a visible origin of zero, a position that forgot to add the origin would still pass; here
  // it would be 342 off.
  MainMenuLayoutTest() : MainMenuTest(engine::Size(2048, 1536)) {}
};

TEST_F(MainMenuLayoutTest, ScreenStandsWhereTheTitleScreenHasIt) {
  MainMenuLayer* menu = openMenu();
  const engine::Director* director = engine::Director::getInstance();
  const float ox = director->getVisibleOrigin().x;
  const float W = director->getVisibleSize().width;
  const float H = director->getVisibleSize().height;
  // Fatal, because the x checks below prove little if the origin is not the one this frame was
  // chosen for.
  ASSERT_FLOAT_EQ(ox, 342.0f);
  EXPECT_EQ(menuScene_->getTag(), 2);

  engine::LayerGradient* sky = menu->getSkyGradient();
  EXPECT_EQ(sky->getStartColor(), engine::Color3B(15, 15, 255));
  EXPECT_EQ(sky->getEndColor(), engine::Color3B(85, 208, 185));
  EXPECT_EQ(sky->getContentSize(), director->getVisibleSize());
  // The gradient has the visible size and is placed from the origin, while the picture hangs on
  // its centre anchor and so stands at half the width and height.
  EXPECT_EQ(sky->getPosition(), engine::Vec2(ox, 0.0f));
  EXPECT_EQ(menu->getMenuPicture()->getPosition(), engine::Vec2(ox + 0.5f * W, 0.5f * H));
  EXPECT_EQ(menu->getMenuPicture()->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));

  engine::Menu* buttons = menu->getButtonMenu();
  EXPECT_EQ(buttons->getPosition(), engine::Vec2(ox + 0.5f * W, 0.2f * H));
  EXPECT_EQ(buttons->getLocalZOrder(), 1);
  ASSERT_EQ(buttons->getChildrenCount(), 3u);
  // Both sizes come from the bounding box, so they include the scale. A tutorial picture 200 wide
  // gives Tw = 150 at scale 0.75.
  const float Tw = tutorialButton(menu)->getBoundingBox().size.width;
  const float Ph = playButton(menu)->getBoundingBox().size.height;
  EXPECT_FLOAT_EQ(Tw, 0.75f * tutorialButton(menu)->getContentSize().width) << "after scaling";
  struct Button {
    const char* name;
    engine::MenuItem* item;
    float scale;
    engine::Vec2 anchor;
    engine::Vec2 position;  // in its menu
  };
  // With Tw = 150, tutorial ends at -90 (right anchor) and exit begins at 90 (left anchor),
  // leaving equal room on both sides of play. Credits begins at -240, which is also tutorial's
  // left edge: -0.6 Tw minus its own width Tw.
  const Button rows[] = {
      {"play", playButton(menu), 1.0f, {0.5f, 0.5f}, {0.0f, 0.0f}},
      {"tutorial", tutorialButton(menu), 0.75f, {1.0f, 0.5f}, {-0.6f * Tw, 0.0f}},
      {"exit", exitButton(menu), 0.75f, {0.0f, 0.5f}, {0.6f * Tw, 0.0f}},
      {"credits", creditsButton(menu), 1.0f, {0.0f, 0.0f}, {-1.6f * Tw, 0.0f}},
  };
  for (const Button& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.item, nullptr);
    EXPECT_FLOAT_EQ(row.item->getScaleX(), row.scale);
    EXPECT_FLOAT_EQ(row.item->getScaleY(), row.scale);
    EXPECT_EQ(row.item->getAnchorPoint(), row.anchor);
    EXPECT_NEAR(row.item->getPositionX(), row.position.x, 0.01f);
    EXPECT_NEAR(row.item->getPositionY(), row.position.y, 0.01f);
  }

  // Play is centred on 0.2 H, so its top edge is at 0.2 H + 0.5 Ph; the credits line lies a tenth
  // of the button's height above that.
  const float creditsY = 0.2f * H + 0.6f * Ph;
  engine::Menu* credits = menu->getCreditsMenu();
  EXPECT_EQ(credits->getLocalZOrder(), 1);
  EXPECT_NEAR(credits->getPositionX(), ox + 0.5f * W, 0.01f);
  EXPECT_NEAR(credits->getPositionY(), creditsY, 0.01f);
  engine::Sprite* picture = menu->getCreditsPicture();
  EXPECT_FALSE(picture->isVisible());
  EXPECT_FALSE(menu->getCreditsShown());
  EXPECT_EQ(picture->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));
  // The picture waits a quarter of the visible width beyond the right edge. Its anchor is its
  // lower left corner, so no part of it reaches into the view.
  EXPECT_NEAR(picture->getPositionX(), ox + 1.25f * W, 0.01f);
  EXPECT_NEAR(picture->getPositionY(), creditsY, 0.01f);
  EXPECT_EQ(picture->getLocalZOrder(), 2);

  // The frame last, at depth 2: above the buttons and the credits.
  engine::Node* last = menu->getChildren().back().get();
  EXPECT_NE(dynamic_cast<TVLayer*>(last), nullptr);
  // The credits picture has depth 2 as well, so depth alone does not put the frame above it; being
  // the last child does.
  EXPECT_EQ(last->getLocalZOrder(), 2);

  EXPECT_EQ(menu->getTintPeriod(), 5);
  EXPECT_EQ(menu->getTintTimer(), 0.0f);
  EXPECT_EQ(menu->getTintPhase(), 0);
}

TEST_F(MainMenuTest, StartsTheMenuMusicOnlyWhenNoneIsPlaying) {
  // From the loading screen or a game (whose return stopped the music) the
  // music starts from the beginning; from the tutorial it goes on.
  for (bool playing : {false, true}) {
    SCOPED_TRACE(playing ? "music playing" : "silence");
    // The first pass leaves the menu music running, so each pass begins from silence and the
    // second starts the music itself.
    audio().stopBackgroundMusic();
    if (playing) audio().playBackgroundMusic("background_mainmenu.mp3", true);
    // Drops the calls made by the set-up above; otherwise its own stop would be counted as one
    // made by the menu.
    audio().clearEvents();
    openMenu();
    EXPECT_EQ(count(Kind::STOP_MUSIC), 0);
    // Fatal, because the loop check below reads the first event, which must exist.
    ASSERT_EQ(count(Kind::PLAY_MUSIC), playing ? 0 : 1);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().currentMusic(), "background_mainmenu.mp3");
    if (!playing) {
      EXPECT_TRUE(audio().events().front().loop);
    }
  }
}

TEST_F(MainMenuTest, ColoursChangeAfterMoreThanFiveSecondsThenEveryTenInFourPhases) {
  struct Phase {
    engine::Color3B sky;
    engine::Color3B picture;
  };
  // The row is the change number modulo 4. The menu's own phase is already one further, as it
  // moves on when a change begins: during change 0 it reads 1, during change 3 it reads 0 again.
  const Phase phases[] = {
      {{255, 127, 127}, {255, 127, 127}},
      {{0, 0, 15}, {95, 95, 255}},
      {{127, 95, 0}, {127, 95, 63}},
      {{15, 15, 255}, {255, 255, 255}},
  };
  // A power of two has no rounding error, so 160 frames give exactly 5.0 and the timer can be
  // compared with ==. Frames of 1/60 s could land on either side of the period and hide whether
  // the comparison is strict.
  constexpr double kFrame = 1.0 / 32.0;  // sums exactly, under the 0.05 s cap
  MainMenuLayer* menu = openMenu();
  engine::LayerGradient* sky = menu->getSkyGradient();
  engine::Sprite* picture = menu->getMenuPicture();

  step(5 * 32, kFrame);  // exactly 5 s: reaching the period is not passing it
  ASSERT_EQ(menu->getTintTimer(), 5.0f);
  ASSERT_EQ(menu->getTintPhase(), 0);
  EXPECT_EQ(sky->getStartColor(), engine::Color3B(15, 15, 255));
  EXPECT_EQ(picture->getColor(), engine::Color3B(255, 255, 255));

  // Two rounds of the cycle: the fourth phase brings the starting colours back.
  for (int change = 0; change < 8; ++change) {
    const int phase = change % 4;
    SCOPED_TRACE("change " + std::to_string(change));
    step(1, kFrame);  // just past the period
    ASSERT_EQ(menu->getTintPhase(), (phase + 1) % 4);
    // The timer restarts from zero and does not keep the 1/32 s by which it passed the period. The
    // next ten seconds are therefore exactly the 48 + 52 + 220 = 320 frames stepped below.
    EXPECT_EQ(menu->getTintTimer(), 0.0f);
    EXPECT_EQ(menu->getTintPeriod(), 10);

    step(48, kFrame);  // halfway through the 3 s change
    EXPECT_NE(sky->getStartColor(), phases[phase].sky) << "a change takes 3 s";
    // Together with the 48 frames before, this makes 100 frames or 3.125 s, just past the end of
    // the 3 s change.
    step(52, kFrame);
    EXPECT_EQ(sky->getStartColor(), phases[phase].sky);
    EXPECT_EQ(picture->getColor(), phases[phase].picture);
    EXPECT_EQ(sky->getEndColor(), engine::Color3B(85, 208, 185)) << "the bottom never changes";

    step(220, kFrame);  // 7 s at rest, up to exactly 10 s
    ASSERT_EQ(menu->getTintTimer(), 10.0f);
    // At exactly 10 s the phase has not moved; the first frame of the next round is what triggers
    // the change.
    ASSERT_EQ(menu->getTintPhase(), (phase + 1) % 4);
    EXPECT_EQ(sky->getStartColor(), phases[phase].sky);
  }
}

TEST_F(MainMenuTest, CreditsSlideInAndOutAlongOneLineIgnoringPressesOnTheWay) {
  MainMenuLayer* menu = openMenu();
  const engine::Director* director = engine::Director::getInstance();
  const float ox = director->getVisibleOrigin().x;
  const float W = director->getVisibleSize().width;
  engine::Sprite* picture = menu->getCreditsPicture();
  const engine::Vec2 start = picture->getPosition();
  // The picture is anchored at its left edge, so centring takes off half its width: in a view 1000
  // wide from 0, a picture 400 wide goes to 300.
  const float centred = ox + 0.5f * W - 0.5f * picture->getBoundingBox().size.width;

  struct Slide {
    const char* name;
    float toX;
    bool shownAfter;
  };
  const Slide slides[] = {{"in", centred, true}, {"out", start.x, false}};
  for (const Slide& slide : slides) {
    SCOPED_TRACE(slide.name);
    audio().clearEvents();
    press(creditsButton(menu));
    EXPECT_EQ(audio().countPlays("Sounds/sfx_button.wav"), 1);
    EXPECT_FALSE(menu->getCreditsMenu()->isEnabled());
    EXPECT_TRUE(menu->getButtonMenu()->isEnabled()) << "the other buttons stay active";
    // Visible from the first moment of either slide: shown before it comes in, and hidden only
    // once it is fully out.
    EXPECT_TRUE(picture->isVisible());

    for (int frame = 0; frame < 15; ++frame) {  // a quarter of a second
      step();
      EXPECT_EQ(picture->getPositionY(), start.y) << "only x moves";
    }
    EXPECT_GT(std::abs(picture->getPositionX() - slide.toX), 1.0f) << "still under way";
    press(creditsButton(menu));  // ignored: the slide goes on
    EXPECT_EQ(audio().countPlays("Sounds/sfx_button.wav"), 1);
    // The shown flag changes at the end of a slide, so halfway it still has the value from before
    // the press.
    EXPECT_NE(menu->getCreditsShown(), slide.shownAfter);

    // With the 15 frames above this makes 35, a little under 0.6 s, by which time the slide must
    // be over.
    for (int frame = 0; frame < 20; ++frame) {
      step();
      EXPECT_EQ(picture->getPositionY(), start.y) << "only x moves";
    }
    EXPECT_NEAR(picture->getPositionX(), slide.toX, 0.01f);
    EXPECT_EQ(menu->getCreditsShown(), slide.shownAfter);
    EXPECT_EQ(picture->isVisible(), slide.shownAfter);
    EXPECT_TRUE(menu->getCreditsMenu()->isEnabled());
  }
  EXPECT_NEAR(picture->getPositionX(), start.x, 0.01f) << "two presses bring it back";
  EXPECT_EQ(picture->getPositionY(), start.y);
}

TEST_F(MainMenuTest, PlayGoesThroughTheStaticTutorialFadesAndExitEnds) {
  engine::Director* director = engine::Director::getInstance();
  {
    SCOPED_TRACE("play");
    MainMenuLayer* menu = openMenu();
    audio().clearEvents();
    press(playButton(menu));
    EXPECT_EQ(audio().countPlays("Sounds/sfx_button.wav"), 1);
    EXPECT_EQ(audio().events().front().file, "Sounds/sfx_button.wav") << "the sound comes first";
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().countPlays("Sounds/tvlayer.wav"), 1) << "the burst starts before the fade";
    // A frame of no length lets the director bring the fade on screen without using up any of its
    // 0.2 s.
    step(1, 0.0);
    engine::TransitionFade* fade = runningFade();
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.2f);
    const engine::Ptr<engine::Scene> noiseScene = fade->getInScene();  // outlives the fade
    auto* noise = dynamic_cast<NoiseTransition*>(noiseScene->getChildren().at(0).get());
    ASSERT_NE(noise, nullptr);
    EXPECT_FLOAT_EQ(noise->getDuration(), 1.0f);
    EXPECT_EQ(noise->getTarget(), NoiseTransition::kTargetGame);
    // The 0.2 s fade, a second of static from its start, the fade into the run.
    step(55);
    // 55 frames are about 0.92 s: the fade in is long over, but the static's one second is not.
    EXPECT_EQ(director->getRunningScene(), noiseScene.get());
    EXPECT_FALSE(noise->getFinished());
    // 90 frames in all, or 1.5 s, cover the second of static and the 0.2 s fade that follows it.
    step(35);
    EXPECT_EQ(director->getRunningScene()->getTag(), GameLayer::kTag);
  }
  {
    SCOPED_TRACE("tutorial");
    MainMenuLayer* menu = openMenu();
    // Play has stopped the music, so this menu must have started it again; without music running,
    // the checks below that it goes on would mean nothing.
    ASSERT_TRUE(audio().isBackgroundMusicPlaying());
    audio().clearEvents();
    press(tutorialButton(menu));
    step(1, 0.0);
    EXPECT_EQ(audio().countPlays("Sounds/sfx_button.wav"), 1);
    engine::TransitionFade* fade = runningFade();
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    EXPECT_EQ(fade->getInScene()->getTag(), TutorialLayerA1::kTag);
    EXPECT_EQ(count(Kind::STOP_MUSIC), 0);
    EXPECT_EQ(count(Kind::PLAY_MUSIC), 0) << "the menu music goes on into the tutorial";
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
  }
  {
    SCOPED_TRACE("exit");
    // Exit is the last of the three because it leaves the director ended.
    MainMenuLayer* menu = openMenu();
    audio().clearEvents();
    EXPECT_FALSE(director->isEnded());
    press(exitButton(menu));
    EXPECT_EQ(audio().countPlays("Sounds/sfx_button.wav"), 1);
    EXPECT_TRUE(director->isEnded());
  }
}

// Going to the background stops the music; coming back, a menu or tutorial
// screen starts it again as its set-up does, while a run waits for its
// Resume and the static stays silent.
TEST_F(MainMenuTest, BackFromTheBackgroundAMenuScreenStartsItsMusicAgain) {
  GameApplication application;  // the engine's application while it lives
  struct Case {
    const char* name;
    // A function and not a ready scene, so that each scene is built when its turn comes. Building
    // one can make sound at once, as the static's burst does.
    std::function<engine::Ptr<engine::Scene>()> makeScene;
    bool fadeIn;  // shown through a fade still under way at the background
    bool musicAfter;
  };
  const Case cases[] = {
      {"menu", [] { return MainMenuLayer::scene(); }, false, true},
      {"tutorial", [] { return TutorialLayerA1::scene(); }, false, true},
      {"fading into the tutorial", [] { return TutorialLayerA1::scene(); }, true, true},
      {"noise transition", [] { return NoiseTransition::scene(1.0f, 1); }, false, false},
      {"game", [] { return GameLayer::scene(); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Ptr<engine::Scene> scene = c.makeScene();
    if (c.fadeIn) {
      show(engine::TransitionFade::create(0.5f, scene));
      // Five frames use less than 0.1 s of the 0.5 s fade, so the background comes while it is
      // still under way.
      step(5);
      ASSERT_NE(runningFade(), nullptr);
    } else {
      show(scene);
    }
    audio().stopBackgroundMusic();
    // Sets a known track whatever the screen itself has started, so there is always music for the
    // background to stop.
    audio().playBackgroundMusic(c.musicAfter ? "background_mainmenu.mp3" : "background.mp3", true);
    backend_.enterBackground();
    ASSERT_FALSE(audio().isBackgroundMusicPlaying());
    // From here only calls made by the return are counted, which lets the check below demand
    // exactly one start.
    audio().clearEvents();
    backend_.enterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(audio().isBackgroundMusicPlaying(), c.musicAfter);
    if (c.musicAfter) {
      ASSERT_EQ(count(Kind::PLAY_MUSIC), 1);
      EXPECT_EQ(audio().currentMusic(), "background_mainmenu.mp3");
      EXPECT_TRUE(audio().events().front().loop);
      backend_.enterBackground();  // a second round does the same
      backend_.enterForeground();
      EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    }
    step(40);  // any fade ends
  }
}

// Exit ends the engine's frame loop, which then closes the sound and the
// settings store with everything written: nothing is left to the host.
TEST_F(MainMenuTest, ExitEndsTheLoopWithTheStoreWrittenAndTheSoundClosed) {
  // Opens the menu; a node in its scene taps Exit on the third frame (and
  // ends the loop itself by the hundredth, so a fault cannot hang the test).
  struct Presser : engine::Node {
    // The press helper belongs to the fixture, which a local struct cannot reach, so the tap is
    // handed in as a function.
    std::function<void(MainMenuLayer*)> tapExit;
    MainMenuLayer* menu = nullptr;
    int frames = 0;
    void update(float) override {
      ++frames;
      if (frames == 3) tapExit(menu);
      if (frames == 100) engine::Director::getInstance()->end();
    }
  };
  struct MenuApplication : engine::Application {
    std::function<void(MainMenuLayer*)> tapExit;
    // Held here so that the frame count can still be read after the loop has ended and its scene
    // may be gone.
    engine::Ptr<Presser> presser;
    bool applicationDidFinishLaunching() override {
      engine::Ptr<engine::Scene> scene = MainMenuLayer::scene();
      presser = engine::makeRef<Presser>();
      presser->tapExit = tapExit;
      presser->menu = dynamic_cast<MainMenuLayer*>(scene->getChildByTag(MainMenuLayer::kTag));
      // Without this the node's update would not be called, and neither the tap nor the stop at
      // frame 100 would come.
      presser->scheduleUpdate();
      scene->addChild(presser);
      engine::Director::getInstance()->replaceScene(scene);
      return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
  };

  // Written before the loop starts, so that closing the store has a value to save.
  engine::Settings::getInstance()->setIntegerForKey("BestScore1", 4321);
  MenuApplication application;
  application.tapExit = [this](MainMenuLayer* menu) { press(exitButton(menu)); };
  audio().clearEvents();
  EXPECT_EQ(application.run(), 0);
  EXPECT_EQ(application.presser->frames, 3) << "the loop ends with the frame Exit was tapped in";
  EXPECT_EQ(audio().countPlays("Sounds/sfx_button.wav"), 1);
  ASSERT_FALSE(audio().events().empty());
  // The close must be the very last sound call, after the button's sound and any stop of the
  // music.
  EXPECT_EQ(audio().events().back().kind, Kind::END);
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());

  // Closed with a full checkpoint: the write-ahead log is gone and the store
  // alone holds the score.
  const std::filesystem::path store = std::filesystem::path(dataDir_) / "settings.sqlite";
  EXPECT_TRUE(std::filesystem::exists(store));
  std::error_code ec;
  // The overload with an error code does not throw when the file is missing. A missing log and an
  // empty one both pass the check below.
  const auto logSize = std::filesystem::file_size(store.string() + "-wal", ec);
  EXPECT_TRUE(ec || logSize == 0) << "the log still holds " << logSize << " bytes";
  EXPECT_EQ(engine::Settings::getInstance()->getIntegerForKey("BestScore1"), 4321);
}

}  // namespace
