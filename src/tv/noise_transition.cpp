#include "tv/noise_transition.h"

#include "app/scene_router.h"
#include "engine/runtime/director.h"
#include "engine/runtime/transition_fade.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio.h"
#include "tv/tv_layer.h"
#include "tv/tv_noise.h"

engine::Ptr<NoiseTransition> NoiseTransition::create(float duration, int32_t target) {
  engine::Ptr<NoiseTransition> layer(new NoiseTransition());
  if (!layer->init(duration, target)) return nullptr;
  return layer;
}

engine::Ptr<engine::Scene> NoiseTransition::scene(float duration, int32_t target) {
  engine::Ptr<engine::Scene> scene = engine::Scene::create();
  engine::Ptr<NoiseTransition> layer = create(duration, target);
  if (layer) scene->addChild(layer);
  return scene;
}

bool NoiseTransition::init(float durationSeconds, int32_t targetScene) {
  if (!engine::Layer::init()) return false;
  engine::Director* director = engine::Director::getInstance();
  visibleSize = director->getVisibleSize();
  origin = director->getVisibleOrigin();
  target = targetScene;
  duration = durationSeconds;
  // The burst starts as soon as the transition is made, before the fade into
  // it has shown anything.
  engine::Audio::getInstance()->playEffect("Sounds/tvlayer.wav", false, 1.0f, 0.0f, 1.0f);
  createGameScreen();
  scheduleUpdate();
  return true;
}

void NoiseTransition::createGameScreen() {
  elapsed = 0.0f;
  noise = TVNoise::addStaticGrid(this, visibleSize, origin);
  frameInterval = TVNoise::kFrameInterval;
  frameCounter = 0;
  numberLabel = TVNoise::addNumberLabel(this, visibleSize, origin);
  engine::Ptr<TVLayer> frame = TVLayer::create();
  if (frame) addChild(frame);  // last: the frame draws above the static
  finished = false;
}

void NoiseTransition::update(float dt) {
  // The static keeps jumping after the switch, while the fade out runs.
  TVNoise::stepJitter(noise, visibleSize, origin, frameInterval, frameCounter, offsetX, offsetY);
  if (finished) return;
  elapsed += dt;
  if (!(elapsed > duration)) return;
  finished = true;
  // Cuts the burst short if it still sounds; the music is left alone.
  engine::Audio::getInstance()->stopAllEffects();
  switchToTarget();
}

void NoiseTransition::switchToTarget() {
  engine::Ptr<engine::Scene> next = SceneRouter::afterStatic(target);
  // Any other target leaves the static on screen for good.
  if (!next) return;
  engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, next));
}
