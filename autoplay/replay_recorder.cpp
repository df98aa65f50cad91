/*
 * Writes a session's inputs to a replay file while passing them on to the sink behind. Calls go
 * open(), then for each frame beginFrame(), the inputs and framePlayed(), and finish() at the end.
 * record() formats an input into line_, hold() collects it in pending_, and framePlayed() sends
 * that to the file after any dt line. A first write failure fills failure_, which stops later
 * writing but not the forwarding.
 */
#include "replay_recorder.h"

#include <algorithm>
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
  path_ = path;
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "--record " + path + ": " + std::strerror(errno);
    return false;
  }
  pending_.reserve(kPendingBytes);
  char buf[512];
  const int n = Replay::formatHeader(header, buf, sizeof buf);
  if (n > 0) write(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
  write("\n", 1);
  // A place that takes nothing (a full disk) is found out before play.
  flush();
  if (failed()) {
    error = failure_;
    return false;
  }
  return true;
}

void ReplayRecorder::beginFrame(uint64_t frame, double dt) {
  frame_ = frame;
  dt_ = dt;
  // Drops what is left of a frame that was begun but not played.
  pending_.clear();
}

void ReplayRecorder::framePlayed() {
  if (!file_ || failed()) return;
  // Without haveDt_ a first dt of 0 would equal the initial lastDt_ and get no line, and dtAt()
  // would then answer 1/60 s for those frames.
  if (!haveDt_ || dt_ != lastDt_) {
    haveDt_ = true;
    lastDt_ = dt_;
    const int n = Replay::formatDt(frame_, dt_, line_, sizeof line_);
    if (n > 0) {
      write(line_, std::min(static_cast<size_t>(n), sizeof line_ - 1));
      write("\n", 1);
    }
  }
  write(pending_.data(), pending_.size());
  pending_.clear();
  if (frame_ % kFlushEvery == 0) flush();
}

bool ReplayRecorder::finish(const Replay::Ending& ending, std::string& error) {
  if (file_) {
    pending_.clear();  // a frame that was begun but never played
    const int n = Replay::formatEnding(ending, line_, sizeof line_);
    if (n > 0) {
      write(line_, std::min(static_cast<size_t>(n), sizeof line_ - 1));
      write("\n", 1);
    }
    flush();
    // fclose() may still write buffered data, so its result counts. Clearing file_ afterwards
    // keeps the destructor from closing it twice.
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0) fail("cannot close the recording");
  }
  if (failed()) error = failure_;
  return !failed();
}

void ReplayRecorder::record(Replay::Kind kind, int id, double x, double y, double z) {
  if (!file_ || failed()) return;
  Replay::Event e;
  e.frame = frame_;
  e.dt = dt_;
  e.kind = kind;
  e.id = id;
  e.x = x;
  e.y = y;
  e.z = z;
  hold(Replay::formatEvent(e, line_, sizeof line_));
}

void ReplayRecorder::hold(int length) {
  if (length <= 0) return;
  const size_t n = std::min(static_cast<size_t>(length), sizeof line_ - 1);
  // The extra 1 is the newline. With 16,300 bytes held, a line of 100 would make 16,401, over the
  // 16,384 reserved, so the held lines are written first and pending_ need not reallocate.
  if (pending_.size() + n + 1 > kPendingBytes) {
    // An unusually busy frame: what it held so far goes out now.
    write(pending_.data(), pending_.size());
    pending_.clear();
  }
  pending_.append(line_, n);
  pending_.push_back('\n');
}

void ReplayRecorder::write(const char* data, size_t size) {
  if (!file_ || failed() || size == 0) return;
  if (std::fwrite(data, 1, size, file_) != size) fail("cannot write the recording");
}

void ReplayRecorder::flush() {
  if (!file_ || failed()) return;
  if (std::fflush(file_) != 0) fail("cannot write the recording");
}

void ReplayRecorder::fail(const char* what) {
  if (failed()) return;
  // Read before the strings below are built, since their allocations may change errno.
  const int code = errno;
  failure_ = "--record " + path_ + ": " + what;
  if (code != 0) failure_ += std::string(": ") + std::strerror(code);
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

// Finger 0 is a filler; formatEvent() writes no finger for this kind.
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
