#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vec2.h"

namespace engine {

class Texture2D;

enum class BlendMode : uint8_t {
  NORMAL,    // premultiplied-free alpha blending: src*a + dst*(1-a)
  ADDITIVE,  // src*a + dst
};

// One corner of a quad: position in design points (world space, y up),
// texture coordinates in 0..1 (v down, as images are stored), and colour.
// 20 bytes with no padding: two floats of position at offset 0, two of
// texture coordinates at 8, the colour's r, g, b, a bytes at 16.
struct Vertex {
  Vec2 position;
  Vec2 uv;
  Color4B color;
};
static_assert(sizeof(Vertex) == 20, "Vertex is uploaded as it stands: 5 words, no padding");

// A quad whose four corners are wholly transparent leaves every pixel as it
// was, blended or added: renderers may leave it out (a faded flash scaled
// over the screen would otherwise cost a full blend of its size).
inline bool isClearQuad(const Vertex* corners) {
  return corners[0].color.a == 0 && corners[1].color.a == 0 && corners[2].color.a == 0 &&
         corners[3].color.a == 0;
}

// How a quad is drawn: its texture (null for a plain coloured quad) and
// blend mode.
struct QuadStyle {
  const Texture2D* texture = nullptr;
  BlendMode blend = BlendMode::NORMAL;

  bool operator==(const QuadStyle&) const = default;
};

// Quads first .. first + count - 1 of a list, which share one style (and a
// run ends where the style changes).
struct QuadRun {
  QuadStyle style;
  size_t first = 0;
  size_t count = 0;
};

// A textured (or, with a null texture, solid) quad by value. Corners in the
// order bottom-left, bottom-right, top-left, top-right.
struct DrawQuad {
  const Texture2D* texture = nullptr;  // may be null: a plain coloured quad
  BlendMode blend = BlendMode::NORMAL;
  Vertex corners[4];
};

// What one frame draws, in order. Built by the Director each frame; the
// storage is reused, so a steady frame allocates nothing.
//
// The layout is for renderers to read without copying: vertices() is one
// plain array of 4 * size() vertices, quad i's corners at 4i .. 4i+3
// (bottom-left, bottom-right, top-left, top-right: two triangles 0 1 2 and
// 1 3 2), ready to upload as a vertex buffer. The styles are kept by run,
// not by quad: run(r) gives the texture and blend mode of a run of quads
// that share them, and a renderer draws each run with one call (a frame of
// thousands of sprites off one sheet is a handful of runs, and writing and
// reading a style per quad would cost as much memory traffic as a fifth of
// its corners).
class DrawList {
 public:
  DrawList() = default;
  DrawList(const DrawList& other);
  DrawList& operator=(const DrawList& other);
  DrawList(DrawList&&) noexcept = default;
  DrawList& operator=(DrawList&&) noexcept = default;

  void clear() {
    size_ = 0;
    runStarts_.clear();
  }
  void reserve(size_t quads);

  // Adds a quad and returns its four corners to be written in place; the
  // caller sets every field of all four.
  Vertex* addQuad(const Texture2D* texture, BlendMode blend) {
    if (size_ == capacity_) grow();
    if (runStarts_.empty() || texture != lastStyle_.texture || blend != lastStyle_.blend) {
      startRun(QuadStyle{texture, blend});
    }
    return &vertices_[4 * size_++];
  }
  void add(const DrawQuad& quad);

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Vertex* vertices() const { return vertices_.get(); }
  const Vertex* corners(size_t quad) const { return &vertices_[4 * quad]; }

  // The runs in order: every quad is in exactly one, none is empty.
  // run(r) for r < runCount().
  size_t runCount() const { return runStarts_.size(); }
  QuadRun run(size_t r) const {
    const size_t end = r + 1 < runStarts_.size() ? runStarts_[r + 1].first : size_;
    return QuadRun{runStarts_[r].style, runStarts_[r].first, end - runStarts_[r].first};
  }
  // The style of quad i, found among the runs (for tests and digests; a
  // renderer walks the runs).
  const QuadStyle& style(size_t quad) const;
  // Quad i by value (for tests and digests, not for renderers).
  DrawQuad quad(size_t i) const;

  // The quads in order, each by value.
  class Quads {
   public:
    class iterator {
     public:
      using iterator_category = std::input_iterator_tag;
      using value_type = DrawQuad;
      using difference_type = std::ptrdiff_t;
      using pointer = void;
      using reference = DrawQuad;
      iterator(const DrawList* list, size_t i) : list_(list), i_(i) {}
      DrawQuad operator*() const { return list_->quad(i_); }
      iterator& operator++() {
        ++i_;
        return *this;
      }
      bool operator==(const iterator& o) const { return i_ == o.i_; }

     private:
      const DrawList* list_;
      size_t i_;
    };
    explicit Quads(const DrawList* list) : list_(list) {}
    iterator begin() const { return {list_, 0}; }
    iterator end() const { return {list_, list_->size()}; }
    size_t size() const { return list_->size(); }
    bool empty() const { return list_->empty(); }
    DrawQuad operator[](size_t i) const { return list_->quad(i); }
    DrawQuad at(size_t i) const;  // fatal when out of range
    DrawQuad front() const { return at(0); }
    DrawQuad back() const { return at(size() - 1); }

   private:
    const DrawList* list_;
  };
  Quads quads() const { return Quads(this); }

  // Draw calls after batching: a new call each time the texture or the blend
  // mode changes from one quad to the next.
  size_t countDrawCalls() const { return runStarts_.size(); }

 private:
  // Where a run starts; it ends where the next one starts, or at size_.
  struct RunStart {
    QuadStyle style;
    size_t first = 0;
  };

  void grow();
  void setCapacity(size_t quads);
  void startRun(const QuadStyle& style);

  std::unique_ptr<Vertex[]> vertices_;  // 4 * capacity_
  size_t size_ = 0;                     // quads
  size_t capacity_ = 0;                 // quads
  // The last run's style, kept beside the vertices' pointer: adding a quad
  // of the same style compares it there and writes nothing but corners.
  QuadStyle lastStyle_;
  std::vector<RunStart> runStarts_;  // capacity: at least capacity_, kept across frames
};

}  // namespace engine
