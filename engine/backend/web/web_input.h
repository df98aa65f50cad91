#pragma once

#include "engine/backend/sdl/letterbox.h"
#include "engine/core/size.h"
#include "engine/core/vec2.h"

namespace engine {

// Turns the browser's queued input (web_platform.js) into the engine's
// touches and accelerometer samples, as SdlInput does on the desktop, with
// the same finger ids: the left mouse button, Space, Up and the gamepads'
// face buttons (these three touch the centre of the screen) each are one
// finger, and every touch-screen finger or pen is its own. Positions come in
// canvas pixels, are undone from the letterbox into launch-frame pixels and
// converted to design points by the GL view.
//
// Accelerometer samples, only while the accelerometer is enabled: the
// device's motion sensor (already in g, in the screen's axes), and on any
// machine the shake key S or a gamepad shoulder button, as on the desktop:
// each press gives a whole shake at once (kShakeBurstSamples strong samples,
// x alternating between +1.2 g and -1.2 g), and while it is held each frame
// gives one more.
class WebInput {
 public:
  static constexpr int kMouseFinger = 0;
  static constexpr int kSpaceFinger = 1;
  static constexpr int kUpFinger = 2;
  static constexpr int kGamepadFinger = 3;
  static constexpr int kFirstScreenFinger = 4;
  static constexpr int kMaxScreenFingers = 10;
  static constexpr double kShakeG = 1.2;
  static constexpr int kShakeBurstSamples = 8;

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

  void setLetterbox(const Letterbox& box) { box_ = box; }
  void setSensorEnabled(bool enabled) { sensorEnabled_ = enabled; }

  // Handles a pointer, key, gamepad or motion event; false for the others.
  bool handle(const Event& event, double now);
  // Once per frame: the shake burst.
  void update(double now);
  // Ends every touch that is down (the page went to the background).
  void cancelAll();

 private:
  bool toDesign(const Vec2& canvasPixel, bool clampToFrame, Vec2& design) const;
  Vec2 screenCentre() const;
  void pointer(Kind kind, int pointerId, const Vec2& at, bool mouse);
  void key(int key, bool down, double now);
  void gamepadButton(int button, bool down, double now);
  void shakeBurst(double now);
  void shakeOnce(double now);
  void began(int finger, const Vec2& design);
  void moved(int finger, const Vec2& design);
  void ended(int finger, const Vec2& design);
  void cancelled(int finger, const Vec2& design);
  void dispatchSample(double x, double y, double z, double now);
  int fingerSlot(int pointerId) const;

  Letterbox box_;
  bool sensorEnabled_ = false;
  bool mouseDown_ = false;
  Vec2 mouseLast_;
  bool spaceDown_ = false;
  bool upDown_ = false;
  struct ScreenFinger {
    int pointerId = 0;
    bool down = false;
    Vec2 last;  // design points
  };
  ScreenFinger fingers_[kMaxScreenFingers];
  bool shakeKey_ = false;
  int shakeButtons_ = 0;
  int faceButtons_ = 0;
  bool shakePositive_ = true;
};

}  // namespace engine
