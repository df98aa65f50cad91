#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/backend/input_feed.h"
#include "engine/backend/input_tap.h"
#include "engine/backend/letterbox.h"
#include "engine/core/size.h"

namespace engine {

// Reads SDL's input events into the engine's input feed (InputFeed: the
// finger ids, the shake and cancelling are the same on every backend).
//
// The left mouse button, Space, Up, the gamepads' face buttons and every
// touch-screen finger touch; the shake key S and a gamepad shoulder button
// shake. Touch-screen positions come as fractions of the window and are
// turned into window pixels first. Key repeats are ignored.
//
// SDL's accelerometer sensor, when there is one, gives samples in m/s²,
// turned into g.
class SdlInput {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // The launch frame fitted into the window, in window coordinates (those of
  // mouse events), and the window size (touch-screen positions are fractions
  // of it).
  void setLetterbox(const Letterbox& box, const Size& windowSize) {
    feed_.setLetterbox(box);
    windowSize_ = windowSize;
  }

  // Handles a touch, key, gamepad-button or sensor event; false for others.
  bool handleEvent(const SDL_Event& event, double now);
  // Once per frame: the shake burst.
  void update(double now) { feed_.update(now); }
  // Ends every touch that is down (the window lost the foreground).
  void cancelAll() { feed_.cancelAll(); }

  // Sees every delivered input from now on; null stops it. Not owned.
  void setTap(InputTap* tap) { feed_.setTap(tap); }

  // Opens or closes the device accelerometer, when SDL has one.
  void setSensorEnabled(bool enabled);
  bool hasSensor() const { return sensor_ != nullptr; }

 private:
  void fingerEvent(const SDL_TouchFingerEvent& finger, uint32_t type);
  bool keyEvent(const SDL_KeyboardEvent& key, double now);
  void controllerButton(uint8_t button, bool down, double now);

  InputFeed feed_;
  Size windowSize_;
  SDL_Sensor* sensor_ = nullptr;  // owned; may be null
};

}  // namespace engine
