/*
 * Holds the parts of the affine map that are not inline: bounds of a mapped rectangle, inversion
 * and rotation.
 */
#include "engine/core/affine_transform.h"

#include <algorithm>

namespace engine {

Rect AffineTransform::apply(const Rect& r) const {
  // After a rotation or flip any corner can be the extreme one, so all four are mapped.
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
  // A map that flattens the plane has no inverse; identity is returned instead.
  if (det == 0.0f) return identity();
  const float inv = 1.0f / det;
  AffineTransform r;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  // Undoes the translation through the inverted linear part: scale 2 with tx 10 gives -2 * 10 / 4
  // = -5, so x = 0.5x' - 5.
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

}  // namespace engine
