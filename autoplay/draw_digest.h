#pragma once

#include <cstdint>

namespace engine {
class DrawList;
}

// A fingerprint of what a frame draws: every quad's picture (by its image
// path and size), blend mode, corner positions, texture coordinates and
// colours, in drawing order. Two frames with the same digest show the same
// picture on any backend. 64-bit FNV-1a.
class DrawDigest {
 public:
  static uint64_t of(const engine::DrawList& list);
};
