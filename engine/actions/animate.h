#pragma once

#include <cstddef>

#include "engine/actions/action_interval.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

// Shows an animation's frames on a sprite target. Its duration is loops ×
// one loop. The frame is picked from the elapsed time in seconds (double), so
// an endless animation shows the right frame after hours, alone or as a part
// of a composite. The sprite's frame is set only when it changes. At the end
// the last frame stays, unless the animation restores the original frame,
// which then comes back when the action stops.
class Animate : public ActionInterval {
 public:
  // Fatal if animation is null.
  static Ptr<Animate> create(Animation* animation);

  Ptr<Action> clone() const override;
  // The frames in the opposite order.
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;  // fatal unless a Sprite
  void stop() override;
  void update(double t) override;

  Animation* getAnimation() const { return animation_.get(); }

  // The index of the frame shown `elapsed` seconds after the start.
  size_t frameIndexAt(double elapsed) const;

 protected:
  void updateElapsed(double elapsed) override;

 private:
  explicit Animate(Animation* animation);

  Ptr<Animation> animation_;
  Sprite* sprite_ = nullptr;        // the target as a sprite; not owning
  Ptr<SpriteFrame> originalFrame_;  // may be null; kept only when restoring
};

}  // namespace engine
