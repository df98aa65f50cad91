#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class SpriteFrame;

// A list of frames shown one after another, delayPerUnit seconds each,
// `loops` times (4,294,967,295 for endless). With restoreOriginalFrame the
// sprite gets back the frame it had when the animation started.
class Animation : public Ref {
 public:
  static constexpr uint32_t kEndless = 4294967295u;

  static Ptr<Animation> create();
  static Ptr<Animation> createWithSpriteFrames(const std::vector<Ptr<SpriteFrame>>& frames,
                                               float delayPerUnit, uint32_t loops = 1);

  void addSpriteFrame(SpriteFrame* frame);
  const std::vector<Ptr<SpriteFrame>>& getFrames() const { return frames_; }
  void setDelayPerUnit(float delay) { delayPerUnit_ = delay; }
  float getDelayPerUnit() const { return delayPerUnit_; }
  void setLoops(uint32_t loops) { loops_ = loops; }
  uint32_t getLoops() const { return loops_; }
  void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
  bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
  // Duration of one loop: number of frames times delay per unit.
  double getDuration() const { return static_cast<double>(frames_.size()) * delayPerUnit_; }
  Ptr<Animation> clone() const;
  ~Animation() override;  // out of line: SpriteFrame is only declared here

 private:
  Animation() = default;
  std::vector<Ptr<SpriteFrame>> frames_;
  float delayPerUnit_ = 0.0f;
  uint32_t loops_ = 1;
  bool restoreOriginalFrame_ = false;
};

}  // namespace engine
