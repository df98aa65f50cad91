/*
 * Draws one untextured quad whose upper and lower corners differ in colour. The start colour lives
 * in the node's own colour and opacity, the end colour in separate fields, so setColor() and
 * setOpacity() leave the bottom edge unchanged.
 */
#include "engine/scene/layer_gradient.h"

#include "engine/runtime/director.h"
#include "engine/scene/quad_builder.h"

namespace engine {

Ptr<LayerGradient> LayerGradient::create(const Color4B& start, const Color4B& end) {
  Ptr<LayerGradient> layer(new LayerGradient());
  const Size win = Director::getInstance()->getWinSize();
  if (!layer->initWithColor(start, win.width, win.height)) return nullptr;
  layer->setEndColor(end.rgb());
  layer->setEndOpacity(end.a);
  return layer;
}

LayerGradient::LayerGradient() = default;

void LayerGradient::draw(DrawList& list, const AffineTransform& nodeToWorld) {
  DrawQuad quad;
  QuadBuilder::setPositions(quad, Rect(Vec2(), contentSize_), nodeToWorld);
  QuadBuilder::setUprightUvs(quad, 0, 1, 0, 1);
  const Color4B top(color_, opacity_);
  const Color4B bottom(endColor_, endOpacity_);
  // Corners run bottom-left, bottom-right, top-left, top-right, so the first two take the end
  // colour.
  quad.corners[0].color = bottom;
  quad.corners[1].color = bottom;
  quad.corners[2].color = top;
  quad.corners[3].color = top;
  list.add(quad);
}

}  // namespace engine
