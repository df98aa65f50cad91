/*
 * Builds and copies frame lists with their timing; the create functions give a new object whose
 * settings can still be changed through the setters.
 */
#include "engine/assets/animation.h"

#include "engine/assets/sprite_frame.h"

namespace engine {

Animation::~Animation() = default;

Ptr<Animation> Animation::create() {
  return Ptr<Animation>(new Animation());
}

Ptr<Animation> Animation::createWithSpriteFrames(const std::vector<Ptr<SpriteFrame>>& frames,
                                                 float delayPerUnit, uint32_t loops) {
  Ptr<Animation> animation = create();
  animation->frames_ = frames;
  animation->delayPerUnit_ = delayPerUnit;
  animation->loops_ = loops;
  return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
  // A null frame is dropped, so it adds nothing to the duration either.
  if (frame) frames_.emplace_back(frame);
}

Ptr<Animation> Animation::clone() const {
  // Frames are shared: a sprite frame is never changed once made.
  Ptr<Animation> copy = createWithSpriteFrames(frames_, delayPerUnit_, loops_);
  // createWithSpriteFrames takes no such flag, so without this line the copy would fall back to
  // false.
  copy->restoreOriginalFrame_ = restoreOriginalFrame_;
  return copy;
}

}  // namespace engine
