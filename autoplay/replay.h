#pragma once

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

// A recorded session: what is needed to play it again exactly (the seed,
// the launch frame, the first scene, the best score the store held) and
// every frame's dt and every input with the frame it went into.
//
// The text format, one record per line ('#' starts a comment):
//
//   tellarune-replay 1
//   seed 7                      srand48 seed of every game set-up
//   window 1366x768             launch frame, pixels
//   scene default               default, game, menu or tutorial
//   best 500                    "BestScore1" at the start; 0 = a fresh store
//   dt 0 0.016666666666666666   from frame 0 on, each frame lasts this long
//   down 120 0.0166666 11 683 384      touch-down: frame, dt, finger, x, y
//   move / up / cancel          the same fields
//   accel 500 0.0166666 1.2 0 -1       frame, dt, x, y, z (g)
//   background 600 0.0166666   the application leaves the foreground
//   foreground 640 0.0166666
//   end 900 score 1234 state 2 digest 89ab01cd23ef4567
//
// Frames count from 0, one per turn of the frame loop (also while the
// application is in the background and the engine does not step). Inputs
// of frame f are delivered before frame f is stepped, in file order. dt
// lines appear only where the dt changes. Positions are design points.
// A last line without its newline is the half-written end of a
// recording that was cut short, and is left out. The end line (absent
// when the recording was cut short) holds the frames played, the last
// score and game state (-1: no game scene), and the digest of the last
// frame's draw list (see DrawDigest); every other line speaks of a frame
// before it. Numbers are whole and from 0 (the seed may be negative, a
// state is -1 or more); frames go up to kMaxFrames and lines up to
// kMaxLineBytes characters. The window is read as two positive numbers;
// whether the game can be played at that size is the host's rule.
class Replay {
 public:
  static constexpr int kVersion = 1;
  // The longest replay: about 19 days of play at 60 frames a second, or a
  // quarter of an hour on the headless backend.
  static constexpr uint64_t kMaxFrames = 100'000'000;
  // The longest line: ample for any record (the recorder's are below 128).
  static constexpr size_t kMaxLineBytes = 1024;

  struct Header {
    long seed = 0;
    int width = 1366;  // pixels
    int height = 768;
    std::string scene = "default";
    int32_t best = 0;
  };

  enum class Kind : uint8_t { DOWN, MOVE, UP, CANCEL, ACCEL, BACKGROUND, FOREGROUND };

  struct Event {
    uint64_t frame = 0;
    double dt = 0;
    Kind kind = Kind::DOWN;
    int id = 0;           // finger, touches only
    double x = 0, y = 0;  // points (touches) or g (accel)
    double z = 0;         // g, accel only
  };

  struct DtRun {
    uint64_t frame;  // first frame with this dt
    double dt;       // seconds
  };

  struct Ending {
    bool present = false;
    uint64_t frames = 0;
    int32_t score = 0;
    int state = -1;
    uint64_t digest = 0;
  };

  // Reads a replay file; false with a message naming the file and line.
  static bool read(const std::string& path, Replay& out, std::string& error);
  // The same from a stream, with `name` standing for the file in messages.
  static bool parse(std::istream& in, const std::string& name, Replay& out, std::string& error);

  // The text of one line, without its newline, into buf; the number of
  // characters written.
  static int formatHeader(const Header& header, char* buf, size_t size);
  static int formatEvent(const Event& event, char* buf, size_t size);
  static int formatDt(uint64_t frame, double dt, char* buf, size_t size);
  static int formatEnding(const Ending& ending, char* buf, size_t size);

  static const char* kindName(Kind kind);

  // How a replayed run ended against the recording's end line.
  enum class Verdict { AS_RECORDED, DIFFERS, UNCHECKED };
  // Says on standard output how `got` compares with `want` (a recording cut
  // short, or stopped before its end, cannot be checked) and returns it.
  static Verdict reportEnding(const Ending& got, const Ending& want);

  // The dt of a frame: the last dt line at or before it (1/60 s before the
  // first one).
  double dtAt(uint64_t frame) const;
  // The last frame the file speaks of (an input, a dt line or the end),
  // plus one.
  uint64_t length() const;

  Header header;
  std::vector<Event> events;  // in frame order
  std::vector<DtRun> dts;     // in frame order
  Ending ending;

 private:
  class LineParser;
};
