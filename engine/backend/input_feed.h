#pragma once

#include <cstdint>

#include "engine/backend/input_tap.h"
#include "engine/backend/letterbox.h"
#include "engine/core/vec2.h"

namespace engine {

// What every backend's input comes to once its own events are read: the
// engine's touches and accelerometer samples, delivered to the Director's
// event dispatcher (and to the tap, when one listens). A backend turns its
// platform's events into these calls; the finger ids, the shake and what
// leaving the foreground does are the same on every platform.
//
// Each source is its own finger: the mouse's main button, the Space key,
// the Up key, the gamepads' face buttons (these three touch the centre of
// the screen) and every touch-screen finger or pen, which takes the first
// free slot after them. Positions come in window pixels (y down), are undone
// from the letterbox into launch-frame pixels, then converted to design
// points by the GL view. Key repeats are the backend's to drop.
//
// The shake key and the gamepads' shoulder buttons stand for shaking the
// device: each press gives a whole shake at once (kShakeBurstSamples strong
// samples, x alternating between +kShakeG and -kShakeG: more than the seven
// the television needs, since the first may repeat the sample before it),
// so a quick tap fixes the set; while one is held, each frame (update())
// adds one more sample. Samples reach the game only while the device's
// accelerometer is enabled.
class InputFeed {
 public:
  static constexpr int kMouseFinger = 0;
  static constexpr int kSpaceFinger = 1;
  static constexpr int kUpFinger = 2;
  static constexpr int kGamepadFinger = 3;      // any face button of any gamepad
  static constexpr int kFirstScreenFinger = 4;  // then one id per finger slot
  static constexpr int kMaxScreenFingers = 10;
  static constexpr double kShakeG = 1.2;  // x of a shake sample, g
  static constexpr int kShakeBurstSamples = 8;

  // The keys that stand for a finger.
  enum class Key { SPACE, UP };

  // The launch frame fitted into the window, in window pixels.
  void setLetterbox(const Letterbox& box) { box_ = box; }
  // Sees every delivered input from now on; null stops it. Not owned.
  void setTap(InputTap* tap) { tap_ = tap; }

  // The mouse's main button. A press outside the frame touches nothing; a
  // move or release beyond it lands on its nearest edge.
  void mouseDown(const Vec2& windowPixel);
  void mouseMoved(const Vec2& windowPixel);
  void mouseUp(const Vec2& windowPixel);
  void mouseCancelled(const Vec2& windowPixel);

  // A touch-screen finger or pen, by the platform's id for it (unique while
  // it is down, and free for reuse after). Beyond kMaxScreenFingers at once
  // the extra ones touch nothing.
  void fingerDown(int64_t platformId, const Vec2& windowPixel);
  void fingerMoved(int64_t platformId, const Vec2& windowPixel);
  void fingerUp(int64_t platformId, const Vec2& windowPixel);
  void fingerCancelled(int64_t platformId, const Vec2& windowPixel);

  void key(Key which, bool down);
  // Several face buttons held at once are one finger: down with the first,
  // up with the last.
  void faceButton(bool down);
  void shakeKey(bool down, double now);
  void shakeButton(bool down, double now);
  // A sample of the device's own sensor, in g, in the screen's axes.
  void sensorSample(double x, double y, double z, double now);

  // Once per frame: a held shake key or button shakes on.
  void update(double now);
  // Ends every touch that is down and every shake that is held (the
  // application left the foreground); the releases that follow touch nothing.
  void cancelAll();

 private:
  using Phase = InputTap::Phase;

  // Design points of a window position; false when it lies outside the
  // frame (or, with clampToFrame, the nearest point inside it).
  bool toDesign(const Vec2& windowPixel, bool clampToFrame, Vec2& design) const;
  Vec2 screenCentre() const;
  void liftMouse(const Vec2& windowPixel, Phase how);  // how: ENDED or CANCELLED
  void liftFinger(int64_t platformId, const Vec2& windowPixel, Phase how);
  int fingerSlot(int64_t platformId) const;  // -1 when not down
  int freeSlot() const;                      // -1 when every slot is down
  void shakeBurst(double now);
  void shakeOnce(double now);
  // To the event dispatcher, then to the tap.
  void deliver(Phase phase, int finger, const Vec2& design);
  void dispatchSample(double x, double y, double z, double now);

  Letterbox box_;
  bool mouseDown_ = false;
  Vec2 mouseLast_;  // design points
  bool spaceDown_ = false;
  bool upDown_ = false;
  struct ScreenFinger {
    int64_t platformId = 0;
    bool down = false;
    Vec2 last;  // design points
  };
  ScreenFinger fingers_[kMaxScreenFingers];
  int faceButtons_ = 0;  // face buttons held; the touch is down while > 0
  bool shakeKey_ = false;
  int shakeButtons_ = 0;  // shoulder buttons held
  bool shakePositive_ = true;
  InputTap* tap_ = nullptr;  // not owned; may be null
};

}  // namespace engine
