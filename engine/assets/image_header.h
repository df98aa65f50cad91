#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// An image's size as its file's header gives it, read before anything is
// decoded, and the limits a picture must keep to be decoded at all. The
// header is a few bytes, but the size it gives is what the decoder asks
// memory for: a 67-byte file may claim 60000 x 60000 pixels (14 GB).
// Pictures are PNG files.
class ImageHeader {
 public:
  static constexpr uint32_t kMaxSide = 16384;  // pixels on a side, as a font's page
  // Pixels in all: 16384 x 4096, 256 MiB decoded at four bytes a pixel (the
  // largest generated picture, the ipadhd sprite sheet, has 12.8 million).
  static constexpr uint64_t kMaxPixels = uint64_t{16384} * 4096;
  // What parse() needs: the PNG signature and the IHDR chunk up to the size.
  static constexpr size_t kBytes = 24;

  uint32_t width = 0;   // pixels
  uint32_t height = 0;  // pixels

  // Reads and checks the header of the PNG file at `path`: false with a
  // message naming the file and what is wrong (not a PNG, cut short, no
  // size, a size beyond the limits).
  static bool read(const std::string& path, ImageHeader& out, std::string& error);
  // The same from the first `size` bytes of a file named `name`.
  static bool parse(const unsigned char* data, size_t size, const std::string& name,
                    ImageHeader& out, std::string& error);
};

}  // namespace engine
