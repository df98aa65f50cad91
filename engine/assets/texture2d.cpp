#include "engine/assets/texture2d.h"

#include "engine/backend/backend.h"
#include "engine/runtime/director.h"

namespace engine {

Ptr<Texture2D> Texture2D::create(uint32_t backendId, int pixelsWide, int pixelsHigh,
                                 const std::string& path) {
  Ptr<Texture2D> texture(new Texture2D());
  texture->backendId_ = backendId;
  texture->width_ = pixelsWide;
  texture->height_ = pixelsHigh;
  texture->path_ = path;
  return texture;
}

Texture2D::~Texture2D() {
  // The backend owns the GPU image; once the Director has no backend (it was
  // reset, or the host is shutting down) there is nothing left to release.
  if (backendId_ == 0) return;
  if (Backend* backend = Director::getInstance()->getBackend()) backend->releaseTexture(backendId_);
}

}  // namespace engine
