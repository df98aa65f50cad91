#include "engine/scene/draw_list.h"

namespace engine {

size_t DrawList::countDrawCalls() const {
  size_t calls = 0;
  const DrawQuad* previous = nullptr;
  for (const DrawQuad& quad : quads_) {
    if (!previous || previous->texture != quad.texture || previous->blend != quad.blend) ++calls;
    previous = &quad;
  }
  return calls;
}

}  // namespace engine
