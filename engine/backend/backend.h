#pragma once

#include <cstdint>
#include <string>

#include "engine/core/size.h"

namespace engine {

class Audio;
class DrawList;

// What the Director and the frame loop need of a platform: a frame to draw
// into, images, sound, a clock and input. Input and lifecycle events go from
// the backend to Director::getInstance()->getEventDispatcher() and to
// Application::getInstance().
class Backend {
 public:
  Backend() = default;
  virtual ~Backend() = default;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  // The frame (window) size in pixels.
  virtual Size getFrameSize() const = 0;
  virtual void setWindowTitle(const std::string& title) { (void)title; }

  // Decodes an image file; false when it cannot be read. `id` is the
  // backend's handle for drawing it (0 is allowed for a backend that does not
  // draw), width/height are in pixels.
  virtual bool loadTexture(const std::string& fullPath, uint32_t& id, int& width, int& height) = 0;
  virtual void releaseTexture(uint32_t id) = 0;

  // Draws one frame's list. The view maps design points to the frame:
  // pixel = (point - visibleOrigin) * scale, with y flipped.
  struct View {
    Size designSize;
    Size visibleSize;
    float visibleOriginX = 0, visibleOriginY = 0;
    float scaleX = 1, scaleY = 1;
  };
  virtual void render(const DrawList& list, const View& view) = 0;

  virtual Audio& getAudio() = 0;

  // Monotonic seconds.
  virtual double getTime() = 0;

  virtual void setAccelerometerEnabled(bool enabled) { (void)enabled; }

  // Delivers pending input and window events. Returns false once the user
  // asked to quit.
  virtual bool pollEvents() = 0;
  // Sleeps until the next frame is due (vsync where there is one).
  virtual void waitForNextFrame(double interval) { (void)interval; }
};

}  // namespace engine
