#pragma once

#include "engine/core/affine_transform.h"
#include "engine/core/rect.h"
#include "engine/scene/draw_list.h"

namespace engine {

// Fills a DrawQuad's corner positions from a rectangle in a node's space.
// Shared by every node that draws quads; internal to the scene folder.
class QuadBuilder {
 public:
  // Corners bottom-left, bottom-right, top-left, top-right of `rect` mapped
  // by `toWorld`.
  static void setPositions(DrawQuad& quad, const Rect& rect, const AffineTransform& toWorld) {
    quad.corners[0].position = toWorld.apply(Vec2(rect.getMinX(), rect.getMinY()));
    quad.corners[1].position = toWorld.apply(Vec2(rect.getMaxX(), rect.getMinY()));
    quad.corners[2].position = toWorld.apply(Vec2(rect.getMinX(), rect.getMaxY()));
    quad.corners[3].position = toWorld.apply(Vec2(rect.getMaxX(), rect.getMaxY()));
  }

  // Texture coordinates of an upright picture: u from left to right, v from
  // top (small) to bottom (large), as images are stored.
  static void setUprightUvs(DrawQuad& quad, float left, float right, float top, float bottom) {
    quad.corners[0].uv = Vec2(left, bottom);
    quad.corners[1].uv = Vec2(right, bottom);
    quad.corners[2].uv = Vec2(left, top);
    quad.corners[3].uv = Vec2(right, top);
  }

  static void setColor(DrawQuad& quad, const Color4B& color) {
    for (Vertex& v : quad.corners) v.color = color;
  }
};

}  // namespace engine
