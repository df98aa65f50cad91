// Writes an Image as an 8-bit RGBA PNG (no timestamps or text chunks, so the
// bytes depend on the pixels alone).
#pragma once

#include <string>

#include "core/image.h"

namespace assetgen {

// Throws std::runtime_error when the file cannot be written.
void writePng(const Image& image, const std::string& path);

}  // namespace assetgen
