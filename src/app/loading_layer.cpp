/*
 * Shows a blinking loading label while the game's frames, animations, sounds and default scores
 * are prepared in numbered stages, then fades to the first real scene. The per-frame update counts
 * frames and runs one stage each time the count is reached, so the screen can redraw between
 * pieces of work. The order matters: the sprite sheet fills the frame cache that the animation
 * stages read, and the scene change comes last. The results are kept in shared engine caches and
 * the settings store, where the animations are found by name, and not in this layer.
 */
#include "app/loading_layer.h"

#include <string>

#include "app/game_application.h"
#include "app/scene_router.h"
#include "engine/actions/fade_to.h"
#include "engine/actions/repeat_forever.h"
#include "engine/actions/sequence.h"
#include "engine/assets/animation.h"
#include "engine/assets/animation_cache.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/assert.h"
#include "engine/runtime/director.h"
#include "engine/runtime/transition_fade.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/services/audio.h"
#include "engine/services/settings.h"
#include "tv/tv_layer.h"

namespace {

// A sound is preloaded by its full path; one that is not found is preloaded
// by its name, so that the audio engine's message about it names it.
std::string preloadPath(const engine::FileUtils& files, const char* name) {
  std::string path = files.fullPathForFilename(name);
  return path.empty() ? std::string(name) : path;
}

}  // namespace

engine::Ptr<LoadingLayer> LoadingLayer::create() {
  engine::Ptr<LoadingLayer> layer(new LoadingLayer());
  if (!layer->init()) return nullptr;
  return layer;
}

// The scene is returned even when the layer could not be created; it is then empty.
engine::Ptr<engine::Scene> LoadingLayer::scene() {
  engine::Ptr<engine::Scene> scene = engine::Scene::create();
  engine::Ptr<LoadingLayer> layer = create();
  if (layer) scene->addChild(layer);
  return scene;
}

engine::Ptr<engine::Scene> LoadingLayer::nextScene() {
  // DEFAULT and MENU both leave the switch and end at the main menu; only GAME and TUTORIAL lead
  // elsewhere.
  switch (GameApplication::getFirstSceneOverride()) {
    case GameApplication::FirstScene::GAME:
      return SceneRouter::game();
    case GameApplication::FirstScene::TUTORIAL:
      return SceneRouter::tutorial();
    case GameApplication::FirstScene::DEFAULT:
    case GameApplication::FirstScene::MENU:
      break;
  }
  return SceneRouter::mainMenu();
}

bool LoadingLayer::init() {
  if (!engine::Layer::init()) return false;
  engine::Director* director = engine::Director::getInstance();
  // The visible size and origin must be read before the screen is built, since its children are
  // sized and placed from them. The label made there must in turn exist before resetGame, which
  // starts its blinking.
  visibleSize = director->getVisibleSize();
  originX = director->getVisibleOrigin().x;
  originY = director->getVisibleOrigin().y;
  createGameScreen();
  resetGame();
  scheduleUpdate();
  return true;
}

void LoadingLayer::createGameScreen() {
  engine::Director::getInstance()->getTextureCache()->addImage("tv_oct.png");
  // Length of one full power-up cycle in seconds; runStage divides it among the six frames.
  powerUpAnimationTime = 0.6f;

  engine::Ptr<engine::LayerColor> black = engine::LayerColor::create(
      engine::Color4B(0, 0, 0, 255), visibleSize.width, visibleSize.height);
  black->setPosition(originX, originY);
  addChild(black);

  engine::Ptr<engine::Label> label =
      engine::Label::createWithBMFont("font.fnt", "LOADING...", engine::TextHAlignment::CENTER);
  label->setColor(engine::Color3B(0, 255, 0));
  label->setScale(1.5f);
  // Anchoring at the top right corner makes the text grow left and down from its position. That
  // corner lies 5 percent of the visible size in from the right and top edges: in a visible area
  // of 683 x 384 at origin 0, about (648.9, 364.8).
  label->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
  label->setPosition(originX + 0.95f * visibleSize.width, originY + 0.95f * visibleSize.height);
  addChild(label);
  // A plain pointer without ownership: it is valid as long as the label stays a child of this
  // layer.
  loadingLabel = label.get();

  engine::Ptr<TVLayer> frame = TVLayer::create();
  // The TV frame is optional here; without it the loading screen still runs.
  if (frame) addChild(frame);
}

void LoadingLayer::resetGame() {
  loadingLabel->setVisible(true);
  tickCounter = 0;
  stage = 0;
  // One blink takes 0.8 seconds, 0.4 down to opacity 0 and 0.4 back to 255, and repeats until the
  // layer goes away.
  loadingLabel->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::FadeTo::create(0.4, 0), engine::FadeTo::create(0.4, 255)})));
}

