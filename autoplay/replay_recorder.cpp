#include "replay_recorder.h"

#include <cerrno>
#include <cstring>

namespace {
constexpr uint64_t kFlushEvery = 60;  // frames
}  // namespace

ReplayRecorder::~ReplayRecorder() {
  if (file_) std::fclose(file_);
}

bool ReplayRecorder::open(const std::string& path, const Replay::Header& header,
                          std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "--record " + path + ": " + std::strerror(errno);
    return false;
  }
  char buf[512];
  const int n = Replay::formatHeader(header, buf, sizeof buf);
  std::fwrite(buf, 1, static_cast<size_t>(n), file_);
  std::fputc('\n', file_);
  return true;
}

void ReplayRecorder::beginFrame(uint64_t frame, double dt) {
  frame_ = frame;
  dt_ = dt;
  if (!file_) return;
  if (!haveDt_ || dt != lastDt_) {
    haveDt_ = true;
    lastDt_ = dt;
    writeLine(Replay::formatDt(frame, dt, line_, sizeof line_));
  }
  if (frame % kFlushEvery == 0) std::fflush(file_);
}

void ReplayRecorder::finish(const Replay::Ending& ending) {
  if (!file_) return;
  writeLine(Replay::formatEnding(ending, line_, sizeof line_));
  std::fclose(file_);
  file_ = nullptr;
}

void ReplayRecorder::record(Replay::Kind kind, int id, double x, double y, double z) {
  if (!file_) return;
  Replay::Event e;
  e.frame = frame_;
  e.dt = dt_;
  e.kind = kind;
  e.id = id;
  e.x = x;
  e.y = y;
  e.z = z;
  writeLine(Replay::formatEvent(e, line_, sizeof line_));
}

void ReplayRecorder::writeLine(int length) {
  if (length <= 0) return;
  const size_t n = std::min(static_cast<size_t>(length), sizeof line_ - 1);
  std::fwrite(line_, 1, n, file_);
  std::fputc('\n', file_);
}

void ReplayRecorder::touchDown(int id, const engine::Vec2& at) {
  record(Replay::Kind::DOWN, id, at.x, at.y, 0);
  forward_.touchDown(id, at);
}

void ReplayRecorder::touchMove(int id, const engine::Vec2& at) {
  record(Replay::Kind::MOVE, id, at.x, at.y, 0);
  forward_.touchMove(id, at);
}

void ReplayRecorder::touchUp(int id, const engine::Vec2& at) {
  record(Replay::Kind::UP, id, at.x, at.y, 0);
  forward_.touchUp(id, at);
}

void ReplayRecorder::touchCancel(int id, const engine::Vec2& at) {
  record(Replay::Kind::CANCEL, id, at.x, at.y, 0);
  forward_.touchCancel(id, at);
}

void ReplayRecorder::accelerate(double x, double y, double z) {
  record(Replay::Kind::ACCEL, 0, x, y, z);
  forward_.accelerate(x, y, z);
}

void ReplayRecorder::background() {
  record(Replay::Kind::BACKGROUND, 0, 0, 0, 0);
  forward_.background();
}

void ReplayRecorder::foreground() {
  record(Replay::Kind::FOREGROUND, 0, 0, 0, 0);
  forward_.foreground();
}
