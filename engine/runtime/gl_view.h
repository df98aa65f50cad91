#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/core/size.h"
#include "engine/core/vec2.h"

namespace engine {

// The drawing surface's colour, depth and stencil formats.
struct GLContextAttrs {
  int redBits = 8;
  int greenBits = 8;
  int blueBits = 8;
  int alphaBits = 8;
  int depthBits = 24;
  int stencilBits = 8;
};

enum class ResolutionPolicy {
  // Scale the design area uniformly by the larger of frame/design ratios so
  // that it covers the frame; what overflows on one axis is cropped.
  NO_BORDER,
  // Scale by the smaller ratio; the rest is letterboxed.
  SHOW_ALL,
};

// The window the game draws into: its frame size in pixels and the design
// resolution mapped onto it.
class GLView : public Ref {
 public:
  // Takes the frame size from the installed backend (its window).
  static Ptr<GLView> create(const std::string& title);
  static Ptr<GLView> createWithFrameSize(const std::string& title, const Size& frameSize);

  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs getGLContextAttrs();

  const std::string& getTitle() const { return title_; }
  const Size& getFrameSize() const { return frameSize_; }
  void setFrameSize(const Size& size);

  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  const Size& getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  // Pixels per design point.
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;

  // A frame-pixel position (y down, origin at the top-left) to design points
  // in node space (the visible origin at the frame's lower-left corner).
  Vec2 convertFramePixelToDesign(const Vec2& pixel) const;

 protected:
  GLView() = default;
  void updateScale();

  std::string title_;
  Size frameSize_;
  Size designSize_;
  ResolutionPolicy policy_ = ResolutionPolicy::NO_BORDER;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
};

}  // namespace engine
