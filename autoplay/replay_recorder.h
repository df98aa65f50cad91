#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "input_sink.h"
#include "replay.h"

// Writes a replay as it is played: each input is written with its frame
// and dt, then passed on to the sink behind. A frame's lines reach the file
// once the frame has been played (framePlayed()), so a session that stops
// between a frame's input and its step (the window closed, Escape) leaves
// nothing of that frame, and the end line speaks of the frames played. The
// file is flushed every second of play, so a session that is killed leaves
// a replay of everything up to shortly before it.
//
// Every write, flush and close is checked: after the first failure nothing
// more is written, failed() is true and failure() says what went wrong.
class ReplayRecorder : public InputSink {
 public:
  explicit ReplayRecorder(InputSink& forward) : forward_(forward) {}
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Creates the file and writes the header through to it; false with a
  // message when the file cannot be made or written.
  bool open(const std::string& path, const Replay::Header& header, std::string& error);
  bool isOpen() const { return file_ != nullptr; }

  // Before each frame's inputs: the frame number and the dt it will step.
  void beginFrame(uint64_t frame, double dt);
  // After the frame's step: its dt line (where the dt changes) and its
  // inputs go to the file.
  void framePlayed();
  // Leaves out the inputs of a frame begun but not played, writes the end
  // line and closes the file. False with the failure's message when any
  // write, flush or the close failed.
  bool finish(const Replay::Ending& ending, std::string& error);

  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }  // "" while all went well

  // Records, then forwards.
  void touchDown(int id, const engine::Vec2& at) override;
  void touchMove(int id, const engine::Vec2& at) override;
  void touchUp(int id, const engine::Vec2& at) override;
  void touchCancel(int id, const engine::Vec2& at) override;
  void accelerate(double x, double y, double z) override;
  void background() override;
  void foreground() override;

  // Records an input that already went to the engine another way (the SDL
  // backend's own events).
  void record(Replay::Kind kind, int id, double x, double y, double z);

 private:
  // Room for a frame's inputs; a frame with more sends its first ones to
  // the file before it is played.
  static constexpr size_t kPendingBytes = 16 * 1024;

  void hold(int length);
  void write(const char* data, size_t size);
  void flush();
  void fail(const char* what);

  InputSink& forward_;
  std::FILE* file_ = nullptr;  // owned
  std::string path_;
  std::string failure_;
  uint64_t frame_ = 0;
  double dt_ = 0;
  bool haveDt_ = false;
  double lastDt_ = 0;
  std::string pending_;  // this frame's input lines; capacity kPendingBytes, never grown
  char line_[256] = {};
};
