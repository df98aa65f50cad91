#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "input_sink.h"
#include "replay.h"

// Writes a replay as it is played: each input is written with its frame
// and dt, then passed on to the sink behind. Lines go out as they happen
// (the file is flushed every second of play), so a session that is killed
// leaves a replay of everything up to shortly before it.
class ReplayRecorder : public InputSink {
 public:
  explicit ReplayRecorder(InputSink& forward) : forward_(forward) {}
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Creates the file and writes the header; false with a message.
  bool open(const std::string& path, const Replay::Header& header, std::string& error);
  bool isOpen() const { return file_ != nullptr; }

  // Before each frame's inputs: the frame number and the dt it will step.
  void beginFrame(uint64_t frame, double dt);
  // Writes the end line and closes the file.
  void finish(const Replay::Ending& ending);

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
  void writeLine(int length);

  InputSink& forward_;
  std::FILE* file_ = nullptr;  // owned
  uint64_t frame_ = 0;
  double dt_ = 0;
  bool haveDt_ = false;
  double lastDt_ = 0;
  char line_[256] = {};
};
