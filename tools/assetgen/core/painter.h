// Draws shapes, gradients and text onto an Image in points: a point is
// `scale` pixels. With antialiasing off every pixel is either in or out,
// which is how the pixel-art sprites are drawn (at scale 1).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/image.h"

namespace assetgen {

class FontRasterizer;

struct Pt {
  float x = 0, y = 0;
};

// Colour of a point (in points, y down); a solid colour converts to one.
using Paint = std::function<Rgba(float x, float y)>;

class Painter {
 public:
  Painter(Image& target, float scale, bool antialias);

  Image& target() { return target_; }
  float scale() const { return scale_; }
  void setFont(const FontRasterizer* font) { font_ = font; }

  // Distance field shapes: `sdf` returns the signed distance in points from a
  // point to the shape's edge (negative inside); bounds in points.
  void fillSdf(float x0, float y0, float x1, float y1,
               const std::function<float(float, float)>& sdf, const Paint& paint);

  void rect(float x, float y, float w, float h, const Paint& paint);
  void roundedRect(float x, float y, float w, float h, float radius, const Paint& paint);
  // A rounded-rectangle ring of the given thickness, inside the rectangle.
  void roundedFrame(float x, float y, float w, float h, float radius, float thickness,
                    const Paint& paint);
  void circle(float cx, float cy, float r, const Paint& paint);
  void ellipse(float cx, float cy, float rx, float ry, const Paint& paint);
  void ring(float cx, float cy, float r, float thickness, const Paint& paint);
  // A segment with round caps (a thick line) of radius r.
  void capsule(float x0, float y0, float x1, float y1, float r, const Paint& paint);
  void polygon(const std::vector<Pt>& points, const Paint& paint);

  // Text: pixel size and outline in points; (x, y) is the baseline start for
  // align 0, the baseline centre for 1 and the baseline end for 2.
  void text(const std::string& s, float x, float y, float size, Rgba fill, Rgba outlineColour,
            float outline, int align = 1);
  float textWidth(const std::string& s, float size) const;

  // Solid paints and gradients (coordinates in points).
  static Paint solid(Rgba c);
  static Paint vertical(float y0, Rgba top, float y1, Rgba bottom);
  static Paint horizontal(float x0, Rgba left, float x1, Rgba right);

 private:
  Image& target_;
  float scale_;
  bool antialias_;
  const FontRasterizer* font_ = nullptr;
};

// Implicit conversion helper so calls can pass a colour where a Paint is asked.
inline Paint P(Rgba c) {
  return Painter::solid(c);
}

}  // namespace assetgen
