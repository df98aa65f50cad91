#include "engine/backend/web/web_gl_renderer.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/assets/texture2d.h"
#include "engine/runtime/log.h"
#include "engine/scene/draw_list.h"

namespace engine {

namespace {

constexpr const char* kTag = "webgl";

// Positions arrive in design points (the draw list's own vertices, uploaded
// as they stand), are mapped to output pixels (y down) by
// pixel = map.xz * point + map.yw, and leave in clip space.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_map;
uniform vec2 u_viewport;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  vec2 pixel = vec2(u_map.x * a_position.x + u_map.y, u_map.z * a_position.y + u_map.w);
  vec2 clip = pixel / u_viewport * 2.0 - 1.0;
  gl_Position = vec4(clip.x, -clip.y, 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
}
)";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

GLuint compile(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    logPrint(LogPriority::ERROR, kTag, "shader: %s", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

enum Attribute : GLuint { POSITION = 0, UV = 1, COLOR = 2 };

}  // namespace

WebGlRenderer::WebGlRenderer() {
  buildProgram();
  if (!program_) return;

  // Corners come bottom-left, bottom-right, top-left, top-right: two
  // triangles (0 1 2) and (1 3 2).
  std::vector<uint16_t> indices(kCapacity * 6);
  for (size_t q = 0; q < kCapacity; ++q) {
    const auto base = static_cast<uint16_t>(q * 4);
    uint16_t* idx = &indices[q * 6];
    idx[0] = base;
    idx[1] = static_cast<uint16_t>(base + 1);
    idx[2] = static_cast<uint16_t>(base + 2);
    idx[3] = static_cast<uint16_t>(base + 1);
    idx[4] = static_cast<uint16_t>(base + 3);
    idx[5] = static_cast<uint16_t>(base + 2);
  }
  glGenBuffers(1, &indexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
               indices.data(), GL_STATIC_DRAW);

  glGenBuffers(1, &vertexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glEnableVertexAttribArray(POSITION);
  glEnableVertexAttribArray(UV);
  glEnableVertexAttribArray(COLOR);

  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = createTexture(white, 1, 1);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

WebGlRenderer::~WebGlRenderer() {
  if (white_) deleteTexture(white_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
  if (program_) glDeleteProgram(program_);
}

void WebGlRenderer::buildProgram() {
  const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vertex || !fragment) return;
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glBindAttribLocation(program, POSITION, "a_position");
  glBindAttribLocation(program, UV, "a_uv");
  glBindAttribLocation(program, COLOR, "a_color");
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    logPrint(LogPriority::ERROR, kTag, "shader program: %s", log);
    glDeleteProgram(program);
    return;
  }
  program_ = program;
  glUseProgram(program_);
  viewportLocation_ = glGetUniformLocation(program_, "u_viewport");
  mapLocation_ = glGetUniformLocation(program_, "u_map");
  samplerLocation_ = glGetUniformLocation(program_, "u_texture");
  glUniform1i(samplerLocation_, 0);
}

namespace {

bool everyPixelOpaque(const uint8_t* rgba, int width, int height) {
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < count; ++i) {
    if (rgba[4 * i + 3] != 255) return false;
  }
  return true;
}

// Every corner of the run's quads at full opacity.
bool everyCornerOpaque(const Vertex* corners, size_t quads) {
  for (size_t i = 0; i < quads * 4; ++i) {
    if (corners[i].color.a != 255) return false;
  }
  return true;
}

}  // namespace

uint32_t WebGlRenderer::createTexture(const uint8_t* rgba, int width, int height) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  if (!texture) return 0;
  if (opaque_.size() <= texture) opaque_.resize(texture + 1, false);
  opaque_[texture] = everyPixelOpaque(rgba, width, height);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Any size: no mipmaps, edges clamped (what WebGL allows for every size).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return texture;
}

void WebGlRenderer::deleteTexture(uint32_t texture) {
  if (texture < opaque_.size()) opaque_[texture] = false;
  const GLuint name = texture;
  glDeleteTextures(1, &name);
}

void WebGlRenderer::draw(const DrawList& list, const Backend::View& view, const Letterbox& box,
                         int outputWidth, int outputHeight, const std::vector<uint32_t>& textures) {
  drawCalls_ = 0;
  glViewport(0, 0, outputWidth, outputHeight);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  if (!program_) return;
  if (box.hasBorder()) {
    // What the no-border policy lets overflow stays out of the border. GL's
    // scissor counts rows from the bottom.
    const Size& frame = box.getFrame();
    const int x = static_cast<int>(std::lround(box.getOffsetX()));
    const int y = static_cast<int>(std::lround(box.getOffsetY()));
    const int w = static_cast<int>(std::lround(frame.width * box.getScale()));
    const int h = static_cast<int>(std::lround(frame.height * box.getScale()));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, outputHeight - y - h, w, h);
  }
  glUseProgram(program_);
  glUniform2f(viewportLocation_, static_cast<float>(outputWidth), static_cast<float>(outputHeight));
  // output = a * point + b on each axis, the y axis flipped.
  const float s = box.getScale();
  const float ax = view.scaleX * s;
  const float bx = box.getOffsetX() - view.visibleOriginX * ax;
  const float ay = -view.scaleY * s;
  const float by = box.getOffsetY() + box.getFrame().height * s - view.visibleOriginY * ay;
  glUniform4f(mapLocation_, ax, bx, ay, by);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glActiveTexture(GL_TEXTURE0);
  state_ = DrawState{};

