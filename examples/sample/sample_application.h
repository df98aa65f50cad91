#pragma once

#include "engine/runtime/application.h"

// The application object of the engine sample (and of the desktop host until
// the game's own start-up is linked in): picks the design resolution and the
// asset folder from the frame height as the game does, then shows a short
// black title card that fades into the sample scene.
class SampleApplication : public engine::Application {
 public:
  SampleApplication() = default;

  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
