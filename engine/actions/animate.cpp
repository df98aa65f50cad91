/*
 * Maps elapsed seconds to a frame index and puts that frame on the sprite. Progress given to
 * update is scaled to seconds and joins the same path as updateElapsed, so both pick frames alike.
 * startWithTarget sets sprite_ and, if wanted, originalFrame_; stop clears both, so a step outside
 * that span changes nothing.
 */
#include "engine/actions/animate.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/animation.h"
#include "engine/assets/sprite_frame.h"
#include "engine/core/assert.h"
#include "engine/scene/sprite.h"

namespace engine {

Ptr<Animate> Animate::create(Animation* animation) {
  ENGINE_ASSERT(animation != nullptr, "Animate needs an animation");
  if (!animation) return nullptr;
  return Ptr<Animate>(new Animate(animation));
}

// The total is fixed here: a loop of 2 s played 3 times gives 6 s. The animation is dereferenced
// at once, so create must reject null first.
Animate::Animate(Animation* animation)
    : ActionInterval(animation->getDuration() * animation->getLoops()), animation_(animation) {}

Ptr<Action> Animate::clone() const {
  return tagged(create(animation_->clone()));
}

Ptr<Action> Animate::reverse() const {
  Ptr<Animation> reversed = Animation::create();
  const auto& frames = animation_->getFrames();
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) reversed->addSpriteFrame(*it);
  reversed->setDelayPerUnit(animation_->getDelayPerUnit());
  reversed->setLoops(animation_->getLoops());
  reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
  return create(reversed);
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  sprite_ = dynamic_cast<Sprite*>(target);
  ENGINE_ASSERT(sprite_ != nullptr, "Animate runs on sprites only");
  // Drops a frame kept by an earlier run, so stop can't restore a stale one.
  originalFrame_ = nullptr;
  if (sprite_ && animation_->getRestoreOriginalFrame()) originalFrame_ = sprite_->getSpriteFrame();
}

void Animate::stop() {
  // A sprite being destroyed (its count already 0) stops its actions from
  // the node destructor, when it is no longer a sprite: nothing to restore.
  if (sprite_ && originalFrame_ && sprite_->getReferenceCount() > 0) {
    sprite_->setSpriteFrame(originalFrame_.get());
  }
  originalFrame_ = nullptr;
  sprite_ = nullptr;
  ActionInterval::stop();
}

void Animate::update(double t) {
  updateElapsed(t * duration_);
}

size_t Animate::frameIndexAt(double elapsed) const {
  const size_t count = animation_->getFrames().size();
  const double loop = animation_->getDuration();
  const double delay = animation_->getDelayPerUnit();
  if (count == 0) return 0;
  // Must come before fmod: with a 2 s loop and 6 s in all, the remainder at 6 s is 0, which would
  // show the first frame again. The delay test also keeps zero out of the division below.
  if (elapsed >= duration_ || delay <= 0.0) return count - 1;  // the last frame stays
  // fmod is exact, so the position inside the loop is as precise as elapsed.
  const double inLoop = std::fmod(std::max(0.0, elapsed), loop);
  // With 4 frames of 0.5 s in a 2 s loop, 4.75 s leaves 0.75 s, and 0.75 / 0.5 truncates to index
  // 1. The min guards against a quotient that rounds up to count.
  return std::min(count - 1, static_cast<size_t>(inLoop / delay));
}

void Animate::updateElapsed(double elapsed) {
  const auto& frames = animation_->getFrames();
  if (frames.empty() || !sprite_) return;
  SpriteFrame* frame = frames[frameIndexAt(elapsed)].get();
  if (!sprite_->isFrameDisplayed(frame)) sprite_->setSpriteFrame(frame);
}

}  // namespace engine
