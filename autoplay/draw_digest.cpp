#include "draw_digest.h"

#include <cstring>
#include <string>

#include "engine/assets/texture2d.h"
#include "engine/scene/draw_list.h"

namespace {

constexpr uint64_t kOffset = 14695981039346656037ull;
constexpr uint64_t kPrime = 1099511628211ull;

class Fnv {
 public:
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      hash_ ^= p[i];
      hash_ *= kPrime;
    }
  }
  template <typename T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
  uint64_t get() const { return hash_; }

 private:
  uint64_t hash_ = kOffset;
};

}  // namespace

uint64_t DrawDigest::of(const engine::DrawList& list) {
  Fnv h;
  const engine::Texture2D* lastTexture = nullptr;
  bool first = true;
  for (const engine::DrawQuad& quad : list.quads()) {
    // A texture's identity is its file; hash it only when it changes.
    if (first || quad.texture != lastTexture) {
      first = false;
      lastTexture = quad.texture;
      if (quad.texture) {
        // The asset folder and file name, not where the assets are
        // installed: a replay elsewhere shows the same picture.
        const std::string& path = quad.texture->getPath();
        size_t from = path.rfind('/');
        if (from != std::string::npos && from > 0) from = path.rfind('/', from - 1);
        from = from == std::string::npos ? 0 : from + 1;
        h.bytes(path.data() + from, path.size() - from);
        h.value(quad.texture->getPixelsWide());
        h.value(quad.texture->getPixelsHigh());
      } else {
        h.value(uint8_t{0});
      }
    }
    h.value(static_cast<uint8_t>(quad.blend));
    for (const engine::Vertex& v : quad.corners) {
      h.value(v.position.x);
      h.value(v.position.y);
      h.value(v.uv.x);
      h.value(v.uv.y);
      h.value(v.color.r);
      h.value(v.color.g);
      h.value(v.color.b);
      h.value(v.color.a);
    }
  }
  // As 64 bits on every platform (size_t is 32 bits in the browser).
  h.value(static_cast<uint64_t>(list.size()));
  return h.get();
}
