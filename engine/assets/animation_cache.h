/*
 * Shares animations across the program through a single instance; an entry holds its animation
 * through a Ptr until it is removed or replaced.
 */
#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/ref.h"

namespace engine {

class Animation;

// Animations by name.
class AnimationCache {
 public:
  static AnimationCache* getInstance();

  // A null animation is ignored; a name already in use gets the new animation.
  void addAnimation(Animation* animation, const std::string& name);
  Animation* getAnimation(const std::string& name) const;  // may be null
  void removeAnimation(const std::string& name);
  void removeAllAnimations();

 private:
  AnimationCache() = default;
  std::unordered_map<std::string, Ptr<Animation>> animations_;
};

}  // namespace engine
