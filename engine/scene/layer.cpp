#include "engine/scene/layer.h"

#include "engine/runtime/director.h"

namespace engine {

Ptr<Layer> Layer::create() {
  Ptr<Layer> layer(new Layer());
  return layer->init() ? layer : nullptr;
}

// The size is set here rather than in init() so that a derived layer whose
// init() forgets the base still covers the screen.
Layer::Layer() {
  ignoreAnchor_ = true;
  setContentSize(Director::getInstance()->getWinSize());
}

bool Layer::init() {
  return true;
}

}  // namespace engine
