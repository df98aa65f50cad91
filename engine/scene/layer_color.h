#pragma once

#include "engine/scene/layer.h"

namespace engine {

// A layer filled with one colour and opacity.
class LayerColor : public Layer {
 public:
  // Full design size.
  static Ptr<LayerColor> create(const Color4B& color);
  static Ptr<LayerColor> create(const Color4B& color, float width, float height);

  bool initWithColor(const Color4B& color, float width, float height);
  void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

 protected:
  LayerColor();
};

}  // namespace engine
