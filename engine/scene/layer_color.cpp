/*
 * Fills its content rectangle with one untextured quad. The colour is split on the way in, its
 * alpha becoming the node's opacity, and draw() joins the two again, so later colour or opacity
 * changes show in the next frame.
 */
#include "engine/scene/layer_color.h"

#include "engine/runtime/director.h"
#include "engine/scene/quad_builder.h"

namespace engine {

Ptr<LayerColor> LayerColor::create(const Color4B& color) {
  const Size win = Director::getInstance()->getWinSize();
  return create(color, win.width, win.height);
}

Ptr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
  Ptr<LayerColor> layer(new LayerColor());
  return layer->initWithColor(color, width, height) ? layer : nullptr;
}

LayerColor::LayerColor() = default;

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  if (!Layer::init()) return false;
  setColor(color.rgb());
  setOpacity(color.a);
  // Replaces the full-screen size that the Layer constructor set.
  setContentSize(Size(width, height));
  return true;
}

void LayerColor::draw(DrawList& list, const AffineTransform& nodeToWorld) {
  DrawQuad quad;
  QuadBuilder::setPositions(quad, Rect(Vec2(), contentSize_), nodeToWorld);
  QuadBuilder::setUprightUvs(quad, 0, 1, 0, 1);
  QuadBuilder::setColor(quad, Color4B(color_, opacity_));
  list.add(quad);
}

}  // namespace engine
