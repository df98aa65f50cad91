#include "engine/backend/sdl/sdl_input.h"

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

bool isFaceButton(uint8_t button) {
  return button == SDL_CONTROLLER_BUTTON_A || button == SDL_CONTROLLER_BUTTON_B ||
         button == SDL_CONTROLLER_BUTTON_X || button == SDL_CONTROLLER_BUTTON_Y;
}

bool isShakeButton(uint8_t button) {
  return button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER ||
         button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
}

}  // namespace

SdlInput::~SdlInput() {
  setSensorEnabled(false);
}

bool SdlInput::handleEvent(const SDL_Event& event, double now) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touch screens also send made-up mouse events; the finger events
      // stand for them.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
        return true;
      }
      const Vec2 pixel(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      Vec2 design;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (!mouseDown_ && toDesign(pixel, false, design)) {
          mouseDown_ = true;
          mouseLast_ = design;
          began(kMouseFinger, design);
        }
      } else if (mouseDown_) {
        mouseDown_ = false;
        toDesign(pixel, true, design);
        ended(kMouseFinger, design);
      }
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return true;
      Vec2 design;
      toDesign(Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)), true,
               design);
      if (!(design == mouseLast_)) {
        mouseLast_ = design;
        moved(kMouseFinger, design);
      }
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      const Vec2 pixel(event.tfinger.x * windowSize_.width, event.tfinger.y * windowSize_.height);
      int slot = fingerSlot(event.tfinger.fingerId);
      Vec2 design;
      if (event.type == SDL_FINGERDOWN) {
        if (slot >= 0 || !toDesign(pixel, false, design)) return true;
        for (int i = 0; i < kMaxScreenFingers; ++i) {
          if (!fingers_[i].down) {
            fingers_[i] = ScreenFinger{event.tfinger.fingerId, true, design};
            began(kFirstScreenFinger + i, design);
            break;
          }
        }
      } else if (slot >= 0) {
        toDesign(pixel, true, design);
        if (event.type == SDL_FINGERUP) {
          fingers_[slot].down = false;
          ended(kFirstScreenFinger + slot, design);
        } else if (!(design == fingers_[slot].last)) {
          fingers_[slot].last = design;
          moved(kFirstScreenFinger + slot, design);
        }
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      const SDL_Keycode key = event.key.keysym.sym;
      if (key != SDLK_SPACE && key != SDLK_UP && key != SDLK_s) return false;
      if (event.key.repeat) return true;
      if (key == SDLK_s) {
        if (down && !shakeKey_) shakeBurst(now);
        shakeKey_ = down;
        return true;
      }
      bool& held = key == SDLK_SPACE ? spaceDown_ : upDown_;
      const int finger = key == SDLK_SPACE ? kSpaceFinger : kUpFinger;
      if (down == held) return true;
      held = down;
      if (down) {
        began(finger, screenCentre());
      } else {
        ended(finger, screenCentre());
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      if (isShakeButton(event.cbutton.button)) {
        if (down) shakeBurst(now);
        shakeButtons_ = std::max(shakeButtons_ + (down ? 1 : -1), 0);
      } else if (isFaceButton(event.cbutton.button)) {
        // Several buttons held at once are one finger: down with the first,
        // up with the last.
        const int before = faceButtons_;
        faceButtons_ = std::max(faceButtons_ + (down ? 1 : -1), 0);
        if (before == 0 && faceButtons_ > 0) began(kGamepadFinger, screenCentre());
        if (before > 0 && faceButtons_ == 0) ended(kGamepadFinger, screenCentre());
      }
      return true;
    }
    case SDL_SENSORUPDATE:
      if (sensor_ && event.sensor.which == SDL_SensorGetInstanceID(sensor_)) {
        const double g = SDL_STANDARD_GRAVITY;
        dispatchSample(event.sensor.data[0] / g, event.sensor.data[1] / g, event.sensor.data[2] / g,
                       now);
      }
      return true;
    default:
      return false;
  }
}

void SdlInput::update(double now) {
  if (!shakeKey_ && shakeButtons_ == 0) return;
  shakeOnce(now);
}

void SdlInput::shakeBurst(double now) {
  for (int i = 0; i < kShakeBurstSamples; ++i) shakeOnce(now);
}

void SdlInput::shakeOnce(double now) {
  dispatchSample(shakePositive_ ? kShakeG : -kShakeG, 0.0, -1.0, now);
  shakePositive_ = !shakePositive_;
}

void SdlInput::cancelAll() {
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

void SdlInput::setSensorEnabled(bool enabled) {
  if (!enabled) {
    if (sensor_) SDL_SensorClose(sensor_);
    sensor_ = nullptr;
    return;
  }
  if (sensor_ || !SDL_WasInit(SDL_INIT_SENSOR)) return;
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
      sensor_ = SDL_SensorOpen(i);
      if (sensor_) break;
    }
  }
}

bool SdlInput::toDesign(const Vec2& windowPixel, bool clampToFrame, Vec2& design) const {
  GLView* view = Director::getInstance()->getOpenGLView();
  if (!view) return false;
  Vec2 frame = box_.windowToFrame(windowPixel);
  if (!box_.containsFramePoint(frame)) {
    if (!clampToFrame) return false;
    frame.x = std::clamp(frame.x, 0.0f, box_.getFrame().width);
    frame.y = std::clamp(frame.y, 0.0f, box_.getFrame().height);
  }
  design = view->convertFramePixelToDesign(frame);
  return true;
}

Vec2 SdlInput::screenCentre() const {
  GLView* view = Director::getInstance()->getOpenGLView();
  if (!view) return Vec2();
  const Size& frame = box_.getFrame();
  return view->convertFramePixelToDesign(Vec2(frame.width * 0.5f, frame.height * 0.5f));
}

void SdlInput::began(int finger, const Vec2& design) {
  dispatcher()->dispatchTouchBegan(finger, design);
  if (tap_) tap_->touch(InputTap::Phase::BEGAN, finger, design);
}

void SdlInput::moved(int finger, const Vec2& design) {
  dispatcher()->dispatchTouchMoved(finger, design);
  if (tap_) tap_->touch(InputTap::Phase::MOVED, finger, design);
}

void SdlInput::ended(int finger, const Vec2& design) {
  dispatcher()->dispatchTouchEnded(finger, design);
  if (tap_) tap_->touch(InputTap::Phase::ENDED, finger, design);
}

void SdlInput::cancelled(int finger, const Vec2& design) {
  dispatcher()->dispatchTouchCancelled(finger, design);
  if (tap_) tap_->touch(InputTap::Phase::CANCELLED, finger, design);
}

void SdlInput::dispatchSample(double x, double y, double z, double now) {
  if (!Device::isAccelerometerEnabled()) return;
  Acceleration sample;
  sample.x = x;
  sample.y = y;
  sample.z = z;
  sample.timestamp = now;
  dispatcher()->dispatchAcceleration(sample);
  if (tap_) tap_->acceleration(x, y, z);
}

int SdlInput::fingerSlot(SDL_FingerID id) const {
  for (int i = 0; i < kMaxScreenFingers; ++i) {
    if (fingers_[i].down && fingers_[i].id == id) return i;
  }
  return -1;
}

}  // namespace engine
