#include "engine/assets/texture_cache.h"

#include "engine/assets/file_utils.h"
#include "engine/assets/texture2d.h"
#include "engine/backend/backend.h"
#include "engine/runtime/director.h"

namespace engine {

Texture2D* TextureCache::addImage(const std::string& filename) {
  const std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
  if (path.empty()) return nullptr;
  if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
  Backend* backend = Director::getInstance()->getBackend();
  if (!backend) return nullptr;
  uint32_t id = 0;
  int width = 0;
  int height = 0;
  if (!backend->loadTexture(path, id, width, height) || width <= 0 || height <= 0) return nullptr;
  Ptr<Texture2D> texture = Texture2D::create(id, width, height, path);
  textures_.emplace(path, texture);
  return texture.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& filename) const {
  auto it = textures_.find(filename);
  if (it == textures_.end()) {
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
