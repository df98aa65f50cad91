#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/backend/letterbox.h"
#include "engine/core/color.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct _SDL_GameController;
union SDL_Event;

namespace engine {

class DecodingWatch;
class InputTap;
class SdlAudio;
class SdlBatchRenderer;
class SdlInput;

// A real window through SDL2: the SDL renderer (hardware accelerated, or the
// software one when there is none or when asked), SDL2_image textures,
// SDL2_mixer sound, mouse, touch, keys, gamepad and accelerometer input.
//
// The launch frame size is what the game sees for the life of the process:
// it picks the asset folder and the design size. When the user resizes the
// window, the launch frame is scaled into it with a black border
// (letterboxing); getFrameSize() keeps reporting the launch size.
//
// Keys: Escape (or closing the window) ends the application, F12 saves a
// screenshot, F11 toggles full screen; Space and Up touch the centre of the
// screen; S shakes (see SdlInput). Losing the focus or minimising sends the
// application to the background; getting it back brings it to the
// foreground.
class SdlBackend : public Backend {
 public:
  struct Options {
    Size frameSize{1366, 768};  // launch frame, pixels; zero: the display's size
    bool fullscreen = false;
    bool softwareRenderer = false;  // no hardware acceleration
    bool offscreen = false;         // SDL's offscreen video driver (and software rendering)
    bool audio = true;              // false: silent audio, no device opened
    bool vsync = true;
    std::string title = "Tellarune";
    uint64_t frameLimit = 0;     // pollEvents() reports quit after this many frames; 0: none
    std::string screenshotPath;  // the last frame is saved here when the loop stops
  };

  explicit SdlBackend(const Options& options);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Installs this backend in the Director.
  void install();
  // Creates the window and the renderer (done on first use otherwise, after
  // the game has asked for its context attributes). False with a message
  // when SDL cannot.
  bool open();
  bool isOpen() const { return renderer_ != nullptr; }
  bool isSoftwareRenderer() const { return software_; }
  const std::string& getRendererName() const { return rendererName_; }
  SDL_Window* getWindow() const { return window_; }  // null until open()

  Size getFrameSize() const override { return frameSize_; }
  void setWindowTitle(const std::string& title) override;
  bool loadTexture(const std::string& fullPath, uint32_t& id, int& width, int& height) override;
  void releaseTexture(uint32_t id) override;
  void render(const DrawList& list, const View& view) override;
  Audio& getAudio() override;
  double getTime() override;
  void setAccelerometerEnabled(bool enabled) override;
  bool pollEvents() override;
  void waitForNextFrame(double interval) override;

  // Draws the last rendered list again and saves it as PNG; false with a
  // message on failure. The list handed to the last render() must still be
  // alive (the Director's is).
  bool saveScreenshot(const std::string& path);
  // Draws the last rendered list again and reads the output back, row by
  // row from the top-left corner.
  bool readPixels(std::vector<Color4B>& pixels, int& width, int& height);

  // Sees every touch, sample and background/foreground the backend
  // delivers (a replay recorder). Not owned; null stops it.
  void setInputTap(InputTap* tap);
  // Told before and after each picture is decoded. Not owned; null stops it.
  void setDecodingWatch(DecodingWatch* watch) { decodingWatch_ = watch; }
  // Off: the player's touches, keys, gamepad, sensor and window focus are
  // ignored (a replay is playing); Escape, F11, F12 and closing still work.
  void setLiveInput(bool live) { liveInput_ = live; }

  uint64_t framesRendered() const { return framesRendered_; }
  size_t lastDrawCalls() const;
  // Quads wholly beyond the frame are left out before SDL sees them; a
  // benchmark of the vertex work turns that off.
  void setLeaveOutUnseen(bool leaveOut);
  // The launch frame fitted into the window (window coordinates).
  const Letterbox& getLetterbox() const { return windowBox_; }

 private:
  bool makeTexture(const std::string& fullPath, uint32_t& id, int& width, int& height);
  bool handleEvent(const SDL_Event& event);
  void handleWindowEvent(const SDL_Event& event);
  void updateLetterbox();
  void drawFrame(const DrawList& list, const View& view);
  void quit();
  void toggleFullscreen();

  Options options_;
  Size frameSize_;  // launch frame, pixels
  bool videoReady_ = false;
  bool openFailed_ = false;
  SDL_Window* window_ = nullptr;      // owned
  SDL_Renderer* renderer_ = nullptr;  // owned
  bool software_ = false;
  bool vsync_ = false;
  double refreshInterval_ = 0;  // seconds, 0 when unknown
  std::string rendererName_;
  std::vector<SDL_Texture*> textures_;  // by backend id; owned; null when released
  std::unique_ptr<SdlBatchRenderer> batch_;
  bool leaveOutUnseen_ = true;
  std::unique_ptr<SdlInput> input_;
  std::unique_ptr<SdlAudio> audio_;
  static constexpr int kMaxGamepads = 4;
  _SDL_GameController* gamepads_[kMaxGamepads] = {};  // owned
  Letterbox windowBox_;                               // in window coordinates (input)
  Letterbox outputBox_;                               // in output pixels (drawing)
  const DrawList* lastList_ = nullptr;                // not owned
  View lastView_;
  uint64_t framesRendered_ = 0;
  uint64_t screenshotsTaken_ = 0;
  bool quit_ = false;
  bool liveInput_ = true;
  InputTap* tap_ = nullptr;                 // not owned; may be null
  DecodingWatch* decodingWatch_ = nullptr;  // not owned; may be null
  bool exitScreenshotDone_ = false;
  double lastFrameTime_ = -1;  // seconds, the start of the last paced frame
  double timeOrigin_ = 0;
};

}  // namespace engine
