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
  std::copy_n(other.styles_.get(), other.size_, styles_.get());
  size_ = other.size_;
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
  auto styles = std::make_unique<QuadStyle[]>(quads);
  if (size_ > 0) {
    std::copy_n(vertices_.get(), 4 * size_, vertices.get());
    std::copy_n(styles_.get(), size_, styles.get());
  }
  vertices_ = std::move(vertices);
  styles_ = std::move(styles);
  capacity_ = quads;
}

void DrawList::add(const DrawQuad& quad) {
  Vertex* corners = addQuad(quad.texture, quad.blend);
  std::copy_n(quad.corners, 4, corners);
}

DrawQuad DrawList::quad(size_t i) const {
  DrawQuad q;
  q.texture = styles_[i].texture;
  q.blend = styles_[i].blend;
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

size_t DrawList::countDrawCalls() const {
  size_t calls = 0;
  for (size_t i = 0; i < size_; ++i) {
    if (i == 0 || styles_[i - 1].texture != styles_[i].texture ||
        styles_[i - 1].blend != styles_[i].blend) {
      ++calls;
    }
  }
  return calls;
}

}  // namespace engine
