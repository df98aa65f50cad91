/*
 * Decodes PNG files and looks up single frames of a sprite sheet, reading the plist again on each
 * lookup. Unreadable pictures and missing frames come back as empty values, so callers test the
 * width. The stb function bodies are compiled here, so no other source linked in may define
 * STB_IMAGE_IMPLEMENTATION.
 */
#include "asset_files.h"

#include <cstdio>

#include "engine/assets/file_utils.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace assets::testing {

Picture decodePng(const std::filesystem::path& path) {
  Picture picture;
  int channels = 0;
  // The final 4 makes stb deliver RGBA whatever the file stores, which the size computed below
  // relies on.
  stbi_uc* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
  if (!data) return {};
  picture.rgba.assign(data, data + static_cast<size_t>(picture.width) * picture.height * 4);
  stbi_image_free(data);
  return picture;
}

namespace {

// The "frames" entry of one frame in the folder's sheet plist.
engine::ValueMap frameEntry(const std::string& folder, const std::string& frame) {
  const engine::ValueMap sheet = engine::FileUtils::getInstance()->getValueMapFromFile(
      assetPath(folder, "sprite_sheet.plist").string());
  auto frames = sheet.find("frames");
  if (frames == sheet.end() || !frames->second.asValueMap().count(frame)) return {};
  return frames->second.asValueMap().at(frame).asValueMap();
}

}  // namespace

Picture sheetFramePicture(const std::string& folder, const Picture& sheet,
                          const std::string& frame) {
  const engine::ValueMap entry = frameEntry(folder, frame);
  int x = 0, y = 0, w = 0, h = 0;
  if (!entry.count("frame") ||
      std::sscanf(entry.at("frame").asString().c_str(), "{{%d,%d},{%d,%d}}", &x, &y, &w, &h) != 4)
    return {};
  // A rotated frame lies turned in the sheet, so cutting upright rows would give scrambled pixels.
  if (entry.count("rotated") && entry.at("rotated").asBool()) return {};
  if (x < 0 || y < 0 || x + w > sheet.width || y + h > sheet.height) return {};
  Picture out;
  out.width = w;
  out.height = h;
  for (int row = 0; row < h; ++row) {
    // Byte offset of the row's first pixel: for x = 2, y = 3 and a sheet 512 wide, row 0 starts at
    // 4 * (3 * 512 + 2) = 6152.
    const auto start = sheet.rgba.begin() + 4 * ((static_cast<long>(y) + row) * sheet.width + x);
    out.rgba.insert(out.rgba.end(), start, start + 4 * w);
  }
  return out;
}

PixelSize sheetFrameSize(const std::string& folder, const std::string& frame) {
  const engine::ValueMap entry = frameEntry(folder, frame);
  PixelSize size;
  // Both numbers must parse; otherwise a fresh {0, 0} is returned, not a half-filled size.
  if (!entry.count("sourceSize") || std::sscanf(entry.at("sourceSize").asString().c_str(),
                                                "{%d,%d}", &size.width, &size.height) != 2)
    return {};
  return size;
}

}  // namespace assets::testing
