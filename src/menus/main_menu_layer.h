#pragma once

#include <array>
#include <cstdint>

#include "engine/core/ref.h"
#include "engine/core/size.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace engine {
class Action;
class LayerGradient;
class Menu;
class Ref;
class Sprite;
}  // namespace engine

// The title screen: a sky gradient and the picture "MainMenu.png" inside the
// television frame, with play, tutorial and exit buttons and a credits button
// that slides the credits picture in from the right and, on the next press,
// out again. The sky's top and the picture change colour in a four-step
// cycle: the first change a little over 5 s after set-up, then one every
// 10 s (3 s of change, 7 s at rest).
class MainMenuLayer : public engine::Layer {
 public:
  // The main-menu scene and its layer both carry this tag.
  static constexpr int kTag = 2;
  static constexpr float kTintSeconds = 3.0f;   // one colour change
  static constexpr float kSlideSeconds = 0.5f;  // one credits slide
  static constexpr float kGameFadeSeconds = 0.2f;
  static constexpr float kTutorialFadeSeconds = 0.5f;
  static constexpr float kStaticSeconds = 1.0f;  // of the noise transition into a run

  static engine::Ptr<MainMenuLayer> create();  // null when the set-up fails
  // A scene tagged 2 holding a new main-menu layer, also tagged 2.
  static engine::Ptr<engine::Scene> scene();
  ~MainMenuLayer() override;

  bool init() override;
  // Builds the screen; the colour cycle at its start.
  void createGameScreen();
  // Starts the menu music, unless some music is already playing.
  void resetGame();
  // The colour cycle.
  void update(float dt) override;

  // Button actions; each plays the button sound first.
  void transitionToGame(engine::Ref* sender);
  void transitionToTutorial(engine::Ref* sender);
  void transitionToExit(engine::Ref* sender);
  void transitionToCredits(engine::Ref* sender);
  // The end of a credits slide.
  void creditsMoveFinished(engine::Ref* sender);

  // Back from the background: the menu music again if none is playing, as
  // at set-up (going to the background stops it).
  void resumeFromBackground();

  int32_t getTintPeriod() const { return tintPeriod; }
  float getTintTimer() const { return tintTimer; }
  int32_t getTintPhase() const { return tintPhase; }
  bool getCreditsShown() const { return creditsShown; }
  engine::LayerGradient* getSkyGradient() const { return skyGradient; }
  engine::Sprite* getMenuPicture() const { return menuPicture; }
  engine::Menu* getButtonMenu() const { return buttonMenu; }
  engine::Menu* getCreditsMenu() const { return creditsMenu; }
  engine::Sprite* getCreditsPicture() const { return creditsPicture; }

 protected:
  MainMenuLayer() = default;

 private:
  static void playButtonSound();
  // Makes the colour cycle's eight tints once, so that a change allocates
  // nothing in the per-frame step.
  void buildTints();

  int32_t tintPeriod = 5;                        // seconds until the next change: 5, then 10
  float tintTimer = 0.0f;                        // seconds since set-up or the last change
  int32_t tintPhase = 0;                         // the colour pair that comes next, 0 to 3
  engine::LayerGradient* skyGradient = nullptr;  // child of the layer
  engine::Sprite* menuPicture = nullptr;         // child of the layer
  engine::Menu* buttonMenu = nullptr;            // play, tutorial, exit; child of the layer
  engine::Menu* creditsMenu = nullptr;           // the credits button alone; child of the layer
  engine::Size visibleSize;                      // W x H, points, taken at set-up
  float originX = 0.0f;                          // x of the visible origin
  float originY = 0.0f;                          // y of the visible origin: 0 up to 16:9
  engine::Sprite* creditsPicture = nullptr;      // child of the layer
  bool creditsShown = false;                     // the credits picture is in view

  // The tints of each phase, retained for the layer's life.
  std::array<engine::Ptr<engine::Action>, 4> skyTints;
  std::array<engine::Ptr<engine::Action>, 4> pictureTints;
};
