#include "replay.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kMagic = "tellarune-replay";

struct KindName {
  Replay::Kind kind;
  const char* name;
};
constexpr KindName kKinds[] = {
    {Replay::Kind::DOWN, "down"},
    {Replay::Kind::MOVE, "move"},
    {Replay::Kind::UP, "up"},
    {Replay::Kind::CANCEL, "cancel"},
    {Replay::Kind::ACCEL, "accel"},
    {Replay::Kind::BACKGROUND, "background"},
    {Replay::Kind::FOREGROUND, "foreground"},
};

bool kindOf(const std::string& word, Replay::Kind& kind) {
  for (const KindName& k : kKinds) {
    if (word == k.name) {
      kind = k.kind;
      return true;
    }
  }
  return false;
}

bool isTouch(Replay::Kind kind) {
  return kind == Replay::Kind::DOWN || kind == Replay::Kind::MOVE || kind == Replay::Kind::UP ||
         kind == Replay::Kind::CANCEL;
}

// Reads the whole line as the fields asked for, nothing left over.
template <typename... T>
bool fields(std::istringstream& in, T&... out) {
  (in >> ... >> out);
  if (in.fail()) return false;
  std::string rest;
  return !(in >> rest);
}

bool validDt(double dt) {
  return dt >= 0.0 && dt <= 1.0;
}

}  // namespace

const char* Replay::kindName(Kind kind) {
  for (const KindName& k : kKinds) {
    if (k.kind == kind) return k.name;
  }
  return "?";
}

bool Replay::read(const std::string& path, Replay& out, std::string& error) {
  out = Replay();
  std::ifstream file(path);
  if (!file) {
    error = path + ": cannot open the replay";
    return false;
  }
  std::string line;
  int number = 0;
  bool sawMagic = false;
  uint64_t lastFrame = 0;
  auto fail = [&](const std::string& why) {
    error = path + ":" + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(file, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    // Every line the recorder writes ends in a newline; one without is what
    // a killed process left half written, and what came before it still
    // plays.
    if (file.eof() && sawMagic) break;
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (!sawMagic) {
      int version = 0;
      if (word != kMagic || !fields(in, version)) return fail("not a tellarune replay");
      if (version != kVersion)
        return fail("replay version " + std::to_string(version) +
                    " (this program reads version 1)");
      sawMagic = true;
      continue;
    }
    if (out.ending.present) return fail("nothing may follow the end line");
    Kind kind;
    if (word == "seed") {
      if (!fields(in, out.header.seed)) return fail("seed wants a whole number");
    } else if (word == "window") {
      std::string size;
      char x = 0;
      if (!fields(in, size)) return fail("window wants WIDTHxHEIGHT");
      std::istringstream s(size);
      if (!(s >> out.header.width >> x >> out.header.height) || (x != 'x' && x != 'X') ||
          out.header.width <= 0 || out.header.height <= 0) {
        return fail("window wants WIDTHxHEIGHT, not '" + size + "'");
      }
    } else if (word == "scene") {
      if (!fields(in, out.header.scene)) return fail("scene wants a name");
      const std::string& s = out.header.scene;
      if (s != "default" && s != "game" && s != "menu" && s != "tutorial") {
        return fail("scene wants default, game, menu or tutorial, not '" + s + "'");
      }
    } else if (word == "best") {
      if (!fields(in, out.header.best) || out.header.best < 0) return fail("best wants a score");
    } else if (word == "dt") {
      DtRun run{};
      if (!fields(in, run.frame, run.dt) || !validDt(run.dt)) return fail("dt wants FRAME SECONDS");
      if (run.frame < lastFrame) return fail("frames must not go backwards");
      lastFrame = run.frame;
      out.dts.push_back(run);
    } else if (word == "end") {
      std::string s, t, d, digest;
      Ending& e = out.ending;
      if (!fields(in, e.frames, s, e.score, t, e.state, d, digest) || s != "score" ||
          t != "state" || d != "digest") {
        return fail("end wants FRAMES score N state N digest HEX");
      }
      char* stop = nullptr;
      e.digest = std::strtoull(digest.c_str(), &stop, 16);
      if (digest.empty() || *stop != '\0') return fail("the digest is not hexadecimal");
      if (e.frames < lastFrame) return fail("the end comes before the last input");
      e.present = true;
    } else if (kindOf(word, kind)) {
      Event ev;
      ev.kind = kind;
      bool ok = false;
      if (isTouch(kind)) {
        ok = fields(in, ev.frame, ev.dt, ev.id, ev.x, ev.y);
      } else if (kind == Kind::ACCEL) {
        ok = fields(in, ev.frame, ev.dt, ev.x, ev.y, ev.z);
      } else {
        ok = fields(in, ev.frame, ev.dt);
      }
      if (!ok || !validDt(ev.dt)) return fail(std::string("bad ") + word + " line");
      if (ev.frame < lastFrame) return fail("frames must not go backwards");
      lastFrame = ev.frame;
      out.events.push_back(ev);
    } else {
      return fail("unknown record '" + word + "'");
    }
  }
  if (!sawMagic) {
    error = path + ": empty, not a tellarune replay";
    return false;
  }
  return true;
}

int Replay::formatHeader(const Header& h, char* buf, size_t size) {
  return std::snprintf(buf, size, "%s %d\nseed %ld\nwindow %dx%d\nscene %s\nbest %" PRId32, kMagic,
                       kVersion, h.seed, h.width, h.height, h.scene.c_str(), h.best);
}

int Replay::formatEvent(const Event& e, char* buf, size_t size) {
  const char* name = kindName(e.kind);
  if (isTouch(e.kind)) {
    return std::snprintf(buf, size, "%s %" PRIu64 " %.17g %d %.9g %.9g", name, e.frame, e.dt, e.id,
                         e.x, e.y);
  }
  if (e.kind == Kind::ACCEL) {
    return std::snprintf(buf, size, "%s %" PRIu64 " %.17g %.17g %.17g %.17g", name, e.frame, e.dt,
                         e.x, e.y, e.z);
  }
  return std::snprintf(buf, size, "%s %" PRIu64 " %.17g", name, e.frame, e.dt);
}

int Replay::formatDt(uint64_t frame, double dt, char* buf, size_t size) {
  return std::snprintf(buf, size, "dt %" PRIu64 " %.17g", frame, dt);
}

int Replay::formatEnding(const Ending& e, char* buf, size_t size) {
  return std::snprintf(buf, size, "end %" PRIu64 " score %" PRId32 " state %d digest %016" PRIx64,
                       e.frames, e.score, e.state, e.digest);
}

double Replay::dtAt(uint64_t frame) const {
  // A recording of a real clock changes dt on almost every frame.
  const auto after = std::upper_bound(dts.begin(), dts.end(), frame,
                                      [](uint64_t f, const DtRun& run) { return f < run.frame; });
  return after == dts.begin() ? 1.0 / 60.0 : std::prev(after)->dt;
}

uint64_t Replay::length() const {
  uint64_t last = 0;
  if (!events.empty()) last = events.back().frame + 1;
  if (!dts.empty()) last = std::max(last, dts.back().frame + 1);
  if (ending.present) last = std::max(last, ending.frames);
  return last;
}
