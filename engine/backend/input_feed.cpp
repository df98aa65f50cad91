/*
 * Turns pointer positions, keys and buttons into numbered touches, and shakes into acceleration
 * samples. Pointer positions go through toDesign(), buttons and keys use screenCentre(), and
 * deliver() sends the result on; shakes and real sensor readings meet in dispatchSample(). Held
 * state is kept per source, so a release without an accepted press is dropped. That state is
 * updated before delivery, so a handler that calls back in finds it current. setLetterbox() has to
 * come before the first press, because positions are judged against its frame.
 */
#include "engine/backend/input_feed.h"

#include <algorithm>

#include "engine/runtime/acceleration.h"
#include "engine/runtime/device.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/gl_view.h"

namespace engine {

namespace {

EventDispatcher* dispatcher() {
  return Director::getInstance()->getEventDispatcher();
}

}  // namespace

// --- The mouse.

void InputFeed::mouseDown(const Vec2& windowPixel) {
  Vec2 design;
  // A press refused here leaves mouseDown_ false, so the drag and release that follow it are
  // ignored as well.
  if (mouseDown_ || !toDesign(windowPixel, false, design)) return;
  mouseDown_ = true;
  mouseLast_ = design;
  deliver(Phase::BEGAN, kMouseFinger, design);
}

void InputFeed::mouseMoved(const Vec2& windowPixel) {
  if (!mouseDown_) return;
  Vec2 design;
  toDesign(windowPixel, true, design);
  // Different window positions can clamp to one point: in a frame 100 wide, x at 120 and then 150
  // both become 100, and the second sends no move.
  if (design == mouseLast_) return;
  mouseLast_ = design;
  deliver(Phase::MOVED, kMouseFinger, design);
}

void InputFeed::mouseUp(const Vec2& windowPixel) {
  liftMouse(windowPixel, Phase::ENDED);
}

void InputFeed::mouseCancelled(const Vec2& windowPixel) {
  liftMouse(windowPixel, Phase::CANCELLED);
}

void InputFeed::liftMouse(const Vec2& windowPixel, Phase how) {
  if (!mouseDown_) return;
  mouseDown_ = false;
  // With clamping on, this fails only when there is no GL view; mouseLast_ then keeps the last
  // delivered position and the release still has a place.
  toDesign(windowPixel, true, mouseLast_);
  deliver(how, kMouseFinger, mouseLast_);
}

// --- Touch-screen fingers.

void InputFeed::fingerDown(int64_t platformId, const Vec2& windowPixel) {
  Vec2 design;
  if (fingerSlot(platformId) >= 0 || !toDesign(windowPixel, false, design)) return;
  // The lowest free slot is taken, so two fingers get ids 4 and 5; if the first lifts, the next
  // new finger gets 4 while the other keeps 5.
  const int slot = freeSlot();
  if (slot < 0) return;  // more fingers than we follow
  fingers_[slot] = ScreenFinger{platformId, true, design};
  deliver(Phase::BEGAN, kFirstScreenFinger + slot, design);
}

void InputFeed::fingerMoved(int64_t platformId, const Vec2& windowPixel) {
  const int slot = fingerSlot(platformId);
  if (slot < 0) return;
  Vec2 design;
  toDesign(windowPixel, true, design);
  if (design == fingers_[slot].last) return;
  fingers_[slot].last = design;
  deliver(Phase::MOVED, kFirstScreenFinger + slot, design);
}

void InputFeed::fingerUp(int64_t platformId, const Vec2& windowPixel) {
  liftFinger(platformId, windowPixel, Phase::ENDED);
}

void InputFeed::fingerCancelled(int64_t platformId, const Vec2& windowPixel) {
  liftFinger(platformId, windowPixel, Phase::CANCELLED);
}

void InputFeed::liftFinger(int64_t platformId, const Vec2& windowPixel, Phase how) {
  const int slot = fingerSlot(platformId);
  if (slot < 0) return;
  ScreenFinger& finger = fingers_[slot];
  // Frees the slot, and with it the finger id, before the release is delivered.
  finger.down = false;
  toDesign(windowPixel, true, finger.last);
  deliver(how, kFirstScreenFinger + slot, finger.last);
}

int InputFeed::fingerSlot(int64_t platformId) const {
  for (int i = 0; i < kMaxScreenFingers; ++i) {
    // A freed slot keeps its old platformId, so the id alone could match a finger that has already
    // lifted.
    if (fingers_[i].down && fingers_[i].platformId == platformId) return i;
  }
  return -1;
}

int InputFeed::freeSlot() const {
  for (int i = 0; i < kMaxScreenFingers; ++i) {
    if (!fingers_[i].down) return i;
  }
  return -1;
}

// --- Keys and gamepads.

void InputFeed::key(Key which, bool down) {
  bool& held = which == Key::SPACE ? spaceDown_ : upDown_;
  const int finger = which == Key::SPACE ? kSpaceFinger : kUpFinger;
  // Drops repeated presses, and also a release that arrives after cancelAll() has already ended
  // the touch.
  if (down == held) return;
  held = down;
  if (down) {
    deliver(Phase::BEGAN, finger, screenCentre());
  } else {
    deliver(Phase::ENDED, finger, screenCentre());
  }
}

void InputFeed::faceButton(bool down) {
  const int before = faceButtons_;
  // Stopping at zero matters after cancelAll(): a late release would otherwise leave -1, and the
  // next press would only reach 0 and begin no touch. Normally two presses count 1, 2 and two
  // releases 1, 0, giving one began and one ended.
  faceButtons_ = std::max(faceButtons_ + (down ? 1 : -1), 0);
  if (before == 0 && faceButtons_ > 0) deliver(Phase::BEGAN, kGamepadFinger, screenCentre());
  if (before > 0 && faceButtons_ == 0) deliver(Phase::ENDED, kGamepadFinger, screenCentre());
}

// --- Shaking.

void InputFeed::shakeKey(bool down, double now) {
  // Only the change from up to down bursts, so a repeated down event adds no second shake.
  if (down && !shakeKey_) shakeBurst(now);
  shakeKey_ = down;
}

void InputFeed::shakeButton(bool down, double now) {
  if (down) shakeBurst(now);
  shakeButtons_ = std::max(shakeButtons_ + (down ? 1 : -1), 0);
}

void InputFeed::sensorSample(double x, double y, double z, double now) {
  dispatchSample(x, y, z, now);
}

void InputFeed::update(double now) {
  if (!shakeKey_ && shakeButtons_ == 0) return;
  shakeOnce(now);
}

void InputFeed::shakeBurst(double now) {
  for (int i = 0; i < kShakeBurstSamples; ++i) shakeOnce(now);
}

void InputFeed::shakeOnce(double now) {
  dispatchSample(shakePositive_ ? kShakeG : -kShakeG, 0.0, -1.0, now);
  // The sign carries over between calls, so x keeps alternating from a burst into the samples
  // added by later frames.
  shakePositive_ = !shakePositive_;
}

// --- Leaving the foreground.

void InputFeed::cancelAll() {
  if (mouseDown_) {
    mouseDown_ = false;
    deliver(Phase::CANCELLED, kMouseFinger, mouseLast_);
  }
  if (spaceDown_) {
    spaceDown_ = false;
    deliver(Phase::CANCELLED, kSpaceFinger, screenCentre());
  }
  if (upDown_) {
    upDown_ = false;
    deliver(Phase::CANCELLED, kUpFinger, screenCentre());
  }
  if (faceButtons_ > 0) {
    faceButtons_ = 0;
    deliver(Phase::CANCELLED, kGamepadFinger, screenCentre());
  }
  for (int i = 0; i < kMaxScreenFingers; ++i) {
    if (fingers_[i].down) {
      fingers_[i].down = false;
      deliver(Phase::CANCELLED, kFirstScreenFinger + i, fingers_[i].last);
    }
  }
  // A shake has no end event, so clearing its state is enough to stop update() from adding
  // samples.
  shakeKey_ = false;
  shakeButtons_ = 0;
}

// --- Delivery.

bool InputFeed::toDesign(const Vec2& windowPixel, bool clampToFrame, Vec2& design) const {
  GLView* view = Director::getInstance()->getOpenGLView();
  if (!view) return false;
  // For a 100x100 frame in a 300x200 window the scale is 2 and the left border 50, so window x 150
  // becomes frame x 50.
  Vec2 frame = box_.windowToFrame(windowPixel);
  if (!box_.containsFramePoint(frame)) {
    if (!clampToFrame) return false;
    // The clamp can return the far edge itself, which containsFramePoint() excludes: with width
    // 800, a press at 800 is refused but a drag to 900 lands on 800.
    frame.x = std::clamp(frame.x, 0.0f, box_.getFrame().width);
    frame.y = std::clamp(frame.y, 0.0f, box_.getFrame().height);
  }
  design = view->convertFramePixelToDesign(frame);
  return true;
}

Vec2 InputFeed::screenCentre() const {
  GLView* view = Director::getInstance()->getOpenGLView();
  if (!view) return Vec2();
  const Size& frame = box_.getFrame();
  return view->convertFramePixelToDesign(Vec2(frame.width * 0.5f, frame.height * 0.5f));
}

void InputFeed::deliver(Phase phase, int finger, const Vec2& design) {
  EventDispatcher* events = dispatcher();
  switch (phase) {
    case Phase::BEGAN:
      events->dispatchTouchBegan(finger, design);
      break;
    case Phase::MOVED:
      events->dispatchTouchMoved(finger, design);
      break;
    case Phase::ENDED:
      events->dispatchTouchEnded(finger, design);
      break;
    case Phase::CANCELLED:
      events->dispatchTouchCancelled(finger, design);
      break;
  }
  if (tap_) tap_->touch(phase, finger, design);
}

void InputFeed::dispatchSample(double x, double y, double z, double now) {
  // Synthetic and real samples share this gate, so the tap does not see samples the game was not
  // sent.
  if (!Device::isAccelerometerEnabled()) return;
  Acceleration sample;
  sample.x = x;
  sample.y = y;
  sample.z = z;
  sample.timestamp = now;
  dispatcher()->dispatchAcceleration(sample);
  if (tap_) tap_->acceleration(x, y, z);
}

}  // namespace engine
