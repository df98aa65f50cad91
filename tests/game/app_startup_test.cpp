// Start-up: the resolution table picked by the frame height, the launch
// settings, the loading screen's stages by frame number with the default
// best scores, and what going to the background does to a run.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_application.h"
#include "app/loading_layer.h"
#include "engine/assets/animation.h"
#include "engine/assets/animation_cache.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/backend/headless/headless_audio.h"
#include "engine/headless_fixture.h"
#include "engine/runtime/director.h"
#include "engine/runtime/gl_view.h"
#include "engine/runtime/transition_fade.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/services/settings.h"
#include "game/game_layer.h"
#include "player/player.h"
#include "terrain/terrain.h"

namespace {

// A headless engine as the host leaves it before the entry point: the
// generated assets on the search path, a fresh settings store, no view yet
// set up by the game. The test makes the application and launches it.
class AppTest : public engine::testing::HeadlessTest {
 protected:
  // The default 1366x768 frame falls in the "ipad" row, because 768 is not above the strict limit,
  // so tests that don't pass a size run with a 1366x768 design and a factor of 0.5.
  explicit AppTest(engine::Size frame = engine::Size(1366, 768)) : HeadlessTest(frame, frame) {}

  void SetUp() override {
    HeadlessTest::SetUp();
    // mkdtemp overwrites the six X's in place, so the template must be a writable string, and
    // afterwards the same string holds the real path.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tellarune_app_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dataDir_ = pattern;
    // Each test gets its own empty directory, so no stored score from another test can stop the
    // defaults from being written. This must come before launch(), which writes ScreenHeightFactor
    // to the settings.
    engine::Settings::getInstance()->setDataDirectory(dataDir_);
    engine::FileUtils::getInstance()->setSearchPaths({std::string(TELLARUNE_ASSET_DIR) + "/"});
    // A fixed seed makes the runs repeatable. The override is static and outlives the test, so
    // TearDown clears it.
    GameLayer::setSeedOverride(7);
  }

  // The order matters: both static overrides go back to their defaults first, the application is
  // destroyed only after the base fixture has torn down, and the settings are closed before their
  // directory is deleted.
  void TearDown() override {
    GameLayer::setSeedOverride(std::nullopt);
    GameApplication::setFirstSceneOverride(GameApplication::FirstScene::DEFAULT);
    HeadlessTest::TearDown();
    app_.reset();
    engine::AnimationCache::getInstance()->removeAllAnimations();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::FileUtils::getInstance()->reset();
    engine::Settings::getInstance()->close();
    // With an error_code, remove_all reports a failure through it instead of throwing out of
    // TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }

  // A failed ASSERT returns only from this helper, not from the test that called it. The ASSERT
  // macros also need a function returning void, which is why the result isn't passed back.
  void launch() {
    app_ = std::make_unique<GameApplication>();
    ASSERT_TRUE(app_->launch());
  }

  engine::HeadlessAudio& audio() { return backend_.getHeadlessAudio(); }

  // Launches straight into a run (as the host's --scene game does) and steps
  // until the game scene has faded in.
  GameLayer* launchIntoARun() {
    GameApplication::setFirstSceneOverride(GameApplication::FirstScene::GAME);
    launch();
    engine::Director* director = engine::Director::getInstance();
    // The loading screen asks for its 0.5 s fade on frame 210, and at 60 frames a second the fade
    // takes about 30 more, so 400 leaves a wide margin while still ending the loop if the game
    // never appears.
    for (int frame = 0; frame < 400; ++frame) {
      step();
      // The tag alone is not enough: the loop also waits until no transition is in progress, so
      // callers get a game whose scene is the director's own running scene. Scene and layer carry
      // the same tag, hence the second lookup by kTag.
      engine::Scene* running = director->getRunningScene();
      if (running != nullptr && running->getTag() == GameLayer::kTag &&
          !director->isInTransition()) {
        return dynamic_cast<GameLayer*>(running->getChildByTag(GameLayer::kTag));
      }
    }
    // Callers must check for null, which means the game scene did not settle within 400 frames.
    return nullptr;
  }

  // Empty until launch() is called; TearDown destroys it explicitly rather than leaving it to the
  // fixture's destructor.
  std::unique_ptr<GameApplication> app_;
  std::string dataDir_;
};

TEST(AppResolutionTest, TheFrameHeightPicksTheRowStrictly) {
  struct Case {
    float height;
    const char* folder;
    float designWidth, designHeight, factor;
  };
  // The cases sit on both sides of each limit: 769 takes the top row but 768 the middle one, and
  // 385 the middle row but 384 the lowest. The factor is the design height over 1536, for example
  // 384 / 1536 = 0.25.
  const Case cases[] = {
      {1536, "ipadhd", 2732, 1536, 1.0f}, {769, "ipadhd", 2732, 1536, 1.0f},
      {768, "ipad", 1366, 768, 0.5f},     {540, "ipad", 1366, 768, 0.5f},
      {385, "ipad", 1366, 768, 0.5f},     {384, "iphone", 683, 384, 0.25f},
      {240, "iphone", 683, 384, 0.25f},
  };
  for (const Case& c : cases) {
    const GameApplication::Resolution& row = GameApplication::resolutionForFrameHeight(c.height);
    EXPECT_STREQ(row.folder, c.folder) << c.height;
    EXPECT_EQ(row.designSize, engine::Size(c.designWidth, c.designHeight)) << c.height;
    // Resource and design heights are equal in every row, which agrees with the content scale
    // factor of 1 expected after launch.
    EXPECT_FLOAT_EQ(row.resourceHeight / row.designSize.height, 1.0f) << c.height;
    EXPECT_FLOAT_EQ(row.screenHeightFactor, c.factor) << c.height;
  }
}

class AppLaunchTest : public AppTest, public ::testing::WithParamInterface<engine::Size> {
 protected:
  // GetParam() can already be used here, since GoogleTest sets the parameter before it constructs
  // the fixture.
  AppLaunchTest() : AppTest(GetParam()) {}
};

TEST_P(AppLaunchTest, LaunchAdaptsToTheScreenAndShowsTheLoadingScreen) {
  launch();
  // The expected row comes from the lookup that AppResolutionTest checks against literal values,
  // so this test covers only how the launch applies it.
  const GameApplication::Resolution& row =
      GameApplication::resolutionForFrameHeight(GetParam().height);
  engine::Director* director = engine::Director::getInstance();
  engine::GLView* view = director->getOpenGLView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getDesignResolutionSize(), row.designSize);
  EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::NO_BORDER);
  EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
  EXPECT_EQ(engine::FileUtils::getInstance()->getSearchResolutionsOrder(),
            std::vector<std::string>{row.folder});
  EXPECT_FLOAT_EQ(engine::Settings::getInstance()->getFloatForKey("ScreenHeightFactor"),
                  row.screenHeightFactor);
  EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.5f);
  EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.5f);
  EXPECT_FALSE(director->isDisplayStats());
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
  const engine::GLContextAttrs attrs = engine::GLView::getGLContextAttrs();
  // Only the sum of the colour bits is checked, not how they are split between the channels.
  EXPECT_EQ(attrs.redBits + attrs.greenBits + attrs.blueBits + attrs.alphaBits, 32);
  EXPECT_EQ(attrs.depthBits, 24);
  EXPECT_EQ(attrs.stencilBits, 8);

  step();
  engine::Scene* running = director->getRunningScene();
  ASSERT_NE(running, nullptr);
  // The size check also guards the at(0) below.
  ASSERT_EQ(running->getChildren().size(), 1u);
  EXPECT_NE(dynamic_cast<LoadingLayer*>(running->getChildren().at(0).get()), nullptr);
}

