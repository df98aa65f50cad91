/*
 * Gives items a centred anchor, runs the callback only while enabled, and takes the bounding box
 * as the touch area.
 */
#include "engine/scene/menu_item.h"

namespace engine {

MenuItem::MenuItem() {
  anchorPoint_ = Vec2(0.5f, 0.5f);
}

void MenuItem::activate() {
  if (enabled_ && callback_) callback_(this);
}

Rect MenuItem::rect() const {
  return getBoundingBox();
}

}  // namespace engine
