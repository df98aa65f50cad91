#pragma once

#include "engine/backend/input_feed.h"
#include "engine/backend/letterbox.h"

namespace engine {

// Reads the browser's queued input (web_platform.js) into the engine's
// input feed (InputFeed: the finger ids, the shake and cancelling are the
// same as on the desktop). The left mouse button, Space, Up, the gamepads'
// face buttons and every touch-screen finger or pen touch; the shake key S
// and a gamepad shoulder button shake. Positions come in canvas pixels, the
// window of the letterbox.
//
// The device's motion sensor gives samples already in g, in the screen's
// axes; they count only while the accelerometer is enabled.
class WebInput {
 public:
  // One queued browser event (see web_platform.js).
  enum Kind {
    POINTER_DOWN = 1,
    POINTER_MOVE = 2,
    POINTER_UP = 3,
    POINTER_CANCEL = 4,
    KEY_DOWN = 5,
    KEY_UP = 6,
    MOTION = 7,
    HIDDEN = 8,
    SHOWN = 9,
    GAMEPAD_BUTTON = 10,
  };
  enum Key { SPACE = 1, UP = 2, S = 3, ESCAPE = 4 };
  struct Event {
    double kind, id, x, y, z;
  };

  void setLetterbox(const Letterbox& box) { feed_.setLetterbox(box); }
  void setSensorEnabled(bool enabled) { sensorEnabled_ = enabled; }

  // Handles a pointer, key, gamepad or motion event; false for the others.
  bool handle(const Event& event, double now);
  // Once per frame: the shake burst.
  void update(double now) { feed_.update(now); }
  // Ends every touch that is down (the page went to the background).
  void cancelAll() { feed_.cancelAll(); }

 private:
  void pointer(Kind kind, int64_t pointerId, const Vec2& at, bool mouse);
  void key(int which, bool down, double now);
  void gamepadButton(int button, bool down, double now);

  InputFeed feed_;
  bool sensorEnabled_ = false;
};

}  // namespace engine
