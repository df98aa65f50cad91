#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/scene/scene.h"

class GameLayer;

// Which scene follows which. A screen asks here for the scene it leads to,
// so the screens (menus, the television static, the game) never include one
// another's headers; only this file knows them all. Every call builds a new
// scene: no scene is reused.
class SceneRouter {
 public:
  static engine::Ptr<engine::Scene> mainMenu();
  static engine::Ptr<engine::Scene> tutorial();
  static engine::Ptr<engine::Scene> game();
  // `seconds` of television static, then the game or the main menu.
  static engine::Ptr<engine::Scene> staticToGame(float seconds);
  static engine::Ptr<engine::Scene> staticToMainMenu(float seconds);
  // The scene a burst of static with this target leads to; null for a
  // target that names no scene.
  static engine::Ptr<engine::Scene> afterStatic(int32_t target);

  // The game layer of the running scene; null while any other scene runs
  // (a fade into the game included). Not owning.
  static GameLayer* runningGameLayer();
};
