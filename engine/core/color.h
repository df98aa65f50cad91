/*
 * Plain byte colours, with and without alpha, usable in constant expressions. A Color3B widens to
 * a Color4B when given an alpha, and rgb() goes back by dropping it.
 */
#pragma once

#include <cstdint>

namespace engine {

// A colour as red, green and blue bytes.
struct Color3B {
  // A default-constructed colour is white, not black.
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;

  constexpr Color3B() = default;
  constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
  constexpr bool operator==(const Color3B& o) const = default;

  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
  static constexpr Color3B red() { return {255, 0, 0}; }
  static constexpr Color3B green() { return {0, 255, 0}; }
  static constexpr Color3B blue() { return {0, 0, 255}; }
  static constexpr Color3B yellow() { return {255, 255, 0}; }
};

// A colour with alpha, all bytes.
struct Color4B {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  // Alpha starts at full, so a default Color4B is opaque white.
  uint8_t a = 255;

  constexpr Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
  // Compares alpha too: two colours with equal red, green and blue but different alpha are
  // unequal.
  constexpr bool operator==(const Color4B& o) const = default;

  constexpr Color3B rgb() const { return {r, g, b}; }
};

}  // namespace engine
