#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/runtime/acceleration.h"
#include "engine/scene/layer.h"

namespace engine {
class Label;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

// The engine sample's one screen: a gradient sky, sprites that move, turn,
// mirror, tint, fade and glow, a batch of sprites, overlapping squares in
// z-order, a particle fountain, bitmap-font labels, a menu whose FADE button
// replaces the scene through a fade transition, and a read-out of the touches
// and accelerometer samples it receives (a tap moves the marker there; S
// shakes).
//
// It draws with its own small assets (drawn at build time by tools/assetgen's
// small_images, beside examples/sample/assets's fountain) and, when the
// generated game assets are on the search path, adds their font and a row of
// sprite-sheet frames.
class SampleLayer : public engine::Layer {
 public:
  static engine::Ptr<SampleLayer> create();  // null when the set-up fails
  // A new scene holding a new sample layer.
  static engine::Ptr<engine::Scene> scene();

  bool init() override;
  void onEnter() override;
  void onExit() override;

  // What the read-out shows; tests look at it.
  int getTouchCount() const { return touches_; }
  int getShakeCount() const { return shakes_; }

 protected:
  SampleLayer() = default;

 private:
  void buildSprites();
  void buildSheetRow();
  void buildOverlaps();
  void buildMenu();
  void buildInput();
  engine::Ptr<engine::Label> makeLabel(const std::string& text, float scale);
  engine::Ptr<engine::Sprite> makeCrate(float x, float y, const std::string& caption);
  bool onTouchBegan(engine::Touch* touch);
  void onTouchEnded(engine::Touch* touch);
  void onAcceleration(const engine::Acceleration& sample);
  void refreshReadout();
  void playClick();

  float width_ = 0;    // visible width, points
  float height_ = 0;   // visible height, points
  float originX_ = 0;  // visible origin x, points
  float originY_ = 0;
  float unit_ = 1;  // points per sample-art pixel: design height / 384
  std::string fontFile_;
  float fontScale_ = 1;               // the generated font is drawn at its size, ours scaled up
  engine::Label* readout_ = nullptr;  // a child; not owning
  engine::Sprite* marker_ = nullptr;  // a child; not owning
  int touches_ = 0;
  int shakes_ = 0;
  engine::Acceleration lastSample_;
  bool haveSample_ = false;
  engine::Vec2 lastTouch_;
};
