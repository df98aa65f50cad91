/*
 * Turns a rectangle of a texture into one quad per draw. Choosing a frame or a rectangle ends in
 * showRect(), which keeps the rectangle in pixels and the surrounding box in points, sets the
 * content size and marks the picture dirty. The next draw() with a texture lets refreshPicture()
 * work out the local corners and texture coordinates, and later draws only transform those cached
 * values until the frame, rectangle, texture or a flip changes. Setting a frame or texture also
 * checks the sprite against the batch node it sits in.
 */
#include "engine/scene/sprite.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/assert.h"
#include "engine/core/float4.h"
#include "engine/runtime/director.h"
#include "engine/scene/quad_builder.h"
#include "engine/scene/sprite_batch_node.h"

namespace engine {
namespace {

// Divisor from texture pixels to points: at a factor of 2, a rectangle 100 pixels wide is 50
// points wide. A factor of zero or less counts as 1, so the divisions stay finite.
float contentScale() {
  const float scale = Director::getInstance()->getContentScaleFactor();
  return scale > 0 ? scale : 1.0f;
}

// The image of a file the game asked for; fatal (null) when it is missing.
Texture2D* loadImage(const std::string& filename) {
  const FileUtils* files = FileUtils::getInstance();
  // Looking the path up first lets a missing file be reported apart from one that exists but
  // cannot be read.
  if (files->fullPathForFilename(filename).empty()) {
    const std::string why = files->notFound(filename);
    ENGINE_FATAL(why == "not found" ? "image file not found: " + filename
                                    : "image file " + filename + " " + why);
    return nullptr;
  }
  std::string error;
  Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename, &error);
  if (!texture) ENGINE_FATAL("image file cannot be read: " + error);
  return texture;
}

SpriteFrame* findFrame(const std::string& frameName) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
  if (!frame) ENGINE_FATAL("sprite frame not found: " + frameName);
  return frame;
}

}  // namespace

Ptr<Sprite> Sprite::create() {
  return Ptr<Sprite>(new Sprite());
}

Ptr<Sprite> Sprite::create(const std::string& filename) {
  Ptr<Sprite> sprite(new Sprite());
  return sprite->initWithFile(filename) ? sprite : nullptr;
}

Ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
  SpriteFrame* frame = findFrame(frameName);
  return frame ? createWithSpriteFrame(frame) : nullptr;
}

Ptr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  Ptr<Sprite> sprite(new Sprite());
  return sprite->initWithSpriteFrame(frame) ? sprite : nullptr;
}

Ptr<Sprite> Sprite::createWithTexture(Texture2D* texture) {
  // Tested here as well as in initWithTexture(), because the size is read from the texture before
  // that call.
  if (!texture) return nullptr;
  return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

Ptr<Sprite> Sprite::createWithTexture(Texture2D* texture, const Rect& rectInPixels) {
  Ptr<Sprite> sprite(new Sprite());
  return sprite->initWithTexture(texture, rectInPixels) ? sprite : nullptr;
}

Sprite::Sprite() {
  anchorPoint_ = Vec2(0.5f, 0.5f);
}

bool Sprite::initWithFile(const std::string& filename) {
  Texture2D* texture = loadImage(filename);
  return texture && initWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) return false;
  setSpriteFrame(frame);
  return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rectInPixels) {
  if (!texture) return false;
  texture_ = texture;
  setTextureRect(rectInPixels);
  return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  ENGINE_ASSERT(frame, "setSpriteFrame with a null frame");
  frame_ = frame;
  texture_ = frame->getTexture();
  const float scale = contentScale();
  // The rectangle stays in pixels, since texture coordinates are fractions of the texture's pixel
  // size; only the offset and the original size become points.
  showRect(frame->getRect(), frame->isRotated(), frame->getOffset() / scale,
           frame->getOriginalSize() / scale);
  // Comes after texture_ is assigned, because the batch node compares the sprite's current
  // texture.
  checkBatchTexture();
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  if (SpriteFrame* frame = findFrame(frameName)) setSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
  // A sprite that had no picture shows the whole new image.
  if (!texture_ && texture) {
    texture_ = texture;
    setTextureRect(Rect(Vec2(), texture->getContentSize()));
  }
  texture_ = texture;
  // With a picture already shown, the rectangle and frame stay, but the coordinates depend on the
  // new texture's size: a right edge at pixel 64 is u 0.5 in a texture 128 wide and 0.25 in one
  // 256 wide.
  pictureDirty_ = true;
  checkBatchTexture();
}

void Sprite::setTexture(const std::string& filename) {
  if (Texture2D* texture = loadImage(filename)) setTexture(texture);
}

void Sprite::setTextureRect(const Rect& rectInPixels) {
  // A bare rectangle belongs to no frame, so getSpriteFrame() gives null from here on.
  // setSpriteFrame() calls showRect() directly and so keeps its frame.
  frame_ = nullptr;
  const Size size = rectInPixels.size / contentScale();
  showRect(rectInPixels, false, Vec2(), size);
}

void Sprite::showRect(const Rect& rectInPixels, bool rotated, const Vec2& offset,
                      const Size& originalSize) {
  rect_ = rectInPixels;
  rectRotated_ = rotated;
  frameOffset_ = offset;
  originalSize_ = originalSize;
  pictureDirty_ = true;
  setContentSize(originalSize);
}

void Sprite::checkBatchTexture() const {
  // The search starts at the parent; a sprite without one finds no batch and passes. The cast is
  // needed because checkTextures() takes a mutable node, though it only reads this sprite.
  if (SpriteBatchNode* batch = SpriteBatchNode::enclosing(parent_)) {
    batch->checkTextures(const_cast<Sprite*>(this));
  }
}