// The heights reach all three rows, and 540 adds a frame whose height differs from its design
// height of 768.
INSTANTIATE_TEST_SUITE_P(Screens, AppLaunchTest,
                         ::testing::Values(engine::Size(2048, 1536), engine::Size(1280, 768),
                                           engine::Size(960, 540), engine::Size(800, 384)));

TEST_F(AppTest, TheLoadingStagesComeEveryTenFramesWhateverTheFrameTime) {
  launch();
  // The loading scene is already running when launch() returns, so no step is needed before
  // reading it.
  auto* loading = dynamic_cast<LoadingLayer*>(
      engine::Director::getInstance()->getRunningScene()->getChildren().at(0).get());
  ASSERT_NE(loading, nullptr);
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  engine::AnimationCache* animations = engine::AnimationCache::getInstance();

  // The first scene runs from the first frame: nothing in frames 1 to 9.
  step(9, 0.03);
  EXPECT_EQ(loading->getStage(), 0);
  EXPECT_EQ(frames->getSpriteFrameByName("NormalCorre1.png"), nullptr);
  // Frame 10 brings stage 1 although it lasts only a millisecond, while nine frames of 0.03 s
  // brought nothing: frames are counted, not time.
  step(1, 0.001);
  EXPECT_EQ(loading->getStage(), 1);
  EXPECT_NE(frames->getSpriteFrameByName("NormalCorre1.png"), nullptr);
  EXPECT_EQ(animations->getAnimation("Enemy1"), nullptr);
  step(10, 0.05);
  EXPECT_NE(animations->getAnimation("Enemy1"), nullptr);
  // 9 + 1 + 10 + 100 frames make 120, hence stage 12.
  step(10 * 10);
  EXPECT_EQ(loading->getStage(), 12);
  EXPECT_EQ(animations->getAnimation("Enemy4")->getFrames().size(), 3u);
  EXPECT_EQ(animations->getAnimation("Hit")->getLoops(), 1u);
  EXPECT_FLOAT_EQ(animations->getAnimation("PowerUpSamus")->getDelayPerUnit(), 0.1f);
  // This is the largest 32-bit unsigned value, the same bits as -1.
  EXPECT_EQ(animations->getAnimation("CoinLoop")->getLoops(), 4294967295u);

  // Stage 20, on a fresh install: the ten defaults.
  engine::Settings* settings = engine::Settings::getInstance();
  step(7 * 10);
  EXPECT_EQ(loading->getStage(), 19);
  // At frame 190 nothing has been stored yet, and a missing integer key reads as 0.
  EXPECT_EQ(settings->getIntegerForKey("BestScore1"), 0);
  step(10);
  EXPECT_EQ(loading->getStage(), 20);
  const char* names[5] = {"AAA", "BBB", "CCC", "DDD", "EEE"};
  for (int i = 1; i <= 5; ++i) {
    // The scores fall by rank: i = 1 gives 100 * 5 = 500 and i = 5 gives 100.
    EXPECT_EQ(settings->getIntegerForKey(("BestScore" + std::to_string(i)).c_str()), 100 * (6 - i));
    EXPECT_EQ(settings->getStringForKey(("BestScoreName" + std::to_string(i)).c_str()),
              names[i - 1]);
  }
}

