#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/size.h"

namespace engine {

// An image the backend can draw. Sizes are in pixels (equal to points at
// content scale 1).
class Texture2D : public Ref {
 public:
  static Ptr<Texture2D> create(uint32_t backendId, int pixelsWide, int pixelsHigh,
                               const std::string& path);
  ~Texture2D() override;

  uint32_t getBackendId() const { return backendId_; }  // 0 = no GPU image (headless)
  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSize() const {
    return Size(static_cast<float>(width_), static_cast<float>(height_));
  }
  const std::string& getPath() const { return path_; }

 private:
  Texture2D() = default;
  uint32_t backendId_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::string path_;
};

}  // namespace engine
