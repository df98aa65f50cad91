#include "engine/runtime/gl_view.h"

#include <algorithm>

#include "engine/backend/backend.h"
#include "engine/core/assert.h"
#include "engine/runtime/director.h"

namespace engine {

namespace {
GLContextAttrs gContextAttrs;
}  // namespace

Ptr<GLView> GLView::create(const std::string& title) {
  Backend* backend = Director::getInstance()->getBackend();
  ENGINE_ASSERT(backend, "GLView::create needs an installed backend for its frame size");
  if (!backend) return nullptr;
  backend->setWindowTitle(title);
  return createWithFrameSize(title, backend->getFrameSize());
}

Ptr<GLView> GLView::createWithFrameSize(const std::string& title, const Size& frameSize) {
  Ptr<GLView> view(new GLView());
  view->title_ = title;
  view->frameSize_ = frameSize;
  // Until the game sets a design resolution, one point is one pixel.
  view->designSize_ = frameSize;
  view->updateScale();
  return view;
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
  gContextAttrs = attrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
  return gContextAttrs;
}

void GLView::setFrameSize(const Size& size) {
  frameSize_ = size;
  updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  ENGINE_ASSERT(width > 0 && height > 0, "the design resolution must be positive");
  if (width <= 0 || height <= 0) return;
  designSize_ = Size(width, height);
  policy_ = policy;
  updateScale();
}

void GLView::updateScale() {
  if (designSize_.width <= 0 || designSize_.height <= 0 || frameSize_.width <= 0 ||
      frameSize_.height <= 0) {
    scaleX_ = scaleY_ = 1.0f;
    return;
  }
  const float sx = frameSize_.width / designSize_.width;
  const float sy = frameSize_.height / designSize_.height;
  // No border: cover the frame and crop one axis. Show all: fit inside it
  // and leave bars on one axis.
  const float scale = policy_ == ResolutionPolicy::NO_BORDER ? std::max(sx, sy) : std::min(sx, sy);
  scaleX_ = scaleY_ = scale;
}

// The part of design space the frame shows. With no border it lies inside
// the design area; with show-all it is larger and includes the bars.
Size GLView::getVisibleSize() const {
  return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
}

Vec2 GLView::getVisibleOrigin() const {
  const Size visible = getVisibleSize();
  return Vec2((designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2);
}

Vec2 GLView::convertFramePixelToDesign(const Vec2& pixel) const {
  const Vec2 origin = getVisibleOrigin();
  return Vec2(origin.x + pixel.x / scaleX_, origin.y + (frameSize_.height - pixel.y) / scaleY_);
}

}  // namespace engine
