#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/backend/letterbox.h"
#include "engine/backend/sdl/quad_clipper.h"
#include "engine/scene/draw_list.h"

namespace engine {

// Sends a draw list to SDL_RenderGeometryRaw, one call per run of quads that
// share a texture and a blend mode (or when a run fills the preallocated
// arrays), so a frame allocates nothing whatever its size.
//
// Positions arrive in design points (y up) and are mapped with the view:
// frame pixel = (point - visibleOrigin) * scale, y flipped, then placed in
// the output through the letterbox. That mapping is the one pass over the
// list: the mapped positions go to an array of their own, and SDL reads each
// quad's texture coordinates and colours straight from the list.
//
// Some quads SDL's software renderer cannot draw as they stand, or draws at
// a cost that grows with their size on every frame; these are cut down
// first (their pieces drawn from arrays of their own). The software
// renderer blends every triangle, and every mirrored or overflowing scaled
// rectangle, through a temporary picture of its size, made and freed each
// time: megabytes for a large one, which the host's allocator hands out
// through mmap, so they fault in anew on every frame. Pieces of at most
// kMaxPiece pixels on a side keep those temporaries small.
// - a quad it rasterizes as triangles (turned, skewed, or with colours that
//   differ by corner) more than kMaxPiece pixels across is drawn in pieces.
//   On large triangles its texture lookups also go wrong and read outside
//   the picture (a crash at 4K).
// - a quad with a corner more than the target's own size beyond the target
//   is drawn by its part inside the target, in pieces.
// (An upright textured quad crossing the target's edge goes to SDL as it
// stands, temporary and all: SDL's copy of such a rectangle cut to the
// target was seen to read past its picture.)
// - an upright textured quad whose picture is mirrored, more than kMaxPiece
//   pixels across, is drawn in pieces.
// Quads wholly outside the target (by more than kShownMargin) are left out:
// they cannot colour a pixel of it, and SDL would still take each of them
// through its whole pipeline before finding that out. The rooftops scroll
// in and out beyond the frame's edges all the time. A quad that reaches into
// the target goes to SDL whole, as above.
class SdlBatchRenderer {
 public:
  static constexpr size_t kDefaultCapacity = 8192;  // quads per call, at most
  static constexpr float kMaxPiece = 128.0f;        // output pixels
  // How far beyond the target a quad must lie to be left out: SDL truncates
  // a rectangle's edges to whole pixels, and without a border the target
  // may fall short of the output's edge by up to half a pixel.
  static constexpr float kShownMargin = 2.0f;  // output pixels

  explicit SdlBatchRenderer(SDL_Renderer* renderer, size_t capacityQuads = kDefaultCapacity);
  SdlBatchRenderer(const SdlBatchRenderer&) = delete;
  SdlBatchRenderer& operator=(const SdlBatchRenderer&) = delete;

  // Draws into the current target. `textures` maps a texture's backend id to
  // its SDL texture (null or out of range: the quad is skipped). `box` is in
  // output pixels: the target is the launch frame's place in the output.
  void draw(const DrawList& list, const Backend::View& view, const Letterbox& box,
            const std::vector<SDL_Texture*>& textures);

  size_t lastDrawCalls() const { return drawCalls_; }  // in the last draw()

  // On by default; a benchmark of the vertex work turns it off, so that the
  // quads beyond the target reach SDL as they did before it.
  void setLeaveOutUnseen(bool leaveOut) { leaveOutUnseen_ = leaveOut; }

 private:
  enum class Handling { AS_IS, PIECES, LEAVE_OUT };
  enum class Run { NONE, LIST, PIECES };

  // A quad's bounds in output pixels.
  struct Bounds {
    float x0, y0, x1, y1;
  };
  // The tests below are combined without branches: in a scene in motion
  // each is as likely as not to decide the answer.
  static bool isSmall(const Bounds& b) {
    return (b.x1 - b.x0 <= kMaxPiece) & (b.y1 - b.y0 <= kMaxPiece);
  }
  // Wholly inside the box.
  static bool isWithin(const Bounds& b, const QuadClipper::Box& box) {
    return (b.x0 >= box.x0) & (b.x1 <= box.x1) & (b.y0 >= box.y0) & (b.y1 <= box.y1);
  }
  // Overlapping the box.
  static bool overlaps(const Bounds& b, const QuadClipper::Box& box) {
    return (b.x1 > box.x0) & (b.x0 < box.x1) & (b.y1 > box.y0) & (b.y0 < box.y1);
  }
  // Within the target's own size of the target on every side.
  bool isNear(const Bounds& b) const { return isWithin(b, near_); }
  // Overlapping the target grown by kShownMargin: only such a quad can
  // colour a pixel of the frame. (All are, when nothing is left out.)
  bool isShown(const Bounds& b) const { return !leaveOutUnseen_ || overlaps(b, shown_); }
  // The handling of a quad that is large or far from the target.
  Handling classifyUncommon(const Vertex* corners, const SDL_FPoint* xy, const Bounds& bounds,
                            bool textured) const;
  // The SDL texture of a style (null for a plain coloured quad); false when
  // the style's texture has none, and its quads are skipped.
  static bool findTexture(const QuadStyle& style, const std::vector<SDL_Texture*>& textures,
                          SDL_Texture*& texture);
  // Maps, sorts and queues the quads of one run of the list.
  void drawRun(const Vertex* quads, size_t count, SDL_Texture* texture, SDL_BlendMode blend);
  // Sends the current run and starts one of the given kind and style.
  void startRun(Run kind, SDL_Texture* texture, SDL_BlendMode blend, const Vertex* corners);
  void addPieces(const Vertex* corners, const SDL_FPoint* xy);
  void addPolygon(const QuadClipper::Point* points, int n);
  void flush();

  SDL_Renderer* renderer_;  // not owned
  size_t capacity_;
  // output = a * point + b on each axis (y flipped), in the current draw().
  float ax_ = 1, bx_ = 0, ay_ = -1, by_ = 0;
  QuadClipper::Box target_{};  // output pixels, in the current draw()
  QuadClipper::Box near_{};    // the target grown by its own size on every side
  QuadClipper::Box shown_{};   // the target grown by kShownMargin on every side

  // The run read from the list: its first quad's corners, and the mapped
  // positions of its count_ quads.
  const Vertex* runCorners_ = nullptr;
  std::vector<SDL_FPoint> xy_;  // (capacity_ + 1) * 4
  std::vector<int> indices_;    // capacity_ * 6, fixed pattern
  size_t count_ = 0;

  // The run of cut-down pieces, with their own vertices and indices.
  std::vector<SDL_Vertex> pieceVertices_;  // capacity reserved up front
  std::vector<int> pieceIndices_;

  Run run_ = Run::NONE;
  SDL_Texture* texture_ = nullptr;  // of the current run; may be null
  SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
  size_t drawCalls_ = 0;
  bool leaveOutUnseen_ = true;
};

}  // namespace engine
