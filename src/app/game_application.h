#pragma once

#include "engine/core/size.h"
#include "engine/runtime/application.h"

// The game's application object. The native entry point makes the one
// instance; the engine keeps it for the life of the process and calls it
// before the drawing surface is made, at launch, and when the app goes to the
// background or comes back.
//
// At launch it picks the asset folder and the design resolution from the
// frame height, publishes "ScreenHeightFactor" in the settings store, sets
// the volumes and the frame interval and runs the loading scene.
class GameApplication : private engine::Application {
 public:
  // One row of the resolution table, picked by the frame height in pixels.
  struct Resolution {
    const char* folder;        // the asset folder searched
    engine::Size designSize;   // points
    float resourceHeight;      // pixels of the row's art; / design height = content scale
    float screenHeightFactor;  // design height / 1536
  };

  // Which scene the loading screen opens when it is done.
  enum class FirstScene { DEFAULT, GAME, MENU, TUTORIAL };

  GameApplication();
  ~GameApplication() override;

  // The first row whose condition the frame height meets: above 768 pixels
  // "ipadhd", above 384 "ipad", otherwise "iphone". Comparisons are strict.
  static const Resolution& resolutionForFrameHeight(float frameHeight);

  // Lets the host (its --scene option) or a test choose where the loading
  // screen leads; DEFAULT is the game's own choice. Set before launch.
  static void setFirstSceneOverride(FirstScene scene);
  static FirstScene getFirstSceneOverride();

  // Asks for 8-bit red, green, blue and alpha, a 24-bit depth and an 8-bit
  // stencil buffer.
  void initGLContextAttrs() override;
  // Adapts to the screen and runs the loading scene; returns true.
  bool applicationDidFinishLaunching() override;
  // Silences the sound, pauses a run in play, stops the frame loop.
  void applicationDidEnterBackground() override;
  // Restarts the frame loop; a paused run stays paused, and a menu or
  // tutorial screen starts its music again if none is playing.
  void applicationWillEnterForeground() override;

  // The engine's launch and run calls, for the host.
  using engine::Application::enterBackground;
  using engine::Application::enterForeground;
  using engine::Application::launch;
  using engine::Application::run;
};
