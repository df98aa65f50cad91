/*
 * Sizes a new scene once, at construction, from the director's current window size.
 */
#include "engine/scene/scene.h"

#include "engine/runtime/director.h"

namespace engine {

Ptr<Scene> Scene::create() {
  return Ptr<Scene>(new Scene());
}

Scene::Scene() {
  ignoreAnchor_ = true;
  setContentSize(Director::getInstance()->getWinSize());
}

}  // namespace engine
