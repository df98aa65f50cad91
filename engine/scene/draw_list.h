#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vec2.h"

namespace engine {

class Texture2D;

enum class BlendMode : uint8_t {
  NORMAL,    // premultiplied-free alpha blending: src*a + dst*(1-a)
  ADDITIVE,  // src*a + dst
};

// One corner of a quad: position in design points (world space, y up),
// texture coordinates in 0..1 (v down, as images are stored), and colour.
struct Vertex {
  Vec2 position;
  Vec2 uv;
  Color4B color;
};

// A textured (or, with a null texture, solid) quad. Corners in the order
// bottom-left, bottom-right, top-left, top-right.
struct DrawQuad {
  const Texture2D* texture = nullptr;  // may be null: a plain coloured quad
  BlendMode blend = BlendMode::NORMAL;
  Vertex corners[4];
};

// What one frame draws, in order. Built by the Director each frame; the
// storage is reused so a steady frame allocates nothing.
class DrawList {
 public:
  void clear() { quads_.clear(); }
  void reserve(size_t n) { quads_.reserve(n); }
  void add(const DrawQuad& quad) { quads_.push_back(quad); }
  const std::vector<DrawQuad>& quads() const { return quads_; }
  size_t size() const { return quads_.size(); }

  // Draw calls after batching: a new call each time the texture or the blend
  // mode changes from one quad to the next.
  size_t countDrawCalls() const;

 private:
  std::vector<DrawQuad> quads_;
};

}  // namespace engine
