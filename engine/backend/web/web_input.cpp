/*
 * Turns the browser's queued events into calls on one InputFeed. The handle method picks a route
 * by the event's kind and passes pointers, keys and gamepad buttons to a private method each,
 * while motion samples go straight to the feed. Its result says whether the event was taken here,
 * so a caller can act on the rest itself.
 */
#include "engine/backend/web/web_input.h"

namespace engine {

namespace {

// The standard gamepad layout's buttons.
bool isFaceButton(int button) {
  return button >= 0 && button <= 3;
}

bool isShakeButton(int button) {
  return button == 4 || button == 5;
}

}  // namespace

bool WebInput::handle(const Event& event, double now) {
  // Every event field travels as a double, so the kind is narrowed to an int before it becomes an
  // enum value.
  const auto kind = static_cast<Kind>(static_cast<int>(event.kind));
  switch (kind) {
    case POINTER_DOWN:
    case POINTER_MOVE:
    case POINTER_UP:
    case POINTER_CANCEL:
      // For pointer events, a non-zero z marks the mouse; zero means a finger or pen.
      pointer(kind, static_cast<int64_t>(event.id),
              Vec2(static_cast<float>(event.x), static_cast<float>(event.y)), event.z != 0);
      return true;
    case KEY_DOWN:
    case KEY_UP:
      // Escape is left to the caller: false comes back before the feed sees the key.
      if (static_cast<int>(event.id) == ESCAPE) return false;
      key(static_cast<int>(event.id), kind == KEY_DOWN, now);
      return true;
    case GAMEPAD_BUTTON:
      gamepadButton(static_cast<int>(event.x), event.y != 0, now);
      return true;
    case MOTION:
      // With the sensor off the sample is dropped, yet the event still counts as handled.
      if (sensorEnabled_) feed_.sensorSample(event.x, event.y, event.z, now);
      return true;
    default:
      return false;
  }
}

void WebInput::pointer(Kind kind, int64_t pointerId, const Vec2& at, bool mouse) {
  if (mouse) {
    switch (kind) {
      case POINTER_DOWN:
        feed_.mouseDown(at);
        break;
      case POINTER_MOVE:
        feed_.mouseMoved(at);
        break;
      case POINTER_UP:
        feed_.mouseUp(at);
        break;
      // Only POINTER_CANCEL gets here, since handle passes just the four pointer kinds.
      default:
        feed_.mouseCancelled(at);
        break;
    }
    return;
  }
  switch (kind) {
    case POINTER_DOWN:
      feed_.fingerDown(pointerId, at);
      break;
    case POINTER_MOVE:
      feed_.fingerMoved(pointerId, at);
      break;
    case POINTER_UP:
      feed_.fingerUp(pointerId, at);
      break;
    default:
      feed_.fingerCancelled(pointerId, at);
      break;
  }
}

void WebInput::key(int which, bool down, double now) {
  if (which == S) {
    feed_.shakeKey(down, now);
  } else if (which == SPACE || which == UP) {
    feed_.key(which == SPACE ? InputFeed::Key::SPACE : InputFeed::Key::UP, down);
  }
}

void WebInput::gamepadButton(int button, bool down, double now) {
  if (isShakeButton(button)) {
    feed_.shakeButton(down, now);
  } else if (isFaceButton(button)) {
    feed_.faceButton(down);
  }
}

}  // namespace engine
