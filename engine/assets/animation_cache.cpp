#include "engine/assets/animation_cache.h"

#include "engine/assets/animation.h"

namespace engine {

AnimationCache* AnimationCache::getInstance() {
  // Never destroyed: animations hold textures, whose release goes through the
  // Director, which may already be gone at exit.
  static AnimationCache* instance = new AnimationCache();
  return instance;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
  if (animation) animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
  auto it = animations_.find(name);
  return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) {
  animations_.erase(name);
}

void AnimationCache::removeAllAnimations() {
  animations_.clear();
}

}  // namespace engine
