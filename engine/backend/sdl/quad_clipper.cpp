#include "engine/backend/sdl/quad_clipper.h"

namespace engine {

namespace {

QuadClipper::Point between(const QuadClipper::Point& p, const QuadClipper::Point& q, float t) {
  return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t,
          p.v + (q.v - p.v) * t, p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t,
          p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

}  // namespace

int QuadClipper::clip(const Point* in, int n, const Box& box, Point* out) {
  Point a[kMaxPoints], b[kMaxPoints];
  n = clipEdge(in, n, true, box.x0, 1.0f, a);
  n = clipEdge(a, n, true, box.x1, -1.0f, b);
  n = clipEdge(b, n, false, box.y0, 1.0f, a);
  n = clipEdge(a, n, false, box.y1, -1.0f, out);
  return n >= 3 ? n : 0;
}

int QuadClipper::clipEdge(const Point* in, int n, bool onX, float at, float sign, Point* out) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Point& p = in[i];
    const Point& q = in[(i + 1) % n];
    const float dp = sign * ((onX ? p.x : p.y) - at);
    const float dq = sign * ((onX ? q.x : q.y) - at);
    // A convex polygon keeps at most one more point per edge; the checks
    // keep a polygon that rounding made slightly concave within bounds.
    if (dp >= 0 && m < kMaxPoints) out[m++] = p;
    if ((dp >= 0) != (dq >= 0) && m < kMaxPoints) {
      Point cut = between(p, q, dp / (dp - dq));
      // Exactly on the edge, whatever the rounding of the division.
      (onX ? cut.x : cut.y) = at;
      out[m++] = cut;
    }
  }
  return m;
}

}  // namespace engine