// Progress is counted in frames and not in time, so a slow stage delays the following ones but
// never skips any. The stage number rises before the call, so the first stage run is 1, and stage
// n runs on update number n * kFramesPerStage.
void LoadingLayer::update(float /*dt*/) {
  ++tickCounter;
  if (tickCounter < kFramesPerStage) return;
  tickCounter = 0;
  ++stage;
  runStage(stage);
}

// Stage numbers must stay consecutive, because a gap falls into the default case and just costs a
// wait. New work belongs before the scene change, and anything that uses sprite frames belongs
// after stage 1.
void LoadingLayer::runStage(int32_t stageNumber) {
  constexpr uint32_t kEndless = engine::Animation::kEndless;
  // 0.6 seconds over six frames gives 0.1 seconds per frame.
  const float powerUpDelay = powerUpAnimationTime / 6.0f;
  switch (stageNumber) {
    case 1: {
      std::string error;
      if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sprite_sheet.plist",
                                                                            &error)) {
        ENGINE_FATAL("the sprite sheet cannot be loaded: " + error);
      }
      break;
    }
    case 2:
      // The second frame is listed again at the end so that the loop swings 1, 2, 3, 2 and does
      // not jump from 3 to 1. Four steps of 0.0875 make a cycle of 0.35 seconds.
      buildAnimation("Enemy1",
                     {"Enemy1Idle1.png", "Enemy1Idle2.png", "Enemy1Idle3.png", "Enemy1Idle2.png"},
                     0.0875f, kEndless);
      break;
    case 3:
      // The same swing a little faster: four steps of 0.075 make 0.3 seconds.
      buildAnimation("Enemy2",
                     {"Enemy2Idle1.png", "Enemy2Idle2.png", "Enemy2Idle3.png", "Enemy2Idle2.png"},
                     0.075f, kEndless);
      break;
    case 4:
      buildAnimation("Enemy3",
                     {"Enemy3Idle1.png", "Enemy3Idle2.png", "Enemy3Idle3.png", "Enemy3Idle2.png"},
                     0.075f, kEndless);
      break;
    case 5:
      // Three frames, no return to the second: the same 0.35 s cycle.
      buildAnimation("Enemy4", {"Enemy4Idle1.png", "Enemy4Idle2.png", "Enemy4Idle3.png"},
                     7.0f / 60.0f, kEndless);
      break;
    case 6:
      // Plays once: six frames at a thirtieth of a second, 0.2 seconds in all.
      buildSixFrameAnimation("Hit", "hit_", 1.0f / 30.0f, 1);
      break;
    case 7:
      // Three steps of 2/15 second make an endless loop of 0.4 seconds.
      buildAnimation("CoinLoop", {"coin_1.png", "coin_2.png", "coin_3.png"}, 2.0f / 15.0f,
                     kEndless);
      break;
    case 8:
      buildSixFrameAnimation("PowerUpMario", "pup_mario_", powerUpDelay, kEndless);
      break;
    case 9:
      buildSixFrameAnimation("PowerUpKirby", "pup_kirby_", powerUpDelay, kEndless);
      break;
    case 10:
      buildSixFrameAnimation("PowerUpSonic", "pup_sonic_", powerUpDelay, kEndless);
      break;
    case 11:
      buildSixFrameAnimation("PowerUpRyu", "pup_ryu_", powerUpDelay, kEndless);
      break;
    case 12:
      buildSixFrameAnimation("PowerUpSamus", "pup_samus_", powerUpDelay, kEndless);
      break;
    case 13:
      // Loaded through the shared texture cache, not through the sprite sheet, as it is a separate
      // picture.
      engine::Director::getInstance()->getTextureCache()->addImage("noise.png");
      break;
    case 14:
      // Each music track has a stage to itself, so the label can move between the two loads.
      engine::Audio::getInstance()->preloadBackgroundMusic(
          preloadPath(*engine::FileUtils::getInstance(), "background.mp3"));
      break;
    case 15:
      engine::Audio::getInstance()->preloadBackgroundMusic(
          preloadPath(*engine::FileUtils::getInstance(), "background_mainmenu.mp3"));
      break;
    case 16:
      // The 18 effects are spread over four stages in groups of 5, 5, 4 and 4, which keeps the
      // work done within any one frame smaller.
      preloadEffects({"Sounds/tvlayer.wav", "Sounds/falling.wav", "Sounds/hitBuilding.wav",
                      "Sounds/jump.wav", "Sounds/crashing.wav"});
      break;
    case 17:
      preloadEffects({"Sounds/openUmbrella.wav", "Sounds/transform.wav", "Sounds/take_coin.wav",
                      "Sounds/hitEnemy.wav", "Sounds/sfx_button.wav"});
      break;
    case 18:
      preloadEffects({"Sounds/sfx_mario_jump1.wav", "Sounds/sfx_mario_jump2.wav",
                      "Sounds/sfx_ryu_shoryuken.wav", "Sounds/sfx_ryu_tatsumaki.wav"});
      break;
    case 19:
      preloadEffects({"Sounds/sfx_ryu_tatsumaki_woosh.wav", "Sounds/sfx_samus_screw.wav",
                      "Sounds/sfx_sonic_attack.wav", "Sounds/sfx_sonic_jump.wav"});
      break;
    case 20:
      writeDefaultBestScores();
      break;
    case 21:
      // The next scene is built here, after every earlier stage has run, so its set-up can already
      // use the cached animations, sounds and scores. The update keeps running during the
      // half-second fade, which is why higher stage numbers can still arrive.
      engine::Director::getInstance()->replaceScene(
          engine::TransitionFade::create(0.5f, nextScene()));
      break;
    default:
      // Later frames come only while the fade is under way.
      break;
  }
}

