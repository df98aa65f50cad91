/*
 * Builds sprite frames from a texture and a pixel rectangle; the short create() forwards to the
 * full one, which sets every field.
 */
#include "engine/assets/sprite_frame.h"

#include "engine/assets/texture2d.h"

namespace engine {

Ptr<SpriteFrame> SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                     const Vec2& offset, const Size& originalSize) {
  Ptr<SpriteFrame> frame(new SpriteFrame());
  frame->texture_ = texture;
  frame->rect_ = rectInPixels;
  frame->rotated_ = rotated;
  frame->offset_ = offset;
  frame->originalSize_ = originalSize;
  return frame;
}

// For a picture that was not trimmed: a 64 x 32 rectangle gets an original size of 64 x 32, no
// offset and no rotation.
Ptr<SpriteFrame> SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels) {
  return create(texture, rectInPixels, false, Vec2(), rectInPixels.size);
}

}  // namespace engine
