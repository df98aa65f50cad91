/*
 * Turns an image name into a shared texture: the name is resolved to a full path, that path is
 * looked up in the map, and only a miss goes on to the header check and the backend's decoder. A
 * refused load adds nothing to the map, so a later request tries again. Returned pointers are
 * borrowed, since the reference that keeps the texture alive belongs to the map.
 */
#include "engine/assets/texture_cache.h"

#include "engine/assets/file_utils.h"
#include "engine/assets/image_header.h"
#include "engine/assets/texture2d.h"
#include "engine/backend/backend.h"
#include "engine/runtime/director.h"
#include "engine/runtime/log.h"

namespace engine {

Texture2D* TextureCache::addImage(const std::string& filename, std::string* error) {
  auto refuse = [&](const std::string& why) -> Texture2D* {
    if (error) {
      *error = why;
    } else {
      logMessage(LogPriority::WARN, "assets", why);
    }
    return nullptr;
  };
  const FileUtils* files = FileUtils::getInstance();
  const std::string path = files->fullPathForFilename(filename);
  if (path.empty()) return refuse(filename + ": image " + files->notFound(filename));
  // A hit needs no backend, so a cached image is still returned when the Director has none.
  if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
  Backend* backend = Director::getInstance()->getBackend();
  if (!backend) return refuse(path + ": no backend to load the image with");
  ImageHeader header;
  std::string why;
  if (!ImageHeader::read(path, header, why)) return refuse(why);
  uint32_t id = 0;
  int width = 0;
  int height = 0;
  if (!backend->loadTexture(path, id, width, height) || width <= 0 || height <= 0) {
    return refuse(path + ": image cannot be decoded");
  }
  Ptr<Texture2D> texture = Texture2D::create(id, width, height, path);
  textures_.emplace(path, texture);
  return texture.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& filename) const {
  auto it = textures_.find(filename);
  if (it == textures_.end()) {
    // Keys are full paths, so a name that misses as written is resolved and tried once more.
    it = textures_.find(FileUtils::getInstance()->fullPathForFilename(filename));
  }
  return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() {
  textures_.clear();
}

size_t TextureCache::removeUnusedTextures() {
  // The cache's own Ptr is one reference; any other means someone uses it.
  return std::erase_if(textures_,
                       [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

}  // namespace engine
