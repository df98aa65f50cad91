#include "engine/backend/web/web_input.h"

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

bool isFaceButton(int button) {
  return button >= 0 && button <= 3;
}

bool isShakeButton(int button) {
  return button == 4 || button == 5;
}

}  // namespace

bool WebInput::handle(const Event& event, double now) {
  const auto kind = static_cast<Kind>(static_cast<int>(event.kind));
  switch (kind) {
    case POINTER_DOWN:
    case POINTER_MOVE:
    case POINTER_UP:
    case POINTER_CANCEL:
      pointer(kind, static_cast<int>(event.id),
              Vec2(static_cast<float>(event.x), static_cast<float>(event.y)), event.z != 0);
      return true;
    case KEY_DOWN:
    case KEY_UP:
      if (static_cast<int>(event.id) == ESCAPE) return false;
      key(static_cast<int>(event.id), kind == KEY_DOWN, now);
      return true;
    case GAMEPAD_BUTTON:
      gamepadButton(static_cast<int>(event.x), event.y != 0, now);
      return true;
    case MOTION:
      if (sensorEnabled_) dispatchSample(event.x, event.y, event.z, now);
      return true;
    default:
      return false;
  }
}

void WebInput::pointer(Kind kind, int pointerId, const Vec2& at, bool mouse) {
  Vec2 design;
  if (mouse) {
    if (kind == POINTER_DOWN) {
      if (mouseDown_ || !toDesign(at, false, design)) return;
      mouseDown_ = true;
      mouseLast_ = design;
      began(kMouseFinger, design);
    } else if (mouseDown_) {
      toDesign(at, true, design);
      mouseLast_ = design;
      if (kind == POINTER_MOVE) {
        moved(kMouseFinger, design);
      } else {
        mouseDown_ = false;
        if (kind == POINTER_UP) ended(kMouseFinger, design);
        if (kind == POINTER_CANCEL) cancelled(kMouseFinger, design);
      }
    }
    return;
  }
  int slot = fingerSlot(pointerId);
  if (kind == POINTER_DOWN) {
    if (slot >= 0 || !toDesign(at, false, design)) return;
    for (int i = 0; i < kMaxScreenFingers && slot < 0; ++i) {
      if (!fingers_[i].down) slot = i;
    }
    if (slot < 0) return;  // more fingers than we follow
    fingers_[slot] = {pointerId, true, design};
    began(kFirstScreenFinger + slot, design);
    return;
  }
  if (slot < 0) return;
  toDesign(at, true, design);
  fingers_[slot].last = design;
  if (kind == POINTER_MOVE) {
    moved(kFirstScreenFinger + slot, design);
    return;
  }
  fingers_[slot].down = false;
  if (kind == POINTER_UP) ended(kFirstScreenFinger + slot, design);
  if (kind == POINTER_CANCEL) cancelled(kFirstScreenFinger + slot, design);
}

void WebInput::key(int which, bool down, double now) {
  if (which == S) {
    if (down && !shakeKey_) shakeBurst(now);
    shakeKey_ = down;
    return;
  }
  if (which != SPACE && which != UP) return;
  bool& held = which == SPACE ? spaceDown_ : upDown_;
  const int finger = which == SPACE ? kSpaceFinger : kUpFinger;
  if (down == held) return;
  held = down;
  if (down) {
    began(finger, screenCentre());
  } else {
    ended(finger, screenCentre());
  }
}

void WebInput::gamepadButton(int button, bool down, double now) {
  if (isShakeButton(button)) {
    if (down) shakeBurst(now);
    shakeButtons_ = std::max(shakeButtons_ + (down ? 1 : -1), 0);
  } else if (isFaceButton(button)) {
    // Several buttons held at once are one finger: down with the first, up
    // with the last.
    const int before = faceButtons_;
    faceButtons_ = std::max(faceButtons_ + (down ? 1 : -1), 0);
    if (before == 0 && faceButtons_ > 0) began(kGamepadFinger, screenCentre());
    if (before > 0 && faceButtons_ == 0) ended(kGamepadFinger, screenCentre());
  }
}

void WebInput::update(double now) {
  if (!shakeKey_ && shakeButtons_ == 0) return;
  shakeOnce(now);
}

void WebInput::shakeBurst(double now) {
  for (int i = 0; i < kShakeBurstSamples; ++i) shakeOnce(now);
}

void WebInput::shakeOnce(double now) {
  dispatchSample(shakePositive_ ? kShakeG : -kShakeG, 0.0, -1.0, now);
  shakePositive_ = !shakePositive_;
}

void WebInput::cancelAll() {
  if (mouseDown_) {
    mouseDown_ = false;
    cancelled(kMouseFinger, mouseLast_);
  }
  if (spaceDown_) {
    spaceDown_ = false;
    cancelled(kSpaceFinger, screenCentre());
  }
  if (upDown_) {
    upDown_ = false;
    cancelled(kUpFinger, screenCentre());
  }
  if (faceButtons_ > 0) {
    faceButtons_ = 0;
    cancelled(kGamepadFinger, screenCentre());
  }
  for (int i = 0; i < kMaxScreenFingers; ++i) {
    if (fingers_[i].down) {
      fingers_[i].down = false;
      cancelled(kFirstScreenFinger + i, fingers_[i].last);
    }
  }
  shakeKey_ = false;
  shakeButtons_ = 0;
}

bool WebInput::toDesign(const Vec2& canvasPixel, bool clampToFrame, Vec2& design) const {
  GLView* view = Director::getInstance()->getOpenGLView();
  if (!view) return false;
  Vec2 frame = box_.windowToFrame(canvasPixel);
  if (!box_.containsFramePoint(frame)) {
    if (!clampToFrame) return false;
    frame.x = std::clamp(frame.x, 0.0f, box_.getFrame().width);
    frame.y = std::clamp(frame.y, 0.0f, box_.getFrame().height);
  }
  design = view->convertFramePixelToDesign(frame);
  return true;
}

Vec2 WebInput::screenCentre() const {
  GLView* view = Director::getInstance()->getOpenGLView();
  if (!view) return Vec2();
  const Size& frame = box_.getFrame();
  return view->convertFramePixelToDesign(Vec2(frame.width * 0.5f, frame.height * 0.5f));
}

void WebInput::began(int finger, const Vec2& design) {
  dispatcher()->dispatchTouchBegan(finger, design);
}

void WebInput::moved(int finger, const Vec2& design) {
  dispatcher()->dispatchTouchMoved(finger, design);
}

void WebInput::ended(int finger, const Vec2& design) {
  dispatcher()->dispatchTouchEnded(finger, design);
}

void WebInput::cancelled(int finger, const Vec2& design) {
  dispatcher()->dispatchTouchCancelled(finger, design);
}

void WebInput::dispatchSample(double x, double y, double z, double now) {
  if (!Device::isAccelerometerEnabled()) return;
  Acceleration sample;
  sample.x = x;
  sample.y = y;
  sample.z = z;
  sample.timestamp = now;
  dispatcher()->dispatchAcceleration(sample);
}

int WebInput::fingerSlot(int pointerId) const {
  for (int i = 0; i < kMaxScreenFingers; ++i) {
    if (fingers_[i].down && fingers_[i].pointerId == pointerId) return i;
  }
  return -1;
}

}  // namespace engine
