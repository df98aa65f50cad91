#include "engine/backend/sdl/sdl_batch_renderer.h"

#include "engine/assets/texture2d.h"
#include "engine/scene/draw_list.h"

namespace engine {

namespace {

SDL_BlendMode toSdl(BlendMode mode) {
  return mode == BlendMode::ADDITIVE ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

SdlBatchRenderer::SdlBatchRenderer(SDL_Renderer* renderer, size_t capacityQuads)
    : renderer_(renderer), capacity_(capacityQuads > 0 ? capacityQuads : 1) {
  vertices_.resize(capacity_ * 4);
  indices_.resize(capacity_ * 6);
  // Corners come bottom-left, bottom-right, top-left, top-right: two
  // triangles (0 1 2) and (1 3 2).
  for (size_t q = 0; q < capacity_; ++q) {
    const int base = static_cast<int>(q * 4);
    int* idx = &indices_[q * 6];
    idx[0] = base;
    idx[1] = base + 1;
    idx[2] = base + 2;
    idx[3] = base + 1;
    idx[4] = base + 3;
    idx[5] = base + 2;
  }
}

void SdlBatchRenderer::draw(const DrawList& list, const Backend::View& view, const Letterbox& box,
                            const std::vector<SDL_Texture*>& textures) {
  drawCalls_ = 0;
  count_ = 0;
  // output = a * point + b on each axis, the y axis flipped.
  const float s = box.getScale();
  const float ax = view.scaleX * s;
  const float bx = box.getOffsetX() - view.visibleOriginX * ax;
  const float ay = -view.scaleY * s;
  const float by = box.getOffsetY() + box.getFrame().height * s - view.visibleOriginY * ay;

  for (const DrawQuad& quad : list.quads()) {
    SDL_Texture* texture = nullptr;
    if (quad.texture) {
      const uint32_t id = quad.texture->getBackendId();
      if (id >= textures.size() || !textures[id]) continue;
      texture = textures[id];
    }
    const SDL_BlendMode blend = toSdl(quad.blend);
    if (count_ > 0 && (texture != texture_ || blend != blend_)) flush();
    if (count_ == capacity_) flush();
    texture_ = texture;
    blend_ = blend;
    SDL_Vertex* v = &vertices_[count_ * 4];
    for (int c = 0; c < 4; ++c) {
      const Vertex& in = quad.corners[c];
      v[c].position.x = ax * in.position.x + bx;
      v[c].position.y = ay * in.position.y + by;
      v[c].color = SDL_Color{in.color.r, in.color.g, in.color.b, in.color.a};
      v[c].tex_coord.x = in.uv.x;
      v[c].tex_coord.y = in.uv.y;
    }
    ++count_;
  }
  if (count_ > 0) flush();
}

void SdlBatchRenderer::flush() {
  if (texture_) {
    SDL_SetTextureBlendMode(texture_, blend_);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, blend_);
  }
  SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(count_ * 4),
                     indices_.data(), static_cast<int>(count_ * 6));
  ++drawCalls_;
  count_ = 0;
}

}  // namespace engine
