// An RGBA8 picture with straight (not premultiplied) alpha, rows top to bottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;

  constexpr Rgba() = default;
  constexpr Rgba(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255)
      : r(red), g(green), b(blue), a(alpha) {}
  // 0xRRGGBB, opaque.
  static constexpr Rgba hex(uint32_t rgb, uint8_t alpha = 255) {
    return Rgba(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                static_cast<uint8_t>(rgb), alpha);
  }
  constexpr Rgba withAlpha(uint8_t alpha) const { return Rgba(r, g, b, alpha); }
  bool operator==(const Rgba&) const = default;
};

// Linear mix of two colours, t in [0, 1] (0 gives a).
Rgba mix(Rgba a, Rgba b, float t);
// Multiplies the colour channels by f (alpha unchanged), clamped.
Rgba shade(Rgba c, float f);

class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgba fill = Rgba());

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  Rgba at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  // Reads outside the picture give transparent black.
  Rgba get(int x, int y) const { return contains(x, y) ? at(x, y) : Rgba(); }
  // Writes outside the picture are ignored.
  void set(int x, int y, Rgba c) {
    if (contains(x, y)) pixels_[static_cast<size_t>(y) * width_ + x] = c;
  }
  // Source-over compositing of c with its alpha scaled by coverage (0..1).
  void blend(int x, int y, Rgba c, float coverage = 1.0f);

  void fill(Rgba c);
  void fillRect(int x, int y, int w, int h, Rgba c);
  // Source-over blit of src with its top-left corner at (x, y).
  void draw(const Image& src, int x, int y, float opacity = 1.0f);
  // Plain copy (no blending) of src at (x, y).
  void copy(const Image& src, int x, int y);

  // Nearest-neighbour enlargement by a whole factor.
  Image scaled(int factor) const;
  Image flippedX() const;
  Image cropped(int x, int y, int w, int h) const;
  // Tints every pixel's colour by a multiplier colour (alpha kept).
  void multiply(Rgba c);

  // Adds a one-pixel outline of colour c around every opaque region: each
  // transparent pixel with an opaque 4-neighbour becomes c.
  void outline(Rgba c, uint8_t threshold = 128);

  const std::vector<Rgba>& pixels() const { return pixels_; }
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(pixels_.data()); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgba> pixels_;
};

}  // namespace assetgen
