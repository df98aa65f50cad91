/*
 * Turns SDL events into calls on one InputFeed, which holds the touch and shake state. handleEvent
 * picks the path by event type, and its result says whether the event was of a kind taken here,
 * even when nothing was fed. Finger positions depend on the window size, so setLetterbox has to
 * come before the first finger event and again after a resize. Sensor samples pass only while
 * setSensorEnabled holds a device open.
 */
#include "engine/backend/sdl/sdl_input.h"

namespace engine {

namespace {

bool isFaceButton(uint8_t button) {
  return button == SDL_CONTROLLER_BUTTON_A || button == SDL_CONTROLLER_BUTTON_B ||
         button == SDL_CONTROLLER_BUTTON_X || button == SDL_CONTROLLER_BUTTON_Y;
}

bool isShakeButton(uint8_t button) {
  return button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER ||
         button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
}

}  // namespace

// Has to run before SDL shuts down, since quitting SDL frees its open sensors itself.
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
        // Still counts as handled: a right click is swallowed, not handed back to the caller.
        return true;
      }
      const Vec2 pixel(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        feed_.mouseDown(pixel);
      } else {
        feed_.mouseUp(pixel);
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID) {
        feed_.mouseMoved(
            Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      }
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      fingerEvent(event.tfinger, event.type);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return keyEvent(event.key, now);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      controllerButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN, now);
      return true;
    case SDL_SENSORUPDATE:
      // Events carry the instance id, not the index used for opening. Samples still queued after a
      // close find sensor_ null and are dropped.
      if (sensor_ && event.sensor.which == SDL_SensorGetInstanceID(sensor_)) {
        const double g = SDL_STANDARD_GRAVITY;
        feed_.sensorSample(event.sensor.data[0] / g, event.sensor.data[1] / g,
                           event.sensor.data[2] / g, now);
      }
      return true;
    default:
      return false;
  }
}

void SdlInput::fingerEvent(const SDL_TouchFingerEvent& finger, uint32_t type) {
  // In a window 800 wide, x = 0.25 gives pixel 200.
  const Vec2 pixel(finger.x * windowSize_.width, finger.y * windowSize_.height);
  if (type == SDL_FINGERDOWN) {
    feed_.fingerDown(finger.fingerId, pixel);
  } else if (type == SDL_FINGERUP) {
    feed_.fingerUp(finger.fingerId, pixel);
  } else {
    feed_.fingerMoved(finger.fingerId, pixel);
  }
}

bool SdlInput::keyEvent(const SDL_KeyboardEvent& key, double now) {
  const SDL_Keycode code = key.keysym.sym;
  if (code != SDLK_SPACE && code != SDLK_UP && code != SDLK_s) return false;
  // Returns true, so a held key's repeats don't look like an unknown key to the caller.
  if (key.repeat) return true;
  const bool down = key.type == SDL_KEYDOWN;
  if (code == SDLK_s) {
    feed_.shakeKey(down, now);
  } else {
    feed_.key(code == SDLK_SPACE ? InputFeed::Key::SPACE : InputFeed::Key::UP, down);
  }
  return true;
}

void SdlInput::controllerButton(uint8_t button, bool down, double now) {
  if (isShakeButton(button)) {
    feed_.shakeButton(down, now);
  } else if (isFaceButton(button)) {
    feed_.faceButton(down);
  }
}

void SdlInput::setSensorEnabled(bool enabled) {
  if (!enabled) {
    if (sensor_) SDL_SensorClose(sensor_);
    sensor_ = nullptr;
    return;
  }
  // A second enable keeps the open device; opening again would lose a handle that needs its own
  // close.
  if (sensor_ || !SDL_WasInit(SDL_INIT_SENSOR)) return;
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
      sensor_ = SDL_SensorOpen(i);
      // If opening fails, sensor_ stays null and the next accelerometer is tried.
      if (sensor_) break;
    }
  }
}

}  // namespace engine
