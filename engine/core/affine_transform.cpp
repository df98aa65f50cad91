#include "engine/core/affine_transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

Rect AffineTransform::apply(const Rect& r) const {
  const Vec2 p0 = apply(Vec2(r.getMinX(), r.getMinY()));
  const Vec2 p1 = apply(Vec2(r.getMaxX(), r.getMinY()));
  const Vec2 p2 = apply(Vec2(r.getMinX(), r.getMaxY()));
  const Vec2 p3 = apply(Vec2(r.getMaxX(), r.getMaxY()));
  const float minX = std::min({p0.x, p1.x, p2.x, p3.x});
  const float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
  const float minY = std::min({p0.y, p1.y, p2.y, p3.y});
  const float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
  return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::inverse() const {
  const float det = a * d - b * c;
  if (det == 0.0f) return identity();
  const float inv = 1.0f / det;
  AffineTransform r;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  r.tx = (c * ty - d * tx) * inv;
  r.ty = (b * tx - a * ty) * inv;
  return r;
}

AffineTransform AffineTransform::rotationDegrees(float degrees) {
  float cs = 0.0f, sn = 0.0f;
  cosSinDegrees(degrees, cs, sn);
  // Positive angles turn clockwise on a y-up screen.
  return {cs, -sn, sn, cs, 0, 0};
}

void AffineTransform::cosSinDegrees(float degrees, float& cs, float& sn) {
  // Quarter turns are exact, so a picture turned by one keeps its edges on
  // the pixel grid; other angles in single precision, which is all a float
  // position can hold.
  const float quarters = degrees / 90.0f;
  if (quarters == std::nearbyint(quarters) && std::fabs(quarters) < 1e6f) {
    static constexpr float kCos[4] = {1, 0, -1, 0};
    static constexpr float kSin[4] = {0, 1, 0, -1};
    const int q = static_cast<int>(quarters) & 3;  // two's complement: -1 & 3 == 3
    cs = kCos[q];
    sn = kSin[q];
    return;
  }
  const float rad = degrees * (std::numbers::pi_v<float> / 180.0f);
  cs = std::cos(rad);
  sn = std::sin(rad);
}
}  // namespace engine
