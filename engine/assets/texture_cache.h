#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/core/ref.h"

namespace engine {

class Texture2D;

// Loads each image once per full path, through the backend, and keeps it
// while anything holds it or until the next sweep of unused images.
class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // A name is looked up along the search paths. Null when the file is
  // missing or cannot be decoded (callers that need it make that fatal).
  // The image's header is read and checked first (ImageHeader), so a file
  // that is not a PNG or claims a size beyond the limits is refused before
  // anything is decoded; why goes to `error` when given, else to the log.
  Texture2D* addImage(const std::string& filename, std::string* error = nullptr);
  Texture2D* getTextureForKey(const std::string& filename) const;  // may be null
  void removeAllTextures();
  // Drops every image that only the cache still holds (no sprite, frame, font
  // or particle system has it): the Director calls it once a scene has left,
  // so pictures of screens no longer shown give their memory back. A dropped
  // image is loaded again if it is asked for later. Returns how many went.
  size_t removeUnusedTextures();

 private:
  std::unordered_map<std::string, Ptr<Texture2D>> textures_;  // by full path
};

}  // namespace engine
