// The PNG header reader on any bytes, from memory and from a file, and the
// texture cache on the headless backend behind it. A refused header gets a
// message naming the file and gives no size; an accepted one gives the size
// its IHDR chunk holds, within the limits, and the cache's texture has it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/image_header.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/runtime/director.h"
#include "fuzz_support.h"

namespace {

using engine::ImageHeader;

uint32_t bigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

const std::string& imagePath() {
  static const std::string path = [] {
    fuzz::installHeadlessEngine();
    return fuzz::scratchSubdir("png") + "fuzz.png";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ImageHeader header;
  std::string error;
  const bool ok = ImageHeader::parse(data, size, "fuzz.png", header, error);
  if (ok) {
    if (size < ImageHeader::kBytes) fuzz::fail("a header shorter than its chunk was accepted");
    if (header.width != bigEndian32(data + 16) || header.height != bigEndian32(data + 20))
      fuzz::fail("the size is not the one IHDR holds");
    if (header.width == 0 || header.height == 0 || header.width > ImageHeader::kMaxSide ||
        header.height > ImageHeader::kMaxSide ||
        uint64_t{header.width} * header.height > ImageHeader::kMaxPixels)
      fuzz::fail("a size beyond the limits was accepted");
  } else {
    if (error.rfind("fuzz.png: ", 0) != 0)
      fuzz::fail("a refusal without the file's name: " + error);
    if (header.width != 0 || header.height != 0) fuzz::fail("a refused header gave a size");
  }

  // The same bytes as a file, read by path and loaded through the cache.
  const std::string& path = imagePath();
  fuzz::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  ImageHeader fromFile;
  std::string fileError;
  if (ImageHeader::read(path, fromFile, fileError) != ok || fromFile.width != header.width ||
      fromFile.height != header.height)
    fuzz::fail("the file and the memory read differ");
  engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
  std::string cacheError;
  engine::Texture2D* texture = cache->addImage(path, &cacheError);
  if ((texture != nullptr) != ok) fuzz::fail("the cache and the header disagree: " + cacheError);
  if (texture && (texture->getPixelsWide() != static_cast<int>(header.width) ||
                  texture->getPixelsHigh() != static_cast<int>(header.height)))
    fuzz::fail("the texture's size is not the header's");
  if (!texture && cacheError.find(path) == std::string::npos)
    fuzz::fail("the cache's refusal does not name the file: " + cacheError);
  cache->removeAllTextures();
  return 0;
}
