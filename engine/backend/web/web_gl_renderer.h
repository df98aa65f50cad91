#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/backend/letterbox.h"
#include "engine/core/color.h"
#include "engine/scene/draw_list.h"

namespace engine {

// Draws the engine's draw list with WebGL (OpenGL ES 2): one vertex buffer
// into which the frame's whole list is uploaded straight from its own vertex
// array, once a frame; each run of quads that share a texture and a blend
// mode (at most kCapacity of them) is drawn from its place in it with one
// call through a fixed index pattern uploaded once. The vertex shader maps
// design points to output pixels, so the CPU touches no vertex. A steady
// frame allocates nothing of ours. A run of opaque quads on an opaque
// texture is drawn without blending (the same pixels, fewer reads).
//
// It draws what the SDL backend's renderer draws: the same mapping from
// design points through the view and the letterbox to output pixels, the
// same blending (normal: source alpha over; additive: source times its
// alpha added), vertex colours multiplying the texture (tint and opacity),
// linear filtering, and the letterbox's border cleared black and kept free
// of what the no-border policy lets overflow. A quad without a texture
// samples a white texel.
class WebGlRenderer {
 public:
  static constexpr size_t kCapacity = 8192;  // quads per call, at most (16-bit indices)

  WebGlRenderer();
  ~WebGlRenderer();
  WebGlRenderer(const WebGlRenderer&) = delete;
  WebGlRenderer& operator=(const WebGlRenderer&) = delete;

  // False when the shaders could not be built (the context is unusable).
  bool isReady() const { return program_ != 0; }

  // Makes a texture of RGBA pixels, rows from the top; 0 on failure.
  uint32_t createTexture(const uint8_t* rgba, int width, int height);
  void deleteTexture(uint32_t texture);

  // Clears the output (outputWidth x outputHeight pixels) and draws the list.
  // `textures` maps a texture's backend id to its GL texture (0 or out of
  // range: the quad is skipped).
  void draw(const DrawList& list, const Backend::View& view, const Letterbox& box, int outputWidth,
            int outputHeight, const std::vector<uint32_t>& textures);

  // The output's pixels, rows from the top, after the last draw.
  void readPixels(int width, int height, std::vector<Color4B>& pixels) const;

  size_t lastDrawCalls() const { return drawCalls_; }

 private:
  enum class Blending { UNSET, NONE, NORMAL, ADDITIVE };
  // The GL state a frame's runs set, so that each change is made once.
  struct DrawState {
    Blending blending = Blending::UNSET;
    uint32_t texture = 0;
  };

  void drawRun(const Vertex* corners, size_t first, size_t quads, uint32_t texture,
               BlendMode blend);
  void setBlending(Blending blending);
  void finishDraw();
  void buildProgram();

  uint32_t program_ = 0;
  uint32_t vertexBuffer_ = 0;
  uint32_t indexBuffer_ = 0;
  uint32_t white_ = 0;  // the 1x1 texture of untextured quads
  int viewportLocation_ = -1;
  int mapLocation_ = -1;
  int samplerLocation_ = -1;
  size_t drawCalls_ = 0;
  DrawState state_;
  std::vector<bool> opaque_;  // by GL texture name: every texel at full alpha
};

}  // namespace engine
