/*
 * Rasterises shapes by describing each as a signed distance function in points and passing it with
 * its bounds to fillSdf. That loop samples pixel centres, turns distance into coverage, asks the
 * Paint for a colour and writes to the target Image. Text takes another path: sizes and positions
 * are converted to pixels and handed to the FontRasterizer, so setFont must come first or nothing
 * is drawn.
 */
#include "core/painter.h"

#include <algorithm>
#include <cmath>

#include "core/font_rasterizer.h"

namespace assetgen {

namespace {

float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  // Projects the point onto the line, with t as the fraction of the way from a to b. Clamping t
  // makes points beyond an end measure to that end, which gives capsules their round caps. A
  // zero-length segment uses t = 0 and so acts as a single point.
  float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const float qx = ax + t * dx - px, qy = ay + t * dy - py;
  return std::sqrt(qx * qx + qy * qy);
}

float roundedBoxSdf(float px, float py, float x, float y, float w, float h, float r) {
  // The radius is limited to half the shorter side, so an oversized one yields a pill shape. For a
  // 10 by 10 box at the origin with r 2, the centre has qx = qy = -3 and a result of -5, while the
  // corner (10, 10) has qx = qy = 2 and about 0.83, just outside the rounding.
  r = std::min({r, w * 0.5f, h * 0.5f});
  const float cx = x + w * 0.5f, cy = y + h * 0.5f;
  const float qx = std::fabs(px - cx) - (w * 0.5f - r);
  const float qy = std::fabs(py - cy) - (h * 0.5f - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

Painter::Painter(Image& target, float scale, bool antialias)
    : target_(target), scale_(scale), antialias_(antialias) {}

Paint Painter::solid(Rgba c) {
  return [c](float, float) { return c; };
}

Paint Painter::vertical(float y0, Rgba top, float y1, Rgba bottom) {
  // The floor on the divisor avoids dividing by zero when y1 equals y0; mix clamps the ratio, so
  // the gradient becomes a hard step there. Beyond either end the end colour continues.
  return [=](float, float y) { return mix(top, bottom, (y - y0) / std::max(1e-6f, y1 - y0)); };
}

Paint Painter::horizontal(float x0, Rgba left, float x1, Rgba right) {
  return [=](float x, float) { return mix(left, right, (x - x0) / std::max(1e-6f, x1 - x0)); };
}

void Painter::fillSdf(float x0, float y0, float x1, float y1,
                      const std::function<float(float, float)>& sdf, const Paint& paint) {
  // The bounds grow by a pixel on each side so that the soft edge is not cut off, then are clipped
  // to the target.
  const int i0 = std::max(0, static_cast<int>(std::floor(x0 * scale_)) - 1);
  const int j0 = std::max(0, static_cast<int>(std::floor(y0 * scale_)) - 1);
  const int i1 = std::min(target_.width(), static_cast<int>(std::ceil(x1 * scale_)) + 1);
  const int j1 = std::min(target_.height(), static_cast<int>(std::ceil(y1 * scale_)) + 1);
  for (int j = j0; j < j1; ++j)
    for (int i = i0; i < i1; ++i) {
      const float px = (i + 0.5f) / scale_, py = (j + 0.5f) / scale_;
      const float d = sdf(px, py) * scale_;  // in pixels
      float coverage;
      if (antialias_)
        coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      else
        coverage = d <= 0.0f ? 1.0f : 0.0f;
      if (coverage <= 0.0f) continue;
      const Rgba c = paint(px, py);
      if (coverage >= 1.0f && c.a == 255)
        target_.set(i, j, c);
      else
        target_.blend(i, j, c, coverage);
    }
}

void Painter::rect(float x, float y, float w, float h, const Paint& paint) {
  fillSdf(
      x, y, x + w, y + h,
      [=](float px, float py) { return roundedBoxSdf(px, py, x, y, w, h, 0.0f); }, paint);
}

void Painter::roundedRect(float x, float y, float w, float h, float radius, const Paint& paint) {
  fillSdf(
      x, y, x + w, y + h,
      [=](float px, float py) { return roundedBoxSdf(px, py, x, y, w, h, radius); }, paint);
}

void Painter::roundedFrame(float x, float y, float w, float h, float radius, float thickness,
                           const Paint& paint) {
  fillSdf(
      x, y, x + w, y + h,
      [=](float px, float py) {
        const float outer = roundedBoxSdf(px, py, x, y, w, h, radius);
        const float inner = roundedBoxSdf(px, py, x + thickness, y + thickness, w - 2 * thickness,
                                          h - 2 * thickness, std::max(0.0f, radius - thickness));
        // Taking the larger value keeps points inside the outer box and outside the inner one.
        // With a 10 by 10 square frame of thickness 2, (1, 5) gives max(-1, -1) = -1, inside, and
        // the centre gives max(-5, 3) = 3, outside.
        return std::max(outer, -inner);
      },
      paint);
}

void Painter::circle(float cx, float cy, float r, const Paint& paint) {
  fillSdf(
      cx - r, cy - r, cx + r, cy + r,
      [=](float px, float py) { return std::hypot(px - cx, py - cy) - r; }, paint);
}

void Painter::ellipse(float cx, float cy, float rx, float ry, const Paint& paint) {
  fillSdf(
      cx - rx, cy - ry, cx + rx, cy + ry,
      [=](float px, float py) {
        // Scaled-circle approximation, good enough for small ellipses.
        const float nx = (px - cx) / rx, ny = (py - cy) / ry;
        const float k = std::sqrt(nx * nx + ny * ny);
        // Zero falls exactly on the edge, but distances along the longer axis are understated:
        // with radii 4 and 2, a point 6 from the centre on the long axis gives 1, not 2.
        return (k - 1.0f) * std::min(rx, ry);
      },
      paint);
}

void Painter::ring(float cx, float cy, float r, float thickness, const Paint& paint) {
  fillSdf(
      cx - r, cy - r, cx + r, cy + r,
      [=](float px, float py) {
        const float d = std::hypot(px - cx, py - cy);
        // The band grows inwards from r: for r 10 and thickness 3, a point at distance 8 gives
        // max(-2, -1) = -1, inside.
        return std::max(d - r, (r - thickness) - d);
      },
      paint);
}

void Painter::capsule(float x0, float y0, float x1, float y1, float r, const Paint& paint) {
  fillSdf(
      std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r,
      [=](float px, float py) { return segmentDistance(px, py, x0, y0, x1, y1) - r; }, paint);
}

void Painter::polygon(const std::vector<Pt>& pts, const Paint& paint) {
  if (pts.size() < 3) return;
  float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
  for (const Pt& p : pts) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // Capturing the points by reference is enough because fillSdf finishes with the function before
  // it returns.
  fillSdf(
      x0, y0, x1, y1,
      [&pts](float px, float py) {
        float d = 1e30f;
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
          const Pt& a = pts[i];
          const Pt& b = pts[j];
          d = std::min(d, segmentDistance(px, py, a.x, a.y, b.x, b.y));
          // Even-odd test: each edge crossed by a ray towards larger x flips the state. The first
          // condition also skips horizontal edges, so the division never sees a zero height.
          if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
        }
        return inside ? -d : d;
      },
      paint);
}

void Painter::text(const std::string& s, float x, float y, float size, Rgba fill,
                   Rgba outlineColour, float outline, int align) {
  if (!font_) return;
  font_->drawText(target_, x * scale_, y * scale_, s, static_cast<int>(std::lround(size * scale_)),
                  fill, outlineColour, static_cast<int>(std::lround(outline * scale_)), align);
}

float Painter::textWidth(const std::string& s, float size) const {
  if (!font_) return 0.0f;
  // Measures at the same rounded pixel size that text draws with, then converts back to points.
  return font_->textWidth(s, static_cast<int>(std::lround(size * scale_))) / scale_;
}

}  // namespace assetgen
