#pragma once

#include <string>

#include "engine/core/rect.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// A textured rectangle: a whole image or a frame of a sprite sheet. The
// content size is the frame's original (untrimmed) size; anchor defaults to
// the centre. A flip swaps the picture's texture coordinates inside its box;
// it moves neither the box nor the anchor and is not a negative scale.
class Sprite : public Node {
 public:
  // A sprite with no picture (draws nothing until given a frame).
  static Ptr<Sprite> create();
  // From an image file looked up along the search paths; fatal if missing.
  static Ptr<Sprite> create(const std::string& filename);
  // From a frame of the sprite-frame cache; fatal if no such frame.
  static Ptr<Sprite> createWithSpriteFrameName(const std::string& frameName);
  static Ptr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
  static Ptr<Sprite> createWithTexture(Texture2D* texture);
  static Ptr<Sprite> createWithTexture(Texture2D* texture, const Rect& rectInPixels);

  bool initWithFile(const std::string& filename);
  bool initWithSpriteFrame(SpriteFrame* frame);
  bool initWithTexture(Texture2D* texture, const Rect& rectInPixels);

  // Shows the given frame; the content size becomes its size.
  virtual void setSpriteFrame(SpriteFrame* frame);
  void setSpriteFrame(const std::string& frameName);            // fatal if missing
  SpriteFrame* getSpriteFrame() const { return frame_.get(); }  // may be null
  bool isFrameDisplayed(SpriteFrame* frame) const { return frame_.get() == frame; }

  // Changes the texture and keeps the current texture rectangle.
  void setTexture(Texture2D* texture);
  void setTexture(const std::string& filename);
  Texture2D* getTexture() const { return texture_.get(); }
  // The area of the texture shown, in pixels; the content size follows it.
  void setTextureRect(const Rect& rectInPixels);
  const Rect& getTextureRect() const { return rect_; }

  void setFlippedX(bool flipped) {
    flippedX_ = flipped;
    pictureDirty_ = true;
  }
  void setFlippedY(bool flipped) {
    flippedY_ = flipped;
    pictureDirty_ = true;
  }
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }

  void setBlendMode(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendMode() const { return blend_; }

  void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

 protected:
  Sprite();
  // Shows a rectangle of the texture; the content size becomes originalSize.
  void showRect(const Rect& rectInPixels, bool rotated, const Vec2& offset,
                const Size& originalSize);
  // Fatal when this sprite sits in a batch node with another texture.
  void checkBatchTexture() const;
  // Where the picture is drawn in the sprite's own space, points.
  Rect pictureRect() const;
  // Works out the picture's place and texture coordinates again after its
  // frame, texture or flip changed; draw() reuses them until then.
  void refreshPicture();

  // What drawing reads first (see Node), then the rest.
 private:
  // What refreshPicture() worked out: the picture's corners in the sprite's
  // space and the texture coordinates of its four corners (bottom-left,
  // bottom-right, top-left, top-right).
  Rect picture_;
  Vec2 uvs_[4];
  bool pictureDirty_ = true;

 protected:
  BlendMode blend_ = BlendMode::NORMAL;
  // Beside the flags above rather than among the fields they describe, so
  // that no padding is left before the texture.
  bool rectRotated_ = false;
  bool flippedX_ = false;
  bool flippedY_ = false;
  Ptr<Texture2D> texture_;

  Ptr<SpriteFrame> frame_;  // may be null
  Rect rect_;               // in the texture, pixels
  Vec2 frameOffset_;        // trimmed-frame offset, points
  Size originalSize_;       // untrimmed frame size, points
};

}  // namespace engine
