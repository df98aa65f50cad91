// The replay reader on any bytes. A refused file gets a message naming it
// and leaves nothing read; an accepted one keeps every rule of the format
// (frames in order and within the cap, every line before the end's frame,
// dt from 0 to 1, finite numbers), and writing it out again with the
// recorder's own formats reads back the same.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "replay.h"

namespace {

constexpr const char* kName = "fuzz.replay";

void checkRules(const Replay& r) {
  uint64_t last = 0;
  for (const Replay::DtRun& run : r.dts) {
    if (run.frame < last || run.frame > Replay::kMaxFrames) fuzz::fail("a dt line out of order");
    if (!(run.dt >= 0.0 && run.dt <= 1.0)) fuzz::fail("a dt outside 0 to 1");
    last = run.frame;
  }
  last = 0;
  for (const Replay::Event& e : r.events) {
    if (e.frame < last || e.frame > Replay::kMaxFrames) fuzz::fail("an input out of order");
    if (!(e.dt >= 0.0 && e.dt <= 1.0)) fuzz::fail("an input's dt outside 0 to 1");
    if (!std::isfinite(e.x) || !std::isfinite(e.y) || !std::isfinite(e.z))
      fuzz::fail("an input with a number that is not finite");
    if (e.id < 0) fuzz::fail("a negative finger");
    last = e.frame;
  }
  if (r.header.width <= 0 || r.header.height <= 0 || r.header.best < 0)
    fuzz::fail("a header number out of range");
  if (r.ending.present) {
    if (r.ending.frames > Replay::kMaxFrames || r.ending.score < 0 || r.ending.state < -1)
      fuzz::fail("an end line number out of range");
    if (r.length() != r.ending.frames) fuzz::fail("a line at or after the end's frame");
  }
  if (r.length() > Replay::kMaxFrames + 1) fuzz::fail("a replay longer than the cap");
}

// The replay as the recorder would write it: header, then dt and input
// lines merged by frame (a frame's dt line first), then the end.
std::string written(const Replay& r) {
  char line[512];
  std::string text;
  Replay::formatHeader(r.header, line, sizeof line);
  text += line;
  text += '\n';
  size_t d = 0, e = 0;
  while (d < r.dts.size() || e < r.events.size()) {
    if (d < r.dts.size() && (e == r.events.size() || r.dts[d].frame <= r.events[e].frame)) {
      Replay::formatDt(r.dts[d].frame, r.dts[d].dt, line, sizeof line);
      ++d;
    } else {
      Replay::formatEvent(r.events[e], line, sizeof line);
      ++e;
    }
    text += line;
    text += '\n';
  }
  if (r.ending.present) {
    Replay::formatEnding(r.ending, line, sizeof line);
    text += line;
    text += '\n';
  }
  return text;
}

void checkReadsBack(const Replay& r) {
  std::istringstream in(written(r));
  Replay again;
  std::string error;
  if (!Replay::parse(in, kName, again, error)) fuzz::fail("a written replay is refused: " + error);
  if (again.header.seed != r.header.seed || again.header.width != r.header.width ||
      again.header.height != r.header.height || again.header.scene != r.header.scene ||
      again.header.best != r.header.best)
    fuzz::fail("the header does not read back");
  if (again.dts.size() != r.dts.size() || again.events.size() != r.events.size())
    fuzz::fail("lines were lost or gained");
  for (size_t i = 0; i < r.dts.size(); ++i) {
    if (again.dts[i].frame != r.dts[i].frame || again.dts[i].dt != r.dts[i].dt)
      fuzz::fail("a dt line does not read back");
  }
  for (size_t i = 0; i < r.events.size(); ++i) {
    const Replay::Event& a = again.events[i];
    const Replay::Event& b = r.events[i];
    // Touch positions are written to float precision, as touches carry them.
    if (a.frame != b.frame || a.kind != b.kind || a.dt != b.dt || a.id != b.id ||
        (b.kind == Replay::Kind::ACCEL && (a.x != b.x || a.y != b.y || a.z != b.z)))
      fuzz::fail("an input does not read back");
  }
  const Replay::Ending& x = again.ending;
  const Replay::Ending& y = r.ending;
  if (x.present != y.present || x.frames != y.frames || x.score != y.score || x.state != y.state ||
      x.digest != y.digest)
    fuzz::fail("the end line does not read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  Replay replay;
  std::string error;
  if (!Replay::parse(in, kName, replay, error)) {
    if (error.rfind(std::string(kName) + ":", 0) != 0)
      fuzz::fail("a refusal without the file's name: " + error);
    if (!replay.events.empty() || !replay.dts.empty() || replay.ending.present)
      fuzz::fail("a refused file left lines read");
    return 0;
  }
  checkRules(replay);
  checkReadsBack(replay);
  return 0;
}
