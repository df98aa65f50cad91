#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/size.h"

// The command line of the desktop programs: the game host `tellarune` and
// `engine-sample`, which takes a subset of it.
class HostOptions {
 public:
  enum class Program { GAME, SAMPLE };

  static constexpr int kMinWidth = 320;   // pixels
  static constexpr int kMinHeight = 240;  // pixels
  static constexpr int kMaxSide = 16384;  // pixels, on either side

  engine::Size window{1366, 768};  // launch frame, pixels; picks the asset folder
  bool windowGiven = false;
  bool fullscreen = false;
  std::string assetsDir;  // "" = the default look-up
  std::string dataDir;    // "" = the settings store's default
  std::optional<long> seed;
  std::string scene;       // "" = the game's own first screen; "game", "menu", "tutorial"
  uint64_t frames = 0;     // quit after this many frames; 0 = run until closed
  std::string screenshot;  // PNG of the last frame; "" = none
  bool offscreen = false;
  bool headless = false;
  bool autoplay = false;    // the bot plays
  bool mischief = false;    // ... and pauses, restarts, leaves and backgrounds at random
  bool runnerOnly = false;  // ... or only jumps: no button, no shake (browser tests)
  std::string record;       // replay file to write; "" = none
  std::string replay;       // replay file to play; "" = none
  bool report = false;      // a line per frame on stdout: frame, score, best
  bool help = false;

  // Reads the arguments after the program name. On a bad option, false with
  // a message naming it.
  static bool parse(const std::vector<std::string>& args, Program program, HostOptions& out,
                    std::string& error);
  // The one rule for a launch frame, wherever it comes from (--window, a
  // replay's header): "" when a frame of width x height pixels can be
  // played, else what is wrong with it, to follow the size in a message
  // ("is too small: at least 320x240").
  static std::string frameFault(uint64_t width, uint64_t height);
  // The --help text: options and controls.
  static std::string usage(Program program);
};
