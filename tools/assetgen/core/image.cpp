/*
 * Pixel-level work on a row-major RGBA buffer: compositing, blitting, scaling, cropping, tinting
 * and outlining. Partly transparent colours go through blend, while fillRect and draw store fully
 * opaque ones directly. Methods that return an Image leave their source untouched; the others edit
 * pixels_ in place. Drawing is clipped to the target, by loop bounds in fillRect and by set or
 * blend elsewhere.
 */
#include "core/image.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
uint8_t clampByte(float v) {
  // Clamping comes before the narrowing cast, which would otherwise wrap: 300 would turn into 44
  // instead of 255.
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0l, 255l));
}
}  // namespace

Rgba mix(Rgba a, Rgba b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return Rgba(clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t),
              clampByte(a.b + (b.b - a.b) * t), clampByte(a.a + (b.a - a.a) * t));
}

Rgba shade(Rgba c, float f) {
  return Rgba(clampByte(c.r * f), clampByte(c.g * f), clampByte(c.b * f), c.a);
}

// The buffer size uses the clamped members, which works because width_ and height_ are declared
// before pixels_. A negative size gives an empty picture.
Image::Image(int width, int height, Rgba fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

void Image::blend(int x, int y, Rgba c, float coverage) {
  if (!contains(x, y) || coverage <= 0.0f) return;
  Rgba& d = pixels_[static_cast<size_t>(y) * width_ + x];
  const float sa = (c.a / 255.0f) * std::min(coverage, 1.0f);
  if (sa <= 0.0f) return;
  const float da = d.a / 255.0f;
  const float oa = sa + da * (1.0f - sa);
  if (oa <= 0.0f) {
    d = Rgba();
    return;
  }
  // Stored colours are not premultiplied, so each is weighted by its alpha and the sum is divided
  // by the resulting alpha. White at alpha 128 over opaque black gives sa 0.502, oa 1 and channels
  // of 128.
  auto channel = [&](uint8_t s, uint8_t t) {
    return clampByte((s * sa + t * da * (1.0f - sa)) / oa);
  };
  d = Rgba(channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), clampByte(oa * 255.0f));
}

void Image::fill(Rgba c) {
  std::fill(pixels_.begin(), pixels_.end(), c);
}

void Image::fillRect(int x, int y, int w, int h, Rgba c) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
  for (int j = y0; j < y1; ++j)
    for (int i = x0; i < x1; ++i) {
      if (c.a == 255)
        pixels_[static_cast<size_t>(j) * width_ + i] = c;
      else
        blend(i, j, c);
    }
}

void Image::draw(const Image& src, int x, int y, float opacity) {
  for (int j = 0; j < src.height(); ++j)
    for (int i = 0; i < src.width(); ++i) {
      const Rgba s = src.at(i, j);
      if (s.a == 0) continue;
      if (s.a == 255 && opacity >= 1.0f)
        set(x + i, y + j, s);
      else
        blend(x + i, y + j, s, opacity);
    }
}

void Image::copy(const Image& src, int x, int y) {
  // Transparent source pixels overwrite the target too, unlike in draw, which skips them.
  for (int j = 0; j < src.height(); ++j)
    for (int i = 0; i < src.width(); ++i) set(x + i, y + j, src.at(i, j));
}

Image Image::scaled(int factor) const {
  if (factor <= 1) return *this;
  Image out(width_ * factor, height_ * factor);
  for (int j = 0; j < out.height_; ++j)
    for (int i = 0; i < out.width_; ++i)
      out.pixels_[static_cast<size_t>(j) * out.width_ + i] = at(i / factor, j / factor);
  return out;
}

Image Image::flippedX() const {
  Image out(width_, height_);
  for (int j = 0; j < height_; ++j)
    for (int i = 0; i < width_; ++i) out.set(width_ - 1 - i, j, at(i, j));
  return out;
}

Image Image::cropped(int x, int y, int w, int h) const {
  Image out(w, h);
  // Reading through get lets the window reach past the picture; the part outside comes out
  // transparent.
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.set(i, j, get(x + i, y + j));
  return out;
}

void Image::multiply(Rgba c) {
  for (Rgba& p : pixels_) {
    p.r = static_cast<uint8_t>(p.r * c.r / 255);
    p.g = static_cast<uint8_t>(p.g * c.g / 255);
    p.b = static_cast<uint8_t>(p.b * c.b / 255);
  }
}

void Image::outline(Rgba c, uint8_t threshold) {
  // Neighbours are read from the unchanged pixels_ while results collect in a copy. Written in
  // place, fresh outline pixels would count as opaque and the outline would spread along the scan.
  std::vector<Rgba> out = pixels_;
  for (int j = 0; j < height_; ++j)
    for (int i = 0; i < width_; ++i) {
      if (at(i, j).a >= threshold) continue;
      const bool edge = get(i - 1, j).a >= threshold || get(i + 1, j).a >= threshold ||
                        get(i, j - 1).a >= threshold || get(i, j + 1).a >= threshold;
      if (edge) out[static_cast<size_t>(j) * width_ + i] = c;
    }
  pixels_ = std::move(out);
}

}  // namespace assetgen