void LoadingLayer::buildAnimation(const char* name, std::initializer_list<const char*> frames,
                                  float delay, uint32_t loops) {
  engine::Ptr<engine::Animation> animation = engine::Animation::create();
  engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
  for (const char* frameName : frames) {
    engine::SpriteFrame* frame = cache->getSpriteFrameByName(frameName);
    // Stops before the animation is stored, so the cache never receives one with only some of its
    // frames.
    if (frame == nullptr) {
      ENGINE_FATAL(std::string("animation \"") + name + "\": no sprite frame \"" + frameName +
                   "\" in the sprite-frame cache");
      return;
    }
    // A name may appear more than once in the list; each mention adds another step showing the
    // same cached frame.
    animation->addSpriteFrame(frame);
  }
  // The delay applies to each step, so a full cycle lasts the number of listed frames times this
  // value.
  animation->setDelayPerUnit(delay);
  animation->setRestoreOriginalFrame(false);
  animation->setLoops(loops);
  engine::AnimationCache::getInstance()->addAnimation(animation, name);
}

void LoadingLayer::buildSixFrameAnimation(const char* name, const char* prefix, float delay,
                                          uint32_t loops) {
  // The strings must outlive the call below, which receives only pointers into them. The files are
  // numbered from 1, so the prefix "hit_" gives "hit_1.png" to "hit_6.png".
  std::string names[6];
  for (int i = 0; i < 6; ++i) names[i] = prefix + std::to_string(i + 1) + ".png";
  buildAnimation(name,
                 {names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str(),
                  names[4].c_str(), names[5].c_str()},
                 delay, loops);
}

void LoadingLayer::preloadEffects(std::initializer_list<const char*> files) {
  engine::Audio* audio = engine::Audio::getInstance();
  engine::FileUtils* fileUtils = engine::FileUtils::getInstance();
  // The path is resolved for each file separately, so one missing sound does not keep the rest
  // from being preloaded.
  for (const char* file : files) audio->preloadEffect(preloadPath(*fileUtils, file));
}

void LoadingLayer::writeDefaultBestScores() {
  engine::Settings* settings = engine::Settings::getInstance();
  // A non-zero top score means that the table has been filled before, and the whole step is
  // skipped. On a first start the key is absent and reads as 0, so all five places are written.
  if (settings->getIntegerForKey("BestScore1") != 0) return;
  static constexpr struct {
    const char* scoreKey;
    int score;
    const char* nameKey;
    const char* name;
  } kDefaults[] = {
      {"BestScore1", 500, "BestScoreName1", "AAA"}, {"BestScore2", 400, "BestScoreName2", "BBB"},
      {"BestScore3", 300, "BestScoreName3", "CCC"}, {"BestScore4", 200, "BestScoreName4", "DDD"},
      {"BestScore5", 100, "BestScoreName5", "EEE"},
  };
  for (const auto& entry : kDefaults) {
    // Raised, not set: a best that reads as missing because it is out of
    // range is still the player's, and a default never lowers it.
    settings->raiseIntegerForKey(entry.scoreKey, entry.score);
    settings->setStringForKey(entry.nameKey, entry.name);
  }
  // One flush after the loop covers all ten entries.
  settings->flush();
}
