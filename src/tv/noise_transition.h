#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/core/size.h"
#include "engine/core/vec2.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// A burst of television static inside the television frame between two
// scenes. It starts "Sounds/tvlayer.wav" when it is made; once its per-frame
// step has counted more than `duration` seconds it stops every sound effect
// (not the music) and replaces the running scene, through a 0.2 s fade, with
// a new scene: the main menu for target 0, the game for target 1, none for
// any other value. The switch happens once; the static keeps jumping during
// the fade out.
class NoiseTransition : public engine::Layer {
 public:
  static constexpr int32_t kTargetMainMenu = 0;
  static constexpr int32_t kTargetGame = 1;
  static constexpr float kFadeSeconds = 0.2f;  // into the next scene

  // A new transition set up with the two values; null when the set-up fails.
  static engine::Ptr<NoiseTransition> create(float duration, int32_t target);
  // A scene whose only child is a new transition. Callers show it through a
  // 0.2 s fade.
  static engine::Ptr<engine::Scene> scene(float duration, int32_t target);

  // The set-up: duration in seconds of static before the switch; target as
  // above.
  virtual bool init(float duration, int32_t target);
  // The static, the "3" and the frame on top; not switched yet.
  void createGameScreen();
  // The jitter, then the count towards the switch.
  void update(float dt) override;

  int32_t getTarget() const { return target; }
  float getDuration() const { return duration; }
  float getElapsed() const { return elapsed; }
  bool getFinished() const { return finished; }
  engine::Sprite* getNoise() const { return noise; }
  engine::Label* getNumberLabel() const { return numberLabel; }
  int32_t getOffsetX() const { return offsetX; }
  int32_t getOffsetY() const { return offsetY; }
  int32_t getFrameCounter() const { return frameCounter; }

 protected:
  NoiseTransition() = default;

 private:
  using engine::Layer::init;  // the argument-less set-up is not used

  // Replaces the running scene with a new scene of `target`, if it names one.
  void switchToTarget();

  int32_t target = -1;                   // 0 main menu, 1 game, else none
  float duration = 0.0f;                 // seconds of static before the switch
  engine::Size visibleSize;              // W x H, points, taken at set-up
  engine::Vec2 origin;                   // the visible origin, taken at set-up
  engine::Sprite* noise = nullptr;       // first tile, parent of the others
  int32_t offsetX = 0;                   // last jitter, whole points
  int32_t offsetY = 0;                   // last jitter, whole points
  int32_t frameInterval = 2;             // frames between two jumps
  int32_t frameCounter = 0;              // frames since the last jump
  float elapsed = 0.0f;                  // seconds of static counted so far
  engine::Label* numberLabel = nullptr;  // the "3"; child of the layer
  bool finished = false;                 // the switch has been made
};
