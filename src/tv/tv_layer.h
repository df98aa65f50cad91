#pragma once

#include "engine/core/ref.h"
#include "engine/core/size.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

// The rounded border of an old television screen, drawn over the screen
// beneath it. One image, "tv_oct.png", an eighth of the border, is placed
// eight times with mirroring and quarter turns: each corner of the visible
// area gets two pieces that mirror each other across the corner's diagonal.
// The pieces keep the image's size; only their corners follow the screen.
class TVLayer : public engine::Layer {
 public:
  static engine::Ptr<TVLayer> create();  // null when the set-up fails
  // A scene whose only child is a new frame.
  static engine::Ptr<engine::Scene> scene();

  bool init() override;
  // Adds the eight pieces.
  void createGameScreen();

 protected:
  TVLayer() = default;

 private:
  engine::Size visibleSize;  // W x H, points, taken at set-up
  float originX = 0.0f;      // x of the visible origin
  float originY = 0.0f;      // y of the visible origin: 0 up to 16:9
};
