#pragma once

#include <cmath>
#include <numbers>

#include "engine/core/rect.h"
#include "engine/core/vec2.h"

namespace engine {

// A 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1;
  float tx = 0, ty = 0;

  static constexpr AffineTransform identity() { return {}; }

  constexpr Vec2 apply(const Vec2& p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
  }

  // The axis-aligned bounds of a rectangle mapped by this transform.
  Rect apply(const Rect& r) const;

  // this ∘ other: first other, then this.
  constexpr AffineTransform concat(const AffineTransform& t2) const {
    // Returns the map p -> this(t2(p)).
    return {a * t2.a + c * t2.b, b * t2.a + d * t2.b,        a * t2.c + c * t2.d,
            b * t2.c + d * t2.d, a * t2.tx + c * t2.ty + tx, b * t2.tx + d * t2.ty + ty};
  }

  AffineTransform inverse() const;

  static constexpr AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static constexpr AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Clockwise rotation by the given angle in degrees (y up).
  static AffineTransform rotationDegrees(float degrees);
  // The cosine and sine of an angle in degrees (counter-clockwise positive,
  // as in mathematics); exact at quarter turns.
  static void cosSinDegrees(float degrees, float& cs, float& sn) {
    // Quarter turns are exact, so a picture turned by one keeps its edges on
    // the pixel grid; other angles in single precision, which is all a float
    // position can hold. (A whole number of quarters below a million turns
    // converts to int and back unchanged; the test needs no rounding call.)
    const float quarters = degrees / 90.0f;
    if (std::fabs(quarters) < 1e6f) {
      const int whole = static_cast<int>(quarters);
      if (static_cast<float>(whole) == quarters) {
        static constexpr float kCos[4] = {1, 0, -1, 0};
        static constexpr float kSin[4] = {0, 1, 0, -1};
        const int q = whole & 3;  // two's complement: -1 & 3 == 3
        cs = kCos[q];
        sn = kSin[q];
        return;
      }
    }
    const float rad = degrees * (std::numbers::pi_v<float> / 180.0f);
    cs = std::cos(rad);
    sn = std::sin(rad);
  }
};

}  // namespace engine
