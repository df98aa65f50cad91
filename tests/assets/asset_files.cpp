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
  stbi_uc* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
  if (!data) return {};
  picture.rgba.assign(data, data + static_cast<size_t>(picture.width) * picture.height * 4);
  stbi_image_free(data);
  return picture;
}

PixelSize sheetFrameSize(const std::string& folder, const std::string& frame) {
  const engine::ValueMap sheet = engine::FileUtils::getInstance()->getValueMapFromFile(
      assetPath(folder, "sprite_sheet.plist").string());
  auto frames = sheet.find("frames");
  if (frames == sheet.end() || !frames->second.asValueMap().count(frame)) return {};
  const engine::ValueMap& entry = frames->second.asValueMap().at(frame).asValueMap();
  PixelSize size;
  if (!entry.count("sourceSize") || std::sscanf(entry.at("sourceSize").asString().c_str(),
                                                "{%d,%d}", &size.width, &size.height) != 2)
    return {};
  return size;
}

}  // namespace assets::testing
