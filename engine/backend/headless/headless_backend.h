#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/core/size.h"
#include "engine/core/vec2.h"
#include "engine/runtime/acceleration.h"

namespace engine {

class HeadlessAudio;

// A real backend without a window: a frame size chosen by the caller, a
// manual clock, scripted input, recorded audio and an inspectable draw list.
// Image sizes are read from the real files' headers.
class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(const Size& frameSize);
  ~HeadlessBackend() override;
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  // Installs this backend in the Director (and as the audio instance).
  void install();

  Size getFrameSize() const override { return frameSize_; }
  void setFrameSize(const Size& size) { frameSize_ = size; }
  bool loadTexture(const std::string& fullPath, uint32_t& id, int& width, int& height) override;
  void releaseTexture(uint32_t id) override;
  void render(const DrawList& list, const View& view) override;
  Audio& getAudio() override;
  HeadlessAudio& getHeadlessAudio();
  double getTime() override { return clock_; }
  void setAccelerometerEnabled(bool enabled) override { accelerometer_ = enabled; }
  bool isAccelerometerEnabled() const { return accelerometer_; }
  bool pollEvents() override { return !quit_; }

  // Moves the clock without running a frame (Director::mainLoop() then
  // measures real time against it).
  void advanceClock(double seconds) { clock_ += seconds; }
  // Advances the clock by dt and runs one Director frame with exactly dt.
  void stepFrame(double dt);
  void stepFrames(int count, double dt);

  // Scripted input, delivered at once to the Director's event dispatcher.
  // Positions in design points.
  void touchDown(int id, const Vec2& location);
  void touchMove(int id, const Vec2& location);
  void touchUp(int id, const Vec2& location);
  void accelerate(double x, double y, double z);
  // Lifecycle: the application's background/foreground calls.
  void enterBackground();
  void enterForeground();
  void requestQuit() { quit_ = true; }

  // The last frame handed to render().
  size_t lastQuadCount() const { return lastQuads_; }
  size_t lastDrawCalls() const { return lastDrawCalls_; }
  const View& lastView() const { return lastView_; }
  uint64_t framesRendered() const { return framesRendered_; }

 private:
  Size frameSize_;
  double clock_ = 0;
  bool accelerometer_ = false;
  bool quit_ = false;
  size_t lastQuads_ = 0;
  size_t lastDrawCalls_ = 0;
  View lastView_;
  uint64_t framesRendered_ = 0;
  uint32_t nextTextureId_ = 1;
  std::unique_ptr<HeadlessAudio> audio_;
};

}  // namespace engine
