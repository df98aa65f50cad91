#pragma once

namespace engine {

// Cuts convex polygons in output pixels down to a rectangle, carrying the
// texture coordinates and colours along. They are interpolated linearly
// along the edges, as the rasterizer itself does across a triangle, so a
// cut-down quad shows the same part of its picture where it remains.
class QuadClipper {
 public:
  struct Point {
    float x, y;  // output pixels
    float u, v;  // texture coordinates
    float r, g, b, a;
  };
  struct Box {
    float x0, y0, x1, y1;  // x0 <= x1, y0 <= y1
  };
  // A convex polygon of n <= 4 points clipped by each of a box's four edges
  // grows by at most one point per edge.
  static constexpr int kMaxPoints = 8;

  // Writes the part of the convex polygon `in` (n points, n <= 4, in order
  // around it) that lies inside `box` to `out` and returns its number of
  // points: 0 when nothing is inside, else 3 or more.
  static int clip(const Point* in, int n, const Box& box, Point* out);

 private:
  // One edge's half-plane: keeps the points where sign * (coordinate - at)
  // >= 0, x when onX, else y.
  static int clipEdge(const Point* in, int n, bool onX, float at, float sign, Point* out);
};

}  // namespace engine
