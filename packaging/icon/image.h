#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace packaging {

// A picture in memory: straight (not premultiplied) RGBA bytes, rows from
// the top.
struct Image {
  int width = 0;              // pixels
  int height = 0;             // pixels
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

  bool empty() const { return width <= 0 || height <= 0; }
  uint8_t* at(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
  const uint8_t* at(int x, int y) const {
    return rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
  }
};

}  // namespace packaging
