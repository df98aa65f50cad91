#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/ref.h"

namespace engine {

class SpriteFrame;

// Sprite frames by name, read from sprite-sheet descriptions (a plist with a
// "frames" dict of name -> {frame, offset, rotated, sourceSize} and a
// "metadata" dict naming the texture file).
class SpriteFrameCache {
 public:
  static SpriteFrameCache* getInstance();

  // Adds every frame of the sheet. Returns false (with a message naming the
  // file and the fault) when the plist or its image cannot be read or a
  // frame is malformed; no frame of a bad sheet is added.
  bool addSpriteFramesWithFile(const std::string& plistFile, std::string* error = nullptr);
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;  // may be null
  bool hasSpriteFrame(const std::string& name) const;
  void removeSpriteFrames();

 private:
  SpriteFrameCache() = default;
  bool loadSheet(const std::string& plistFile, std::string& error);

  std::unordered_map<std::string, Ptr<SpriteFrame>> frames_;
};

}  // namespace engine
