/*
 * Hands each request for a next screen to that screen's own scene factory; static carries only a
 * target number, which afterStatic() turns back into a scene.
 */
#include "app/scene_router.h"

#include "engine/runtime/director.h"
#include "game/game_layer.h"
#include "menus/main_menu_layer.h"
#include "menus/tutorial_layer_a1.h"
#include "tv/noise_transition.h"

engine::Ptr<engine::Scene> SceneRouter::mainMenu() {
  return MainMenuLayer::scene();
}

engine::Ptr<engine::Scene> SceneRouter::tutorial() {
  return TutorialLayerA1::scene();
}

engine::Ptr<engine::Scene> SceneRouter::game() {
  return GameLayer::scene();
}

engine::Ptr<engine::Scene> SceneRouter::staticToGame(float seconds) {
  return NoiseTransition::scene(seconds, NoiseTransition::kTargetGame);
}

engine::Ptr<engine::Scene> SceneRouter::staticToMainMenu(float seconds) {
  return NoiseTransition::scene(seconds, NoiseTransition::kTargetMainMenu);
}

// A new target constant needs its own branch here, or it ends in null.
engine::Ptr<engine::Scene> SceneRouter::afterStatic(int32_t target) {
  if (target == NoiseTransition::kTargetMainMenu) return mainMenu();
  if (target == NoiseTransition::kTargetGame) return game();
  return nullptr;
}

GameLayer* SceneRouter::runningGameLayer() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  // Scene and layer are both found by the same tag, so both must carry it; the cast also gives
  // null for a missing child or one of another type.
  if (scene == nullptr || scene->getTag() != GameLayer::kTag) return nullptr;
  return dynamic_cast<GameLayer*>(scene->getChildByTag(GameLayer::kTag));
}