  // The frame's vertices go up in one upload, straight from the list, into
  // a fresh store (the last frame's may still be read by the GPU): a run
  // that overwrote what the run before it had just drawn from would make
  // the driver copy the buffer or wait. Then one call per run of quads that
  // share a style, each from its own place in the store.
  const size_t quads = list.size();
  if (quads == 0) {
    finishDraw();
    return;
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 4 * sizeof(Vertex)),
               list.vertices(), GL_STREAM_DRAW);
  for (size_t r = 0; r < list.runCount(); ++r) {
    const QuadRun run = list.run(r);
    uint32_t texture = white_;
    if (run.style.texture) {
      const uint32_t id = run.style.texture->getBackendId();
      texture = id < textures.size() ? textures[id] : 0;
    }
    if (texture == 0) continue;
    const size_t runEnd = run.first + run.count;
    for (size_t first = run.first; first < runEnd;) {
      // A clear quad ends a call and is left out: it would cost its whole
      // size in fill and change no pixel.
      if (isClearQuad(list.corners(first))) {
        ++first;
        continue;
      }
      size_t end = first + 1;
      while (end < runEnd && end - first < kCapacity && !isClearQuad(list.corners(end))) ++end;
      drawRun(list.corners(first), first, end - first, texture, run.style.blend);
      first = end;
    }
  }
  finishDraw();
}

void WebGlRenderer::finishDraw() {
  glDisable(GL_SCISSOR_TEST);
  // What other code may bind or set meanwhile (a texture's upload, a
  // read-back) is not tracked: the next frame sets everything again.
  glEnable(GL_BLEND);
}

void WebGlRenderer::drawRun(const Vertex* corners, size_t first, size_t quads, uint32_t texture,
                            BlendMode blend) {
  // A normal run of opaque quads on an opaque texture covers what is below
  // it whatever the blending, so it is drawn without: the same pixels, with
  // no read of the destination (a full-screen sky is a whole screen of
  // reads on a phone).
  const bool opaque = blend == BlendMode::NORMAL && texture < opaque_.size() && opaque_[texture] &&
                      everyCornerOpaque(corners, quads);
  const Blending blending = opaque                         ? Blending::NONE
                            : blend == BlendMode::ADDITIVE ? Blending::ADDITIVE
                                                           : Blending::NORMAL;
  setBlending(blending);
  if (state_.texture != texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    state_.texture = texture;
  }
  // The fixed index pattern counts from the run's first corner.
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  const size_t base = first * 4 * sizeof(Vertex);
  glVertexAttribPointer(POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(Vertex, position)));
  glVertexAttribPointer(UV, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(Vertex, uv)));
  glVertexAttribPointer(COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(base + offsetof(Vertex, color)));
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
  ++drawCalls_;
}

void WebGlRenderer::setBlending(Blending blending) {
  if (state_.blending == blending) return;
  if (blending == Blending::NONE) {
    glDisable(GL_BLEND);
  } else {
    if (state_.blending == Blending::NONE || state_.blending == Blending::UNSET) {
      glEnable(GL_BLEND);
    }
    // As SDL blends: normal is source alpha over, keeping the destination's
    // coverage; additive adds the source times its alpha and leaves alpha.
    if (blending == Blending::ADDITIVE) {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
  }
  state_.blending = blending;
}

void WebGlRenderer::readPixels(int width, int height, std::vector<Color4B>& pixels) const {
  static_assert(sizeof(Color4B) == 4);
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL reads rows from the bottom.
  for (int y = 0; y < height / 2; ++y) {
    Color4B* a = &pixels[static_cast<size_t>(y) * static_cast<size_t>(width)];
    Color4B* b = &pixels[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width)];
    for (int x = 0; x < width; ++x) std::swap(a[x], b[x]);
  }
}

}  // namespace engine
