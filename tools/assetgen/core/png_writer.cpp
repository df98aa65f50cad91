/*
 * Passes an Image's RGBA bytes to stb_image_write with tightly packed rows of width times 4 bytes,
 * turning an empty image or failed write into an exception.
 */
#include "core/png_writer.h"

#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace assetgen {

void writePng(const Image& image, const std::string& path) {
  if (image.empty()) throw std::runtime_error("empty image for " + path);
  if (!stbi_write_png(path.c_str(), image.width(), image.height(), 4, image.bytes(),
                      image.width() * 4))
    throw std::runtime_error("cannot write " + path);
}

}  // namespace assetgen
