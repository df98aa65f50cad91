/*
 * Connects the engine's life-cycle calls to the game: launch fits the view to the screen and
 * starts the loading scene, going to the background silences and pauses, and coming back restarts
 * frames and menu music. The resolution row chosen from the frame height drives the design size,
 * the asset folder and the published height factor together. These must be in place before the
 * loading scene is built, since that scene measures the visible area and loads a texture while it
 * is being created. The first-scene choice is shared through a file-level variable that the
 * loading screen reads only in its last stage.
 */
#include "app/game_application.h"

#include <string>
#include <vector>

#include "app/loading_layer.h"
#include "app/scene_router.h"
#include "engine/assets/file_utils.h"
#include "engine/runtime/director.h"
#include "engine/runtime/gl_view.h"
#include "engine/runtime/transition_fade.h"
#include "engine/scene/scene.h"
#include "engine/services/audio.h"
#include "engine/services/settings.h"
#include "game/game_layer.h"
#include "menus/main_menu_layer.h"
#include "menus/tutorial_layer_a1.h"

namespace {

// Screen height (pixels) above which a row is taken, then the row.
struct ResolutionRow {
  float aboveHeight;
  GameApplication::Resolution resolution;
};

// The rows must stay in descending order because the first match wins. A height of 1080 takes the
// first row, exactly 768 takes the second, and the -1 bound lets even a height of 0 match the
// last.
constexpr ResolutionRow kResolutions[] = {
    {768.0f, {"ipadhd", engine::Size(2732.0f, 1536.0f), 1536.0f, 1.0f}},
    {384.0f, {"ipad", engine::Size(1366.0f, 768.0f), 768.0f, 0.5f}},
    {-1.0f, {"iphone", engine::Size(683.0f, 384.0f), 384.0f, 0.25f}},
};

// Set by the host before launch; read by the loading screen's last stage.
GameApplication::FirstScene firstSceneOverride = GameApplication::FirstScene::DEFAULT;

}  // namespace

GameApplication::GameApplication() = default;
GameApplication::~GameApplication() = default;

const GameApplication::Resolution& GameApplication::resolutionForFrameHeight(float frameHeight) {
  for (const ResolutionRow& row : kResolutions) {
    if (frameHeight > row.aboveHeight) return row.resolution;
  }
  // Reached only when no comparison holds, as with a NaN height.
  return kResolutions[2].resolution;
}

void GameApplication::setFirstSceneOverride(FirstScene scene) {
  firstSceneOverride = scene;
}

GameApplication::FirstScene GameApplication::getFirstSceneOverride() {
  return firstSceneOverride;
}

void GameApplication::initGLContextAttrs() {
  engine::GLContextAttrs attrs;
  attrs.redBits = 8;
  attrs.greenBits = 8;
  attrs.blueBits = 8;
  attrs.alphaBits = 8;
  attrs.depthBits = 24;
  attrs.stencilBits = 8;
  engine::GLView::setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
  engine::Director* director = engine::Director::getInstance();
  engine::GLView* view = director->getOpenGLView();
  // A view that is already set is kept; one is created only when there is none. The raw pointer is
  // used after the local owner goes out of scope, so it relies on the director holding the view.
  if (view == nullptr) {
    engine::Ptr<engine::GLView> created = engine::GLView::create("Tellarune");
    director->setOpenGLView(created);
    view = created.get();
  }

  const engine::Size frameSize = view->getFrameSize();
  const Resolution& row = resolutionForFrameHeight(frameSize.height);
  view->setDesignResolutionSize(row.designSize.width, row.designSize.height,
                                engine::ResolutionPolicy::NO_BORDER);
  std::vector<std::string> resourceDirectories{row.folder};
  // Every row of the present table divides to 1, for example 768 / 768, so the rows differ in
  // design size and not in content scale. The height factor is what tells other code which size is
  // in use.
  director->setContentScaleFactor(row.resourceHeight / row.designSize.height);
  engine::Settings::getInstance()->setFloatForKey("ScreenHeightFactor", row.screenHeightFactor);

  engine::FileUtils::getInstance()->setSearchResolutionsOrder(resourceDirectories);

  engine::Audio* audio = engine::Audio::getInstance();
  audio->setBackgroundMusicVolume(0.5f);
  audio->setEffectsVolume(0.5f);

  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60.0);

  director->runWithScene(LoadingLayer::scene());
  return true;
}

void GameApplication::applicationDidEnterBackground() {
  engine::Audio* audio = engine::Audio::getInstance();
  audio->stopBackgroundMusic(false);
  audio->stopAllEffects();

  engine::Director* director = engine::Director::getInstance();
  GameLayer* game = SceneRouter::runningGameLayer();
  // A run that is already paused is left alone, so it is not paused a second time.
  if (game != nullptr && game->isGamePlay() && !game->getPaused()) {
    game->pauseGame(nullptr, true);
  }

  director->stopAnimation();
}

void GameApplication::applicationWillEnterForeground() {
  engine::Director* director = engine::Director::getInstance();
  director->startAnimation();
  // Going to the background stopped the music. A run restarts its own once
  // it is resumed; a menu or tutorial screen starts it again here, when none
  // is playing, as its set-up does.
  engine::Scene* running = director->getRunningScene();
  // During a fade the running scene is the transition itself, whose tag would match neither
  // screen, so the incoming scene is examined instead.
  if (auto* fade = dynamic_cast<engine::TransitionFade*>(running)) running = fade->getInScene();
  if (running == nullptr) return;
  if (running->getTag() == MainMenuLayer::kTag) {
    // The scene and its layer share one tag: the first test identifies the scene, the lookup finds
    // the layer in it, and the cast guards against a child of another type.
    auto* menu = dynamic_cast<MainMenuLayer*>(running->getChildByTag(MainMenuLayer::kTag));
    if (menu != nullptr) menu->resumeFromBackground();
  } else if (running->getTag() == TutorialLayerA1::kTag) {
    auto* tutorial = dynamic_cast<TutorialLayerA1*>(running->getChildByTag(TutorialLayerA1::kTag));
    if (tutorial != nullptr) tutorial->resumeFromBackground();
  }
}
