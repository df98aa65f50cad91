#pragma once

#include "engine/scene/layer_color.h"

namespace engine {

// A layer shaded from its start colour at the top to its end colour at the
// bottom. Its colour (what setColor and a tint change) is the start colour;
// its opacity is the start opacity.
class LayerGradient : public LayerColor {
 public:
  static Ptr<LayerGradient> create(const Color4B& start, const Color4B& end);

  void setStartColor(const Color3B& color) { setColor(color); }
  const Color3B& getStartColor() const { return getColor(); }
  void setEndColor(const Color3B& color) { endColor_ = color; }
  const Color3B& getEndColor() const { return endColor_; }
  void setStartOpacity(uint8_t opacity) { setOpacity(opacity); }
  void setEndOpacity(uint8_t opacity) { endOpacity_ = opacity; }
  uint8_t getEndOpacity() const { return endOpacity_; }

  void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

 protected:
  LayerGradient();

 private:
  Color3B endColor_;
  uint8_t endOpacity_ = 255;
};

}  // namespace engine
