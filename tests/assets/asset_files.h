// Small readers for the generated files: paths into the build's asset
// folders, whole files, PNG sizes and pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace assets::testing {

inline std::filesystem::path assetPath(const std::string& folder, const std::string& name) {
  return std::filesystem::path(TELLARUNE_ASSET_DIR) / folder / name;
}

inline std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const PixelSize& s) {
    return out << s.width << "x" << s.height;
  }
};

// Width and height from a PNG's header; {0, 0} when it is not a PNG.
inline PixelSize pngSize(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = readBytes(path);
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return {};
  auto be32 = [&](size_t at) {
    return static_cast<int>((uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                            (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]});
  };
  return {be32(16), be32(20)};
}

// A decoded RGBA picture, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  uint8_t alpha(int x, int y) const { return rgba[4 * (static_cast<size_t>(y) * width + x) + 3]; }
};

Picture decodePng(const std::filesystem::path& path);  // empty when unreadable

// A sheet frame's size as "sprite_sheet.plist" of the folder states it;
// {0, 0} when the frame is not there.
PixelSize sheetFrameSize(const std::string& folder, const std::string& frame);

// A frame's pixels cut out of the folder's decoded sheet (unrotated frames
// only); empty when the frame is not there.
Picture sheetFramePicture(const std::string& folder, const Picture& sheet,
                          const std::string& frame);

}  // namespace assets::testing
