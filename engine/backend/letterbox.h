#pragma once

#include <algorithm>

#include "engine/core/size.h"
#include "engine/core/vec2.h"

namespace engine {

// Fits the launch frame into a window of another size, keeping its aspect:
// the frame is scaled uniformly by the smaller ratio and centred, and the
// rest of the window is a black border. The launch frame is what the game
// sees; the window is what the user resized.
class Letterbox {
 public:
  Letterbox() = default;
  Letterbox(const Size& frame, const Size& window) { fit(frame, window); }

  void fit(const Size& frame, const Size& window) {
    frame_ = frame;
    if (frame.width <= 0 || frame.height <= 0 || window.width <= 0 || window.height <= 0) {
      scale_ = 1.0f;
      offsetX_ = offsetY_ = 0.0f;
      return;
    }
    scale_ = std::min(window.width / frame.width, window.height / frame.height);
    offsetX_ = (window.width - frame.width * scale_) * 0.5f;
    offsetY_ = (window.height - frame.height * scale_) * 0.5f;
  }

  // Window pixels (y down) to launch-frame pixels (y down).
  Vec2 windowToFrame(const Vec2& p) const {
    return Vec2((p.x - offsetX_) / scale_, (p.y - offsetY_) / scale_);
  }
  Vec2 frameToWindow(const Vec2& p) const {
    return Vec2(offsetX_ + p.x * scale_, offsetY_ + p.y * scale_);
  }
  // True when a launch-frame pixel position lies inside the frame.
  bool containsFramePoint(const Vec2& p) const {
    return p.x >= 0 && p.y >= 0 && p.x < frame_.width && p.y < frame_.height;
  }
  bool hasBorder() const { return offsetX_ >= 0.5f || offsetY_ >= 0.5f; }

  const Size& getFrame() const { return frame_; }
  float getScale() const { return scale_; }      // window pixels per frame pixel
  float getOffsetX() const { return offsetX_; }  // window pixels
  float getOffsetY() const { return offsetY_; }

 private:
  Size frame_;
  float scale_ = 1.0f;
  float offsetX_ = 0.0f;
  float offsetY_ = 0.0f;
};

}  // namespace engine