Rect Sprite::pictureRect() const {
  // A trimmed frame sits inside its original box, displaced from the centre
  // by its offset; a flip mirrors that displacement so the picture mirrors
  // inside the same box.
  const Size size = rect_.size / contentScale();
  const Vec2 offset(flippedX_ ? -frameOffset_.x : frameOffset_.x,
                    flippedY_ ? -frameOffset_.y : frameOffset_.y);
  // At scale 1, a 60x40 picture in a 100x80 box with offset (10, 5) starts at x = 20 + 10 = 30 and
  // y = 20 + 5 = 25; flipped in x it starts at 20 - 10 = 10.
  const float x = (originalSize_.width - size.width) * 0.5f + offset.x;
  const float y = (originalSize_.height - size.height) * 0.5f + offset.y;
  return Rect(x, y, size.width, size.height);
}

// Needs a non-null texture_, which draw() checks before calling.
void Sprite::refreshPicture() {
  pictureDirty_ = false;
  picture_ = pictureRect();
  const float texW = static_cast<float>(texture_->getPixelsWide());
  const float texH = static_cast<float>(texture_->getPixelsHigh());
  // A texture without area would mean dividing by zero, so the coordinates all become zero. The
  // dirty flag is already cleared, so this is not repeated until something changes.
  if (texW <= 0 || texH <= 0) {
    for (Vec2& uv : uvs_) uv = Vec2();
    return;
  }
  const float x = rect_.origin.x;
  const float y = rect_.origin.y;
  if (!rectRotated_) {
    // A rectangle at x 32, 64 wide, in a texture 128 wide gives left 0.25 and right 0.75; a flip
    // in x exchanges the two.
    float left = x / texW, right = (x + rect_.size.width) / texW;
    float top = y / texH, bottom = (y + rect_.size.height) / texH;
    if (flippedX_) std::swap(left, right);
    if (flippedY_) std::swap(top, bottom);
    uvs_[0] = Vec2(left, bottom);
    uvs_[1] = Vec2(right, bottom);
    uvs_[2] = Vec2(left, top);
    uvs_[3] = Vec2(right, top);
    return;
  }
  // Stored turned 90° clockwise: the picture's width runs down the sheet
  // and its height across, so its top-left corner is the footprint's
  // top-right.
  float left = x / texW, right = (x + rect_.size.height) / texW;
  float top = y / texH, bottom = (y + rect_.size.width) / texH;
  // The picture's horizontal axis runs along v here, so a flip in x swaps top and bottom, and a
  // flip in y swaps left and right. The rectangle's size is that of the upright picture: one 60
  // wide and 40 high covers 40 across and 60 down in the sheet.
  if (flippedX_) std::swap(top, bottom);
  if (flippedY_) std::swap(left, right);
  uvs_[0] = Vec2(left, top);
  uvs_[1] = Vec2(left, bottom);
  uvs_[2] = Vec2(right, top);
  uvs_[3] = Vec2(right, bottom);
}

void Sprite::draw(DrawList& list, const AffineTransform& nodeToWorld) {
  // Must precede the refresh, which reads the texture's size.
  if (!texture_) return;
  if (pictureDirty_) refreshPicture();
  Vertex* v = list.addQuad(texture_.get(), blend_);
  // The corners are written straight into the list: x' = a x + c y + tx,
  // y' = b x + d y + ty for the four corners of the picture at once, in the
  // list's order (bottom-left, bottom-right, top-left, top-right).
  const AffineTransform& m = nodeToWorld;
  const float x0 = picture_.getMinX(), x1 = picture_.getMaxX();
  const float y0 = picture_.getMinY(), y1 = picture_.getMaxY();
  const Float4 xs = {x0, x1, x0, x1};
  const Float4 ys = {y0, y0, y1, y1};
  // Each scalar applies to all four lanes, so lane i of px and py is the transformed position of
  // corner i.
  const Float4 px = m.a * xs + m.c * ys + m.tx;
  const Float4 py = m.b * xs + m.d * ys + m.ty;
  // Each corner's position and texture coordinates are its first 16 bytes.
  static_assert(offsetof(Vertex, uv) == 8 && sizeof(uvs_) == 2 * sizeof(Float4));
  Float4 uv01, uv23;
  std::memcpy(&uv01, &uvs_[0], sizeof uv01);
  std::memcpy(&uv23, &uvs_[2], sizeof uv23);
  // Indices 0 to 3 pick from px and 4 to 7 from py, so 0, 4, 1, 5 yields x0, y0, x1, y1: the
  // positions of the two bottom corners side by side.
  const Float4 xy01 = __builtin_shufflevector(px, py, 0, 4, 1, 5);
  const Float4 xy23 = __builtin_shufflevector(px, py, 2, 6, 3, 7);
  const Color4B color(color_, opacity_);
  const auto put = [color](Vertex& corner, const Float4& positionAndUv) {
    // Overwrites position and texture coordinates together; the colour lies outside these 16 bytes
    // and is set separately.
    std::memcpy(static_cast<void*>(&corner), &positionAndUv, sizeof positionAndUv);
    corner.color = color;
  };
  // Lanes 0, 1 and 4, 5 are the position and coordinates of the first corner of a pair; 2, 3 and
  // 6, 7 are those of the second.
  put(v[0], __builtin_shufflevector(xy01, uv01, 0, 1, 4, 5));
  put(v[1], __builtin_shufflevector(xy01, uv01, 2, 3, 6, 7));
  put(v[2], __builtin_shufflevector(xy23, uv23, 0, 1, 4, 5));
  put(v[3], __builtin_shufflevector(xy23, uv23, 2, 3, 6, 7));
}
}  // namespace engine
