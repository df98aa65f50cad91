#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/ref.h"

namespace engine {

class Texture2D;

// Loads each image once per full path, through the backend.
class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // A name is looked up along the search paths. Null when the file is
  // missing or cannot be decoded (callers that need it make that fatal).
  Texture2D* addImage(const std::string& filename);
  Texture2D* getTextureForKey(const std::string& filename) const;  // may be null
  void removeAllTextures();

 private:
  std::unordered_map<std::string, Ptr<Texture2D>> textures_;  // by full path
};

}  // namespace engine
