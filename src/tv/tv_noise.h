#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/core/size.h"
#include "engine/core/vec2.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

// Television static over the whole visible screen, with a large green "3"
// near the top-right corner. One tile, "noise.png", is repeated in a grid
// 1.5 times the screen in each direction; on every second frame the whole
// grid jumps to a new random whole-point offset, so one fixed picture
// flickers like snow.
//
// The game keeps one over a run for the malfunction and shows, starts, hides
// and stops it itself: setRunning never touches visibility. The noise
// transition draws the same static through the static helpers below.
class TVNoise : public engine::Layer {
 public:
  static constexpr int32_t kFrameInterval = 2;  // frames between two jumps

  static engine::Ptr<TVNoise> create();  // null when the set-up fails
  // A scene whose only child is a new static layer.
  static engine::Ptr<engine::Scene> scene();

  bool init() override;
  // Builds the grid and the label; the static runs.
  void createGameScreen();
  // The jitter: one jump every second frame while running; dt is not used.
  void update(float dt) override;

  virtual bool getRunning() const { return running; }
  // Only stores the flag: the static freezes where it stands, the frame
  // counter keeps its value, the visibility stays as it is.
  virtual void setRunning(bool value) { running = value; }

  engine::Sprite* getNoise() const { return noise; }
  engine::Label* getNumberLabel() const { return numberLabel; }
  int32_t getOffsetX() const { return offsetX; }
  int32_t getOffsetY() const { return offsetY; }
  int32_t getFrameInterval() const { return frameInterval; }
  int32_t getFrameCounter() const { return frameCounter; }

  // --- The static's parts, shared with the noise transition.

  // `origin` is the visible origin: its y is 0 up to 16:9, the band cropped
  // below on a wider frame.
  // Adds to `parent` the first tile, anchored at its lower-left corner at
  // origin - (W/4, H/4), with the rest of a grid covering 1.5 W x 1.5 H as
  // its own children; returns the first tile (a child of `parent`).
  static engine::Sprite* addStaticGrid(engine::Node* parent, const engine::Size& visibleSize,
                                       engine::Vec2 origin);
  // Adds to `parent` the green "3" at the top right; returns it.
  static engine::Label* addNumberLabel(engine::Node* parent, const engine::Size& visibleSize,
                                       engine::Vec2 origin);
  // One frame of the jitter. Counts the frame; on every kFrameInterval-th
  // draws two lrand48 values, x first, and moves `noise` to the new offset.
  static void stepJitter(engine::Sprite* noise, const engine::Size& visibleSize,
                         engine::Vec2 origin, int32_t frameInterval, int32_t& frameCounter,
                         int32_t& offsetX, int32_t& offsetY);

 protected:
  TVNoise() = default;

 private:
  engine::Size visibleSize;                // W x H, points, taken at set-up
  engine::Vec2 origin;                     // the visible origin, taken at set-up
  engine::Sprite* noise = nullptr;         // first tile, parent of the others; child of the layer
  int32_t offsetX = 0;                     // last jitter, whole points, in [0, W/4)
  int32_t offsetY = 0;                     // last jitter, whole points, in [0, H/4)
  int32_t frameInterval = kFrameInterval;  // frames between two jumps
  int32_t frameCounter = 0;                // frames since the last jump, 0 or 1
  engine::Label* numberLabel = nullptr;    // the "3"; child of the layer
  bool running = false;                    // whether the static jumps
};
