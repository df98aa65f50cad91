/*
 * Provides componentwise 2D arithmetic on a small value type, where only the compound assignments
 * modify their object and everything but the square-root-based length and distance is constexpr.
 */
#pragma once

#include <cmath>

namespace engine {

// A point or a displacement in design points (y up).
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(const Vec2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(const Vec2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  // Compares components exactly, with no tolerance, so values that rounded differently are
  // unequal.
  constexpr bool operator==(const Vec2& o) const = default;

  float length() const { return std::sqrt(x * x + y * y); }
  // Length of the difference: (4, 6) to (1, 2) gives (3, 4), hence 5.
  float distance(const Vec2& o) const { return (*this - o).length(); }
  constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }

  static constexpr Vec2 zero() { return {0.0f, 0.0f}; }
};

// The member operator only accepts the scalar on the right; this forwards the other order to it.
constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

}  // namespace engine
