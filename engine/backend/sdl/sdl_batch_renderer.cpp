#include "engine/backend/sdl/sdl_batch_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/texture2d.h"
#include "engine/core/float4.h"
#include "engine/scene/draw_list.h"

namespace engine {

namespace {

// SDL reads the list's colours as SDL_Color: the same four bytes in the
// same order.
static_assert(sizeof(SDL_Color) == sizeof(Color4B));
static_assert(offsetof(SDL_Color, r) == offsetof(Color4B, r) &&
              offsetof(SDL_Color, a) == offsetof(Color4B, a));

constexpr size_t kPieceVertices = 4096;  // per call of pieces, at most
// A polygon of QuadClipper::kMaxPoints points makes kMaxPoints - 2 triangles.
constexpr size_t kPieceIndices = kPieceVertices * 3;

SDL_BlendMode toSdl(BlendMode mode) {
  return mode == BlendMode::ADDITIVE ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

QuadClipper::Point pointOf(const Vertex& v, const SDL_FPoint& xy) {
  const Color4B& c = v.color;
  return {xy.x, xy.y, v.uv.x, v.uv.y, float(c.r), float(c.g), float(c.b), float(c.a)};
}

// SDL's software renderer copies a quad whose corners lie on the axes as a
// rectangle, and truncates its left edge and its width each on its own: at a
// scale that is not whole, two pictures side by side (the television's
// halves, a rooftop's tiles) then leave a column of background between
// them. Rounding each corner to the pixel first makes a shared edge land
// on the same pixel for both.
//
// A quad's corners come as two pairs: p01 = (x0, y0, x1, y1) and
// p23 = (x2, y2, x3, y3), in output pixels.
bool isAxisAligned(const Float4& p01, const Float4& p23) {
  return p01[1] == p01[3] && p23[1] == p23[3] && p01[0] == p23[0] && p01[2] == p23[2];
}

Float4 snappedToPixels(const Float4& p) {
  const auto snap = [](float v) { return std::floor(v + 0.5f); };
  return Float4{snap(p[0]), snap(p[1]), snap(p[2]), snap(p[3])};
}

// The lane by lane result of comparing two Float4: all bits set where true.
using Mask4 = int32_t __attribute__((vector_size(16)));

// True where both the x and the y lane (the first two) of a mask are.
bool xAndY(const Mask4& m) {
  return (m[0] & m[1]) != 0;
}

// Lane by lane, as std::min and std::max compare.
Float4 lower(const Float4& a, const Float4& b) {
  return b < a ? b : a;
}
Float4 higher(const Float4& a, const Float4& b) {
  return a < b ? b : a;
}

uint8_t colourByte(float c) {
  return static_cast<uint8_t>(std::clamp(std::lround(c), 0L, 255L));
}

}  // namespace

SdlBatchRenderer::SdlBatchRenderer(SDL_Renderer* renderer, size_t capacityQuads)
    : renderer_(renderer), capacity_(capacityQuads > 0 ? capacityQuads : 1) {
  xy_.resize((capacity_ + 1) * 4);  // and a spare slot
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
  pieceVertices_.reserve(kPieceVertices);
  pieceIndices_.reserve(kPieceIndices);
}

void SdlBatchRenderer::draw(const DrawList& list, const Backend::View& view, const Letterbox& box,
                            const std::vector<SDL_Texture*>& textures) {
  drawCalls_ = 0;
  count_ = 0;
  run_ = Run::NONE;
  pieceVertices_.clear();
  pieceIndices_.clear();
  // output = a * point + b on each axis, the y axis flipped.
  const float s = box.getScale();
  ax_ = view.scaleX * s;
  bx_ = box.getOffsetX() - view.visibleOriginX * ax_;
  ay_ = -view.scaleY * s;
  by_ = box.getOffsetY() + box.getFrame().height * s - view.visibleOriginY * ay_;
  target_ = {box.getOffsetX(), box.getOffsetY(), box.getOffsetX() + box.getFrame().width * s,
             box.getOffsetY() + box.getFrame().height * s};

  const float w = target_.x1 - target_.x0, h = target_.y1 - target_.y0;
  near_ = {target_.x0 - w, target_.y0 - h, target_.x1 + w, target_.y1 + h};
  const float m = kShownMargin;
  shown_ = {target_.x0 - m, target_.y0 - m, target_.x1 + m, target_.y1 + m};

  // A style is looked up once for each run of quads that share it.
  const Vertex* const vertices = list.vertices();
  for (size_t r = 0; r < list.runCount(); ++r) {
    const QuadRun run = list.run(r);
    SDL_Texture* texture = nullptr;
    if (!findTexture(run.style, textures, texture)) continue;
    drawRun(vertices + 4 * run.first, run.count, texture, toSdl(run.style.blend));
  }
  flush();
}

void SdlBatchRenderer::drawRun(const Vertex* quads, size_t count, SDL_Texture* texture,
                               SDL_BlendMode blend) {
  // In registers for the whole run: output = scale * point + offset, x and
  // y of two corners at a time; and the boxes a quad is tested against.
  const Float4 scale = {ax_, ay_, ax_, ay_};
  const Float4 offset = {bx_, by_, bx_, by_};
  const Float4 nearLow = {near_.x0, near_.y0, near_.x0, near_.y0};
  const Float4 nearHigh = {near_.x1, near_.y1, near_.x1, near_.y1};
  const Float4 shownLow = {shown_.x0, shown_.y0, shown_.x0, shown_.y0};
  const Float4 shownHigh = {shown_.x1, shown_.y1, shown_.x1, shown_.y1};
  const Float4 maxPiece = {kMaxPiece, kMaxPiece, kMaxPiece, kMaxPiece};
  const bool leaveOutUnseen = leaveOutUnseen_;
  // The quad the open run from the list takes next, if there is one. Every
  // quad of this call has the same style, and none before it had: the first
  // quad drawn as it stands starts a run, and each that follows it in the
  // list joins it while there is room.
  const Vertex* follows = nullptr;
  const Vertex* const end = quads + 4 * count;
  for (const Vertex* in = quads; in != end; in += 4) {
    // SDL would still scale a clear quad's picture through a temporary one
    // of its size (five megabytes at 1366x768 for the faded flash).
    if (isClearQuad(in)) continue;
    // The corners in output pixels, then stored in the run's next slot (the
    // spare one past the end when the run is full); they stay there unless
    // the quad goes elsewhere.
    const Vec2 &c0 = in[0].position, &c1 = in[1].position;
    const Vec2 &c2 = in[2].position, &c3 = in[3].position;
    Float4 p01 = scale * Float4{c0.x, c0.y, c1.x, c1.y} + offset;
    Float4 p23 = scale * Float4{c2.x, c2.y, c3.x, c3.y} + offset;
    if (isAxisAligned(p01, p23)) {
      p01 = snappedToPixels(p01);
      p23 = snappedToPixels(p23);
    }
    SDL_FPoint* xy = &xy_[4 * std::min(count_, capacity_)];
    static_assert(sizeof(SDL_FPoint) * 2 == sizeof(Float4));
    std::memcpy(&xy[0], &p01, sizeof p01);
    std::memcpy(&xy[2], &p23, sizeof p23);
    // The bounds, in every pair of lanes: (left, bottom) and (right, top).
    const Float4 low2 = lower(p01, p23), high2 = higher(p01, p23);
    const Float4 low = lower(low2, __builtin_shufflevector(low2, low2, 2, 3, 0, 1));
    const Float4 high = higher(high2, __builtin_shufflevector(high2, high2, 2, 3, 0, 1));
    // Nearly every quad is small and near the target: SDL draws it as it
    // stands, whether it lies inside, across the edge or beyond it. (The
    // tests are made on x and y at once, and combined without branches.)
    Handling handling;
    if (xAndY((high - low <= maxPiece) & (low >= nearLow) & (high <= nearHigh))) {
      const bool shown = !leaveOutUnseen | xAndY((high > shownLow) & (low < shownHigh));
      handling = shown ? Handling::AS_IS : Handling::LEAVE_OUT;
    } else {
      const Bounds b{low[0], low[1], high[0], high[1]};
      handling = classifyUncommon(in, xy, b, texture != nullptr);
    }
    switch (handling) {
      case Handling::AS_IS:
        if (in != follows || count_ == capacity_) {
          // Sending the run leaves the quad's slot as it is; the new run
          // starts at the first.
          startRun(Run::LIST, texture, blend, in);
          if (xy != &xy_[0]) std::copy_n(xy, 4, &xy_[0]);
        }
        ++count_;
        follows = in + 4;
        break;
      case Handling::PIECES:
        // The pieces read the mapped corners before anything reuses the slot.
        if (run_ != Run::PIECES || texture != texture_ || blend != blend_) {
          startRun(Run::PIECES, texture, blend, in);
        }
        addPieces(in, xy);
        follows = nullptr;
        break;
      case Handling::LEAVE_OUT:
        break;
    }
  }
}

bool SdlBatchRenderer::findTexture(const QuadStyle& style,
                                   const std::vector<SDL_Texture*>& textures,
                                   SDL_Texture*& texture) {
  texture = nullptr;
  if (!style.texture) return true;
  const uint32_t id = style.texture->getBackendId();
  if (id >= textures.size() || !textures[id]) return false;
  texture = textures[id];
  return true;
}

SdlBatchRenderer::Handling SdlBatchRenderer::classifyUncommon(const Vertex* in,
                                                              const SDL_FPoint* xy, const Bounds& b,
                                                              bool textured) const {
  const QuadClipper::Box& t = target_;
  const bool small = isSmall(b);
  const bool far = !isNear(b);
  const bool outside = b.x1 <= t.x0 || b.x0 >= t.x1 || b.y1 <= t.y0 || b.y0 >= t.y1;
  if (outside) return far || !isShown(b) ? Handling::LEAVE_OUT : Handling::AS_IS;
  // Upright: the corners on the axes, the picture's edges along them (as
  // is or flipped), one colour. SDL copies it as a rectangle.
  const bool upright = xy[0].y == xy[1].y && xy[2].y == xy[3].y && xy[0].x == xy[2].x &&
                       xy[1].x == xy[3].x && in[0].uv.y == in[1].uv.y && in[2].uv.y == in[3].uv.y &&
                       in[0].uv.x == in[2].uv.x && in[1].uv.x == in[3].uv.x &&
                       in[0].color == in[1].color && in[0].color == in[2].color &&
                       in[0].color == in[3].color;
  if (upright) {
    // A mirrored picture SDL copies through a temporary one of its size:
    // in pieces, each temporary stays small.
    const bool mirrored = (xy[1].x - xy[0].x) * (in[1].uv.x - in[0].uv.x) < 0 ||
                          (xy[2].y - xy[0].y) * (in[2].uv.y - in[0].uv.y) < 0;
    if (textured && mirrored && !small) return Handling::PIECES;
    // Inside or crossing the edge, SDL copies it as a rectangle.
    return Handling::AS_IS;
  }
  // Drawn as triangles: SDL blends each one through a temporary picture of
  // its bounds, so a large one costs megabytes made and freed every frame.
  if (far || !small) return Handling::PIECES;
  return Handling::AS_IS;
}

void SdlBatchRenderer::startRun(Run kind, SDL_Texture* texture, SDL_BlendMode blend,
                                const Vertex* corners) {
  flush();
  run_ = kind;
  texture_ = texture;
  blend_ = blend;
  runCorners_ = corners;
}

void SdlBatchRenderer::addPieces(const Vertex* in, const SDL_FPoint* xy) {
  // Around the quad: bottom-left, bottom-right, top-right, top-left.
  const QuadClipper::Point p[4] = {pointOf(in[0], xy[0]), pointOf(in[1], xy[1]),
                                   pointOf(in[3], xy[3]), pointOf(in[2], xy[2])};
  QuadClipper::Point inTarget[QuadClipper::kMaxPoints];
  const int n = QuadClipper::clip(p, 4, target_, inTarget);
  if (n == 0) return;
  float minX = inTarget[0].x, maxX = minX, minY = inTarget[0].y, maxY = minY;
  for (int i = 1; i < n; ++i) {
    minX = std::min(minX, inTarget[i].x);
    maxX = std::max(maxX, inTarget[i].x);
    minY = std::min(minY, inTarget[i].y);
    maxY = std::max(maxY, inTarget[i].y);
  }
  // Cells of kMaxPiece on a side, on a grid fixed to the target, so that
  // neighbouring quads are cut along the same lines.
  const auto firstCell = [](float from, float origin) {
    return origin + std::floor((from - origin) / kMaxPiece) * kMaxPiece;
  };
  for (float y = firstCell(minY, target_.y0); y < maxY; y += kMaxPiece) {
    for (float x = firstCell(minX, target_.x0); x < maxX; x += kMaxPiece) {
      const QuadClipper::Box cell{x, y, x + kMaxPiece, y + kMaxPiece};
      QuadClipper::Point piece[QuadClipper::kMaxPoints];
      addPolygon(piece, QuadClipper::clip(inTarget, n, cell, piece));
    }
  }
}

void SdlBatchRenderer::addPolygon(const QuadClipper::Point* points, int n) {
  if (n < 3) return;
  if (pieceVertices_.size() + static_cast<size_t>(n) > kPieceVertices) {
    SDL_Texture* const texture = texture_;
    const SDL_BlendMode blend = blend_;
    flush();
    run_ = Run::PIECES;
    texture_ = texture;
    blend_ = blend;
  }
  const int base = static_cast<int>(pieceVertices_.size());
  for (int i = 0; i < n; ++i) {
    const QuadClipper::Point& p = points[i];
    pieceVertices_.push_back(
        SDL_Vertex{SDL_FPoint{p.x, p.y},
                   SDL_Color{colourByte(p.r), colourByte(p.g), colourByte(p.b), colourByte(p.a)},
                   SDL_FPoint{p.u, p.v}});
  }
  if (n == 4) {
    // In the list's corner order (0 1 3 2 around): triangles (0 1 3) and
    // (1 2 3), as a quad of the list is drawn.
    for (int k : {0, 1, 3, 1, 2, 3}) pieceIndices_.push_back(base + k);
    return;
  }
  for (int i = 1; i + 1 < n; ++i) {
    pieceIndices_.push_back(base);
    pieceIndices_.push_back(base + i);
    pieceIndices_.push_back(base + i + 1);
  }
}

void SdlBatchRenderer::flush() {
  const bool list = run_ == Run::LIST && count_ > 0;
  const bool pieces = run_ == Run::PIECES && !pieceIndices_.empty();
  if (list || pieces) {
    if (texture_) {
      SDL_SetTextureBlendMode(texture_, blend_);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, blend_);
    }
  }
  if (list) {
    const int vertices = static_cast<int>(count_ * 4);
    SDL_RenderGeometryRaw(renderer_, texture_, &xy_[0].x, sizeof(SDL_FPoint),
                          reinterpret_cast<const SDL_Color*>(&runCorners_[0].color), sizeof(Vertex),
                          &runCorners_[0].uv.x, sizeof(Vertex), vertices, indices_.data(),
                          static_cast<int>(count_ * 6), sizeof(int));
    ++drawCalls_;
  } else if (pieces) {
    SDL_RenderGeometry(renderer_, texture_, pieceVertices_.data(),
                       static_cast<int>(pieceVertices_.size()), pieceIndices_.data(),
                       static_cast<int>(pieceIndices_.size()));
    ++drawCalls_;
  }
  count_ = 0;
  pieceVertices_.clear();
  pieceIndices_.clear();
  run_ = Run::NONE;
}

}  // namespace engine
