// Animate: frames picked from exact elapsed time (right after ten hours of an
// endless loop), frames set only when they change, the original frame
// restored on request.

#include <gtest/gtest.h>

#include <vector>

#include "actions_fixture.h"
#include "engine/assets/animation.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/texture2d.h"
#include "engine/scene/sprite.h"

namespace engine::testing {
namespace {

// Counts the frames it is given.
class CountingSprite : public Sprite {
 public:
  using Sprite::setSpriteFrame;
  void setSpriteFrame(SpriteFrame* frame) override {
    ++frameChanges;
    Sprite::setSpriteFrame(frame);
  }
  int frameChanges = 0;
};

class ActionsAnimate : public ::testing::Test {
 protected:
  ActionsAnimate() {
    for (int i = 0; i < 4; ++i)
      frames_.push_back(SpriteFrame::create(nullptr, Rect(8.f * i, 0, 8, 8)));
  }

  // 4 frames of 0.25 s: one loop is exactly 1 s.
  Ptr<Animation> animation(uint32_t loops) const {
    return Animation::createWithSpriteFrames(frames_, 0.25f, loops);
  }
  size_t shownIndex(const Sprite& sprite) const {
    for (size_t i = 0; i < frames_.size(); ++i) {
      if (sprite.isFrameDisplayed(frames_[i])) return i;
    }
    return frames_.size();
  }

  std::vector<Ptr<SpriteFrame>> frames_;
  Ptr<CountingSprite> sprite_ = makeRef<CountingSprite>();
};

TEST_F(ActionsAnimate, EndlessLoopShowsTheRightFrameAfterTenHours) {
  // Ten hours and 0.65 s of 1/60-s frames, a dt that binary cannot hold
  // exactly: float time would have drifted by whole seconds by then.
  const long frames = 36000L * 60 + 39;
  Ptr<Animate> alone = Animate::create(animation(Animation::kEndless));
  EXPECT_DOUBLE_EQ(alone->getDuration(), 4294967295.0);
  Ptr<Sprite> lastPart = Sprite::create();
  Ptr<Sequence> seq =
      Sequence::create({DelayTime::create(0.5), Animate::create(animation(Animation::kEndless))});
  alone->startWithTarget(sprite_);
  seq->startWithTarget(lastPart);
  for (long i = 0; i < frames; ++i) {
    alone->step(1.0 / 60.0);
    seq->step(1.0 / 60.0);
  }
  EXPECT_EQ(shownIndex(*sprite_), 2u);   // 0.65 s into a loop
  EXPECT_EQ(shownIndex(*lastPart), 0u);  // 0.15 s into a loop, after the delay
  EXPECT_FALSE(alone->isDone());
  EXPECT_FALSE(seq->isDone());
}

TEST_F(ActionsAnimate, SetsTheFrameOnlyWhenItChanges) {
  Ptr<Animate> animate = Animate::create(animation(2));
  animate->startWithTarget(sprite_);
  std::vector<size_t> shown;
  for (int i = 0; i < 50; ++i) {  // 2.5 s of 0.05-s steps: past the end
    animate->step(0.05);
    shown.push_back(shownIndex(*sprite_));
  }
  EXPECT_EQ(sprite_->frameChanges, 8);  // 2 loops of 4 frames
  EXPECT_EQ(shown[0], 0u);
  EXPECT_EQ(shown[5], 1u);      // 0.30 s
  EXPECT_EQ(shown[24], 1u);     // 1.25 s: second loop
  EXPECT_EQ(shown.back(), 3u);  // the last frame stays
  EXPECT_TRUE(animate->isDone());

  // Reversed: the frames in the opposite order.
  Ptr<Action> back = animate->reverse();
  runDirect(back, sprite_, {0.3});
  EXPECT_EQ(shownIndex(*sprite_), 2u);
}

TEST_F(ActionsAnimate, RestoresTheOriginalFrameOnlyWhenAsked) {
  Ptr<SpriteFrame> original = SpriteFrame::create(nullptr, Rect(0, 8, 8, 8));
  for (bool restore : {false, true}) {
    sprite_->setSpriteFrame(original);
    Ptr<Animation> anim = animation(1);
    anim->setRestoreOriginalFrame(restore);
    Ptr<Animate> animate = Animate::create(anim);
    runDirect(animate, sprite_, {0.6});
    EXPECT_EQ(shownIndex(*sprite_), 2u);
    animate->stop();
    EXPECT_EQ(sprite_->isFrameDisplayed(original), restore);
  }
}

}  // namespace
}  // namespace engine::testing
