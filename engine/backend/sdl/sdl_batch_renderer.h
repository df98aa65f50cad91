#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/backend/sdl/letterbox.h"

namespace engine {

class DrawList;

// Sends a draw list to SDL_RenderGeometry. Quads are gathered into one
// preallocated vertex array and flushed as one call per run of quads that
// share a texture and a blend mode (or when the array is full), so a frame
// allocates nothing whatever its size.
//
// Positions arrive in design points (y up) and are mapped with the view:
// frame pixel = (point - visibleOrigin) * scale, y flipped, then placed in
// the output through the letterbox.
class SdlBatchRenderer {
 public:
  static constexpr size_t kDefaultCapacity = 8192;  // quads per call, at most

  explicit SdlBatchRenderer(SDL_Renderer* renderer, size_t capacityQuads = kDefaultCapacity);
  SdlBatchRenderer(const SdlBatchRenderer&) = delete;
  SdlBatchRenderer& operator=(const SdlBatchRenderer&) = delete;

  // Draws into the current target. `textures` maps a texture's backend id to
  // its SDL texture (null or out of range: the quad is skipped). `box` is in
  // output pixels.
  void draw(const DrawList& list, const Backend::View& view, const Letterbox& box,
            const std::vector<SDL_Texture*>& textures);

  size_t lastDrawCalls() const { return drawCalls_; }  // in the last draw()

 private:
  void flush();

  SDL_Renderer* renderer_;  // not owned
  size_t capacity_;
  std::vector<SDL_Vertex> vertices_;  // capacity_ * 4, filled up to count_ * 4
  std::vector<int> indices_;          // capacity_ * 6, fixed pattern
  size_t count_ = 0;                  // quads gathered since the last flush
  SDL_Texture* texture_ = nullptr;    // of the gathered quads; may be null
  SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
  size_t drawCalls_ = 0;
};

}  // namespace engine
