/*
 * Decides from the first 24 bytes of a PNG whether its picture may be decoded. read() fetches
 * those bytes and parse() checks signature, header chunk and size, in that order, so the message
 * names the first fault.
 */
#include "engine/assets/image_header.h"

#include <algorithm>
#include <fstream>

namespace engine {

namespace {

uint32_t readBigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

bool ImageHeader::read(const std::string& path, ImageHeader& out, std::string& error) {
  unsigned char bytes[kBytes];
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": image cannot be opened";
    return false;
  }
  // A shorter file sets the stream's fail state, which is ignored here: gcount() tells parse() how
  // many bytes are real, and it looks at no others.
  file.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  return parse(bytes, static_cast<size_t>(file.gcount()), path, out, error);
}

bool ImageHeader::parse(const unsigned char* data, size_t size, const std::string& name,
                        ImageHeader& out, std::string& error) {
  // The 8-byte signature, then the IHDR chunk: its length (13), "IHDR",
  // the width and the height.
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static const unsigned char kHeaderChunk[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // Clears any earlier result, so after a failure `out` holds 0 x 0.
  out = ImageHeader();
  if (size < 8 || !std::equal(kSignature, kSignature + 8, data)) {
    error = name + ": not a PNG image";
    return false;
  }
  if (size < kBytes || !std::equal(kHeaderChunk, kHeaderChunk + 8, data + 8)) {
    error = name + ": PNG image without its header (cut short or damaged)";
    return false;
  }
  // The width fills bytes 16 to 19 and the height bytes 20 to 23, most significant byte first.
  const uint32_t width = readBigEndian32(data + 16);
  const uint32_t height = readBigEndian32(data + 20);
  const std::string sizeText = std::to_string(width) + "x" + std::to_string(height);
  if (width == 0 || height == 0) {
    error = name + ": PNG image of " + sizeText + " pixels has no picture";
    return false;
  }
  if (width > kMaxSide || height > kMaxSide) {
    error = name + ": PNG image of " + sizeText + " pixels is larger than " +
            std::to_string(kMaxSide) + " on a side; not decoded";
    return false;
  }
  // The side limit alone is not enough: 16384 x 16384 passes it, but its 268435456 pixels exceed
  // the budget of 67108864.
  if (uint64_t{width} * height > kMaxPixels) {
    error = name + ": PNG image of " + sizeText + " pixels is above the budget of " +
            std::to_string(kMaxPixels) + " pixels; not decoded";
    return false;
  }
  out.width = width;
  out.height = height;
  return true;
}

}  // namespace engine
