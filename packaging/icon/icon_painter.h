#pragma once

#include <string>

#include "icon/image.h"

namespace packaging {

// Paints the desktop icon: the game's night sky in a square with rounded,
// transparent corners, and a piece of the game's art centred on it at its
// own pixel scale (pixel art stays crisp: it is never resampled).
class IconPainter {
 public:
  // A `size` x `size` icon around `art`, which must fit in it. False with a
  // message when it does not.
  static bool paint(const Image& art, int size, Image& out, std::string& error);
  // Writes `image` as PNG; false with a message on failure.
  static bool writePng(const Image& image, const std::string& path, std::string& error);
};

}  // namespace packaging
