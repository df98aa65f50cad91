#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/backend/letterbox.h"
#include "engine/core/color.h"

namespace engine {

class WebAudio;
class WebGlRenderer;
class WebInput;

// The engine in a web browser (Emscripten): WebGL drawing on the module's
// canvas, PNG textures decoded with stb_image from the in-memory file
// system, Web Audio sound, pointer, touch, keyboard, gamepad and motion
// input, and the page's visibility as background and foreground.
//
// The launch frame is the canvas's size in device pixels when the backend is
// made (CSS size x devicePixelRatio), turned to landscape and at least
// 320x240; it is what the game sees for the life of the page. When the page
// resizes, the canvas's backing store follows and the launch frame is
// letterboxed into it, as the desktop window is.
//
// Keys: Space and Up touch the centre of the screen, S shakes; Escape
// leaves the browser's full screen and sends the game to the background (a
// run in play pauses); the next tap or key brings it back. Hiding the page
// (another tab, the phone's home screen) sends the game to the background,
// showing it again brings it back.
class WebBackend : public Backend {
 public:
  struct Options {
    Size frameSize;  // the launch frame, pixels; zero: the canvas's
  };

  // The launch frame the canvas would give now.
  static Size canvasLaunchFrame();

  explicit WebBackend(const Options& options);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  void install();
  // Creates the WebGL context and starts listening to input; false with a
  // message when the browser gives no WebGL.
  bool open(std::string& error);
  bool isOpen() const { return renderer_ != nullptr; }

  Size getFrameSize() const override { return frameSize_; }
  bool loadTexture(const std::string& fullPath, uint32_t& id, int& width, int& height) override;
  void releaseTexture(uint32_t id) override;
  void render(const DrawList& list, const View& view) override;
  Audio& getAudio() override;
  double getTime() override;
  void setAccelerometerEnabled(bool enabled) override;
  bool pollEvents() override;

  // Off: the player's input and the page's visibility are ignored (a replay
  // is playing).
  void setLiveInput(bool live) { liveInput_ = live; }

  // Off: render() keeps the list (for readPixels) but draws nothing, for a
  // host that steps several frames in one animation frame and shows only
  // the last of them. On by default.
  void setDrawing(bool drawing) { drawing_ = drawing; }

  // Draws the last rendered list again and reads the canvas back, rows from
  // the top-left corner.
  bool readPixels(std::vector<Color4B>& pixels, int& width, int& height);

  // Frames drawn on the canvas (render calls while drawing is on).
  uint64_t framesRendered() const { return framesRendered_; }
  size_t lastDrawCalls() const;
  const Letterbox& getLetterbox() const { return box_; }

 private:
  void followCanvasSize();
  void goToBackground();
  void comeToForeground();

  Size frameSize_;
  int canvasWidth_ = 0;  // the backing store, pixels
  int canvasHeight_ = 0;
  Letterbox box_;
  std::unique_ptr<WebGlRenderer> renderer_;
  std::unique_ptr<WebInput> input_;
  std::unique_ptr<WebAudio> audio_;
  std::vector<uint32_t> textures_;      // GL textures by backend id; 0 when released
  const DrawList* lastList_ = nullptr;  // not owned
  View lastView_;
  uint64_t framesRendered_ = 0;
  bool liveInput_ = true;
  bool drawing_ = true;
  bool escaped_ = false;  // in the background by Escape (a tap or key comes back)
  bool hidden_ = false;   // in the background because the page is hidden
};

}  // namespace engine