TEST_F(AppTest, AStoredBestScoreKeepsTheWholeTable) {
  engine::Settings* settings = engine::Settings::getInstance();
  settings->setIntegerForKey("BestScore1", 7);
  settings->setIntegerForKey("BestScore3", 1234);
  settings->setStringForKey("BestScoreName2", "ZZZ");
  launch();
  // 200 frames reach stage 20, where a fresh install gets its defaults; stopping sooner would
  // prove nothing.
  step(20 * 10);
  EXPECT_EQ(settings->getIntegerForKey("BestScore1"), 7);
  // The gaps stay gaps: score 2 reads 0 rather than 400, and name 1 below stays empty rather than
  // becoming "AAA".
  EXPECT_EQ(settings->getIntegerForKey("BestScore2"), 0);
  EXPECT_EQ(settings->getIntegerForKey("BestScore3"), 1234);
  EXPECT_EQ(settings->getStringForKey("BestScoreName1"), "");
  EXPECT_EQ(settings->getStringForKey("BestScoreName2"), "ZZZ");
}

TEST_F(AppTest, AFreshInstallShowsABestOf500AtTheFirstRun) {
  GameLayer* game = launchIntoARun();
  ASSERT_NE(game, nullptr);
  // The way into the run passes stage 20, so the first default, 500, is in the settings before the
  // game is shown.
  EXPECT_EQ(game->getBestScore(), 500);
  EXPECT_EQ(game->getBestLabel()->getString(), "000500");
}

TEST_F(AppTest, TheBackgroundPausesARunInPlayOnly) {
  GameLayer* game = launchIntoARun();
  ASSERT_NE(game, nullptr);
  // The helper returns as soon as the fade is over, while the run is still counting down; the
  // first half of the test depends on that.
  ASSERT_EQ(game->getState(), GameState::COUNTDOWN);

  // Counting down: only the sound and the frame loop stop.
  backend_.enterBackground();
  EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
  EXPECT_FALSE(game->getPaused());
  backend_.enterForeground();
  EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
  EXPECT_FALSE(game->getPaused());

  // In play: paused with its menu, and silent until resumed.
  for (int i = 0; i < 600 && !game->isGamePlay(); ++i) step();
  // The loop above also ends after 600 frames without reaching play, so the state has to be
  // checked again.
  ASSERT_TRUE(game->isGamePlay());
  step(5);
  ASSERT_TRUE(audio().isBackgroundMusicPlaying());
  backend_.enterBackground();
  EXPECT_TRUE(game->getPaused());
  EXPECT_TRUE(game->getPauseMenu()->isVisible());
  backend_.enterForeground();
  // Half a second of frames after the return shows that neither the pause nor the silence wears
  // off by itself.
  step(30);
  EXPECT_TRUE(game->getPaused());
  EXPECT_TRUE(game->getPauseMenu()->isVisible());
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
  const float x = game->getTerrain()->getPositionX();
  step(10);
  // Exact comparison is intended: the terrain must not have moved at all in ten frames.
  EXPECT_EQ(game->getTerrain()->getPositionX(), x) << "a paused run stands still";

  // Resume: the keep-alive starts the music that the background stopped.
  game->pauseGame(nullptr, false);
  step(2);
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());
  EXPECT_EQ(audio().currentMusic(), "background.mp3");

  // A run already paused is left as it is.
  game->pauseGame(nullptr, true);
  audio().clearEvents();
  backend_.enterBackground();
  // Going to the background must not toggle the pause, or a run paused by the player would start
  // moving again.
  EXPECT_TRUE(game->getPaused());
  backend_.enterForeground();
}

TEST_F(AppTest, TheBackgroundFromTheLoadingScreenOnlySilencesAndStops) {
  launch();
  // Five frames are still before stage 1, so there is no game to pause here.
  step(5);
  backend_.enterBackground();
  EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
  // The flags gather over the whole event log, so the order of the two stops doesn't matter.
  bool stoppedMusic = false, stoppedEffects = false;
  for (const auto& event : audio().events()) {
    stoppedMusic |= event.kind == engine::HeadlessAudio::Event::Kind::STOP_MUSIC;
    stoppedEffects |= event.kind == engine::HeadlessAudio::Event::Kind::STOP_ALL_EFFECTS;
  }
  EXPECT_TRUE(stoppedMusic);
  EXPECT_TRUE(stoppedEffects);
  backend_.enterForeground();
  EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
}

}  // namespace
