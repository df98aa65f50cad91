#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/backend/sdl/input_tap.h"
#include "engine/backend/sdl/letterbox.h"
#include "engine/core/vec2.h"

namespace engine {

// Turns SDL input events into the engine's touches and accelerometer
// samples, delivered to the Director's event dispatcher.
//
// Each source is its own finger: the left mouse button, the Space key, the
// Up key, the gamepads' face buttons (these three touch the centre of the
// screen) and every touch-screen finger.
// Positions are undone from the letterbox into launch-frame pixels, then
// converted to design points by the GL view. Key repeats are ignored.
//
// Accelerometer samples, only while the device's accelerometer is enabled:
// from SDL's accelerometer sensor when there is one (m/s² to g), and on any
// machine from the shake key S or a gamepad shoulder button. Each press gives
// a whole shake at once (kShakeBurstSamples strong samples, x alternating
// between +1.2 g and -1.2 g: more than the seven the set needs, since the
// first may repeat the sample before it), so a quick tap fixes the set; while
// one is held, each frame (update()) adds one more sample.
class SdlInput {
 public:
  static constexpr int kMouseFinger = 0;
  static constexpr int kSpaceFinger = 1;
  static constexpr int kUpFinger = 2;
  static constexpr int kGamepadFinger = 3;      // any face button of any gamepad
  static constexpr int kFirstScreenFinger = 4;  // then one id per finger slot
  static constexpr int kMaxScreenFingers = 10;
  static constexpr double kShakeG = 1.2;  // x of a shake sample, g
  static constexpr int kShakeBurstSamples = 8;

  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // The launch frame fitted into the window, in window coordinates (those of
  // mouse events), and the window size (touch-screen positions are fractions
  // of it).
  void setLetterbox(const Letterbox& box, const Size& windowSize) {
    box_ = box;
    windowSize_ = windowSize;
  }

  // Handles a touch, key, gamepad-button or sensor event; false for others.
  bool handleEvent(const SDL_Event& event, double now);
  // Once per frame: the shake burst.
  void update(double now);
  // Ends every touch that is down (the window lost the foreground).
  void cancelAll();

  // Sees every delivered input from now on; null stops it. Not owned.
  void setTap(InputTap* tap) { tap_ = tap; }

  // Opens or closes the device accelerometer, when SDL has one.
  void setSensorEnabled(bool enabled);
  bool hasSensor() const { return sensor_ != nullptr; }

 private:
  // Design points of a window position; false when it lies outside the
  // frame (or, with clampToFrame, the nearest point inside it).
  bool toDesign(const Vec2& windowPixel, bool clampToFrame, Vec2& design) const;
  Vec2 screenCentre() const;
  void began(int finger, const Vec2& design);
  void moved(int finger, const Vec2& design);
  void ended(int finger, const Vec2& design);
  void cancelled(int finger, const Vec2& design);
  void dispatchSample(double x, double y, double z, double now);
  void shakeBurst(double now);
  void shakeOnce(double now);
  int fingerSlot(SDL_FingerID id) const;  // -1 when not down

  Letterbox box_;
  Size windowSize_;
  bool mouseDown_ = false;
  bool spaceDown_ = false;
  bool upDown_ = false;
  struct ScreenFinger {
    SDL_FingerID id = 0;
    bool down = false;
    Vec2 last;  // design points
  };
  ScreenFinger fingers_[kMaxScreenFingers];
  Vec2 mouseLast_;
  bool shakeKey_ = false;
  int shakeButtons_ = 0;  // gamepad shoulder buttons held
  int faceButtons_ = 0;   // gamepad face buttons held; the touch is down while > 0
  bool shakePositive_ = true;
  SDL_Sensor* sensor_ = nullptr;  // owned; may be null
  InputTap* tap_ = nullptr;       // not owned; may be null
};

}  // namespace engine
