#include "engine/scene/draw_list.h"

#include <algorithm>

#include "engine/core/assert.h"

namespace engine {

DrawList::DrawList(const DrawList& other) {
  *this = other;
}

DrawList& DrawList::operator=(const DrawList& other) {
  if (this == &other) return *this;
  if (capacity_ < other.size_) setCapacity(other.size_);
  std::copy_n(other.vertices_.get(), 4 * other.size_, vertices_.get());
  size_ = other.size_;
  lastStyle_ = other.lastStyle_;
  runStarts_ = other.runStarts_;
  return *this;
}

void DrawList::reserve(size_t quads) {
  if (quads > capacity_) setCapacity(quads);
}

void DrawList::grow() {
  setCapacity(std::max<size_t>(64, capacity_ * 2));
}

void DrawList::setCapacity(size_t quads) {
  auto vertices = std::make_unique<Vertex[]>(4 * quads);
  if (size_ > 0) std::copy_n(vertices_.get(), 4 * size_, vertices.get());
  vertices_ = std::move(vertices);
  capacity_ = quads;
  // A list can hold no more runs than quads: reserved with the corners, a
  // new run never allocates on a frame of its own (reserving touches no
  // memory until runs are added).
  runStarts_.reserve(quads);
}

void DrawList::startRun(const QuadStyle& style) {
  lastStyle_ = style;
  runStarts_.push_back(RunStart{style, size_});
}

const QuadStyle& DrawList::style(size_t quad) const {
  static constexpr QuadStyle kNone{};
  if (quad >= size_) {
    ENGINE_FATAL("draw list quad out of range");
    return kNone;
  }
  // The last run that starts at or before the quad.
  const auto after = std::upper_bound(runStarts_.begin(), runStarts_.end(), quad,
                                      [](size_t q, const RunStart& r) { return q < r.first; });
  return std::prev(after)->style;
}

void DrawList::add(const DrawQuad& quad) {
  Vertex* corners = addQuad(quad.texture, quad.blend);
  std::copy_n(quad.corners, 4, corners);
}

DrawQuad DrawList::quad(size_t i) const {
  DrawQuad q;
  const QuadStyle& s = style(i);
  q.texture = s.texture;
  q.blend = s.blend;
  std::copy_n(&vertices_[4 * i], 4, q.corners);
  return q;
}

DrawQuad DrawList::Quads::at(size_t i) const {
  if (i >= list_->size()) {
    ENGINE_FATAL("draw list quad out of range");
    return DrawQuad{};
  }
  return list_->quad(i);
}

}  // namespace engine
