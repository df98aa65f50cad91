#pragma once

#include <memory>
#include <string>

#include "host_options.h"

namespace engine {
class WebBackend;
}
class Autoplay;
class PlaySession;
class Replay;

// The game in a web page: the desktop host's options (from the page's
// address: ?autoplay, ?seed=N, ?replay=URL, ?report, ?frames=N, ?scene=NAME,
// ?window=WxH, ?headless, ?clock=steady), the web backend on the module's canvas, the art folder
// the launch frame picks downloaded into the in-memory file system, the settings read from the
// browser's store, and then the frame loop on the browser's animation frame, with the bot or a
// replay when asked.
class WebHost {
 public:
  explicit WebHost(const HostOptions& options);
  ~WebHost();
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // Checks the options, opens the backend and starts the downloads; the game
  // starts once they are done. False with a message when it cannot.
  bool start(std::string& error);

  // What the page and its tests can read, as one JSON object (see
  // web-contract: frame, scene, state, score, best, picture...).
  std::string describe() const;
  // Where a button of the screen shown is, in canvas pixels from the
  // canvas's top-left corner: {"x":..,"y":..,"width":..,"height":..}, or
  // null when it is not on screen. Names: play (title screen), pause,
  // resume (pause panel), replay (game-over panel).
  std::string buttonRect(const std::string& name) const;

 private:
  static void onArtReady(void* self, int ok);
  void onStoreReady();
  void launch();
  bool readClockOption(std::string& error);
  static void frame(void* self);
  void steadyFrame();
  // One turn of the session; false (and the loop stopped) when it is over.
  bool turn();
  bool afterFrame(uint64_t frame);
  void finishReplay();

  HostOptions options_;
  std::string folder_;  // the art folder the launch frame picks
  std::unique_ptr<engine::WebBackend> backend_;
  std::unique_ptr<Replay> replay_;
  std::unique_ptr<Autoplay> autoplay_;
  std::unique_ptr<PlaySession> session_;
  int pending_ = 0;  // downloads and reads still running before launch
  bool running_ = false;
  bool finished_ = false;
  uint64_t frames_ = 0;
  // ?clock=steady: fixed 1/60 s frames at the wall clock's pace.
  bool steadyClock_ = false;
  double lastClock_ = -1.0;              // seconds; below 0 before the first animation frame
  double owedTime_ = 0.0;                // wall-clock time not yet stepped, seconds
  uint64_t steppedAnimationFrames_ = 0;  // animation frames that stepped a frame
};
