#pragma once

#include "engine/core/rect.h"
#include "engine/core/ref.h"

namespace engine {

class Texture2D;

// A rectangle of a texture shown as a picture: the sheet rectangle (pixels),
// whether it is stored turned 90° clockwise, the offset of the trimmed
// picture from the centre of its original size, and that original size.
class SpriteFrame : public Ref {
 public:
  static Ptr<SpriteFrame> create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offset, const Size& originalSize);
  static Ptr<SpriteFrame> create(Texture2D* texture, const Rect& rectInPixels);

  Texture2D* getTexture() const { return texture_.get(); }
  const Rect& getRect() const { return rect_; }
  bool isRotated() const { return rotated_; }
  const Vec2& getOffset() const { return offset_; }
  const Size& getOriginalSize() const { return originalSize_; }

 private:
  SpriteFrame() = default;
  Ptr<Texture2D> texture_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
};

}  // namespace engine
