#pragma once

#include <cstdint>
#include <initializer_list>

#include "engine/core/ref.h"
#include "engine/core/size.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace engine {
class Label;
}

// The first screen: a blinking green "LOADING..." inside the television
// frame while the engine's caches fill in 21 small stages, one every 10
// frames (the sprite sheet, the eleven named animations, the noise picture,
// the music and the sound effects), then the default best-score table on a
// fresh install, and last a 0.5 s fade to the next screen.
class LoadingLayer : public engine::Layer {
 public:
  static constexpr int32_t kFramesPerStage = 10;
  static constexpr int32_t kLastStage = 21;

  static engine::Ptr<LoadingLayer> create();  // null when the set-up fails
  // A scene whose only child is a new loading layer.
  static engine::Ptr<engine::Scene> scene();
  // The scene the last stage fades to: a new main menu, or the game or the
  // tutorial when the host asked to start there.
  static engine::Ptr<engine::Scene> nextScene();

  bool init() override;
  // The black background, the label and the television frame.
  void createGameScreen();
  // The label shown and blinking for good; no stage run yet.
  void resetGame();
  // Counts frames; every 10th runs the next stage at once.
  void update(float dt) override;

  int32_t getStage() const { return stage; }
  int32_t getTickCounter() const { return tickCounter; }
  engine::Label* getLoadingLabel() const { return loadingLabel; }

 protected:
  LoadingLayer() = default;

 private:
  void runStage(int32_t stageNumber);
  // A new animation of the named frames, stored in the animation cache.
  void buildAnimation(const char* name, std::initializer_list<const char*> frames, float delay,
                      uint32_t loops);
  // The same, of six frames "<prefix>1.png" to "<prefix>6.png".
  void buildSixFrameAnimation(const char* name, const char* prefix, float delay, uint32_t loops);
  static void preloadEffects(std::initializer_list<const char*> files);
  // Writes the five default best scores, when "BestScore1" reads 0.
  static void writeDefaultBestScores();

  engine::Label* loadingLabel = nullptr;  // child of the layer
  engine::Size visibleSize;               // W x H, points, taken at set-up
  float originX = 0.0f;                   // x of the visible origin
  float originY = 0.0f;                   // y of the visible origin: 0 up to 16:9
  int32_t tickCounter = 0;                // frames since the last stage
  int32_t stage = 0;                      // last stage run; 0 before the first
  float powerUpAnimationTime = 0.0f;      // seconds of one power-up cycle (0.6)
};
