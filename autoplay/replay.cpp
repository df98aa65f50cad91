/*
 * Turns the text of a recorded session into a Replay and back, and compares a replayed run's
 * ending with the recorded one. read() opens a file for parse(), which cuts it into lines and
 * feeds them to one LineParser. That object remembers the magic and the last frame between lines
 * and fills the caller's Replay directly, so a fault makes parse() reset it. The format functions
 * write the records the parser reads. dtAt() and length() rely on the frame order the parser
 * enforces.
 */
#include "replay.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <string_view>
#include <type_traits>

#include "engine/core/decimal.h"

namespace {

constexpr const char* kMagic = "tellarune-replay";

struct KindName {
  Replay::Kind kind;
  const char* name;
};
// One table serves writing and reading. A kind without a row would be written as "?", which the
// parser refuses as an unknown record.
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

// One line cut into its words (spaces and tabs between them).
class Words {
 public:
  static constexpr size_t kMax = 12;  // more than any record has

  explicit Words(std::string_view line) {
    size_t at = 0;
    while (at < line.size()) {
      while (at < line.size() && isBlank(line[at])) ++at;
      if (at == line.size()) break;
      size_t end = at;
      while (end < line.size() && !isBlank(line[end])) ++end;
      // A thirteenth word ends the cutting; size() then reports 13, which matches no record's
      // exact count, so the line is refused.
      if (count_ == kMax) {
        tooMany_ = true;
        return;
      }
      words_[count_++] = line.substr(at, end - at);
      at = end;
    }
  }

  size_t size() const { return tooMany_ ? kMax + 1 : count_; }
  // Past the last word this gives an empty view, so callers may look at a word before they have
  // checked size(); number() refuses an empty one.
  std::string_view operator[](size_t i) const {
    return i < count_ ? words_[i] : std::string_view();
  }

 private:
  static bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
  }
  // Views into the caller's line, whose buffer Replay::parse() overwrites with the next one;
  // whatever is kept must be copied, as the scene name is.
  std::string_view words_[kMax];
  size_t count_ = 0;
  bool tooMany_ = false;
};

// A whole word as a number of type T, nothing left over.
template <typename T>
bool number(std::string_view word, T& out) {
  // The empty test must come first, as front() needs a character. A leading plus is refused for
  // whole numbers and fractions alike.
  if (word.empty() || word.front() == '+') return false;
  if constexpr (std::is_floating_point_v<T>) {
    // Not from_chars: the browser's C++ library has none for floating point.
    return engine::Decimal::parse(word, out) == word.size();
  } else {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    // Both tests are needed: "12x" converts to 12 but stops before the end, while a number too
    // large for T is read to the end and gives an error code.
    return ec == std::errc() && ptr == end;
  }
}

bool finiteNumber(std::string_view word, double& out) {
  return number(word, out) && std::isfinite(out);
}

// NaN fails the comparisons and so is refused; 0 is allowed, since a frame may last no time.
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
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    out = Replay();
    error = path + ": cannot open the replay";
    return false;
  }
  return parse(file, path, out, error);
}

// Parses one line that is not a comment; false with the fault (without the
// file and line, which the caller adds).
class Replay::LineParser {
 public:
  explicit LineParser(Replay& out) : out_(out) {}

  bool sawMagic() const { return sawMagic_; }

  // Takes the lines in file order. After the magic, header records may stand anywhere before the
  // end line; a repeated one replaces the earlier and a missing one keeps its default. On false
  // out_ may be half filled.
  bool parse(std::string_view line, std::string& why) {
    const Words w(line);
    const std::string_view word = w[0];
    if (!sawMagic_) {
      int version = 0;
      if (word != kMagic || w.size() != 2 || !number(w[1], version))
        return fault(why, "not a tellarune replay");
      if (version != kVersion)
        return fault(
            why, "replay version " + std::to_string(version) + " (this program reads version 1)");
      sawMagic_ = true;
      return true;
    }
    if (out_.ending.present) return fault(why, "nothing may follow the end line");
    Kind kind;
    if (word == "seed") {
      if (w.size() != 2 || !number(w[1], out_.header.seed))
        return fault(why, "seed wants a whole number");
    } else if (word == "window") {
      return window(w, why);
    } else if (word == "scene") {
      const std::string scene(w[1]);
      if (w.size() != 2) return fault(why, "scene wants a name");
      if (scene != "default" && scene != "game" && scene != "menu" && scene != "tutorial") {
        return fault(why, "scene wants default, game, menu or tutorial, not '" + scene + "'");
      }
      out_.header.scene = scene;
    } else if (word == "best") {
      if (w.size() != 2 || !number(w[1], out_.header.best) || out_.header.best < 0)
        return fault(why, "best wants a score (a whole number from 0)");
    } else if (word == "dt") {
      DtRun run{};
      if (w.size() != 3 || !frame(w[1], run.frame, why))
        return fault(why, "dt wants FRAME SECONDS");
      if (!finiteNumber(w[2], run.dt) || !validDt(run.dt))
        return fault(why, "dt wants FRAME SECONDS (0 to 1)");
      if (!inOrder(run.frame, why)) return false;
      out_.dts.push_back(run);
    } else if (word == "end") {
      return ending(w, why);
    } else if (kindOf(std::string(word), kind)) {
      return event(kind, w, why);
    } else {
      return fault(why, "unknown record '" + std::string(word) + "'");
    }
    return true;
  }

 private:
  // Keeps the first message, so a precise one from a helper survives the general one its caller
  // adds: for "dt 200000000 0.01" frame() reports a frame beyond the longest replay, and "dt wants
  // FRAME SECONDS" is dropped.
  static bool fault(std::string& why, const std::string& what) {
    if (why.empty()) why = what;
    return false;
  }

  // A frame number: a whole number from 0 up to the longest replay.
  static bool frame(std::string_view word, uint64_t& out, std::string& why) {
    if (!word.empty() && word.front() == '-')
      return fault(why, "frame '" + std::string(word) + "' is negative");
    if (!number(word, out)) return false;
    if (out > kMaxFrames) {
      return fault(why, "frame " + std::string(word) + " is beyond the longest replay (" +
                            std::to_string(kMaxFrames) + " frames)");
    }
    return true;
  }

  // Equal frames pass, as one frame may have a dt line and several inputs. Both share lastFrame_,
  // so events and dts each stay sorted by frame, which the binary search in dtAt() and the back()
  // calls in length() need.
  bool inOrder(uint64_t f, std::string& why) {
    if (f < lastFrame_) return fault(why, "frames must not go backwards");
    lastFrame_ = f;
    sawFrameLine_ = true;
    return true;
  }

  bool window(const Words& w, std::string& why) {
    const std::string_view size = w[1];
    const size_t x = size.find_first_of("xX");
    int width = 0, height = 0;
    // For "1366x768" x is 4, leaving "1366" and "768". x must be tested before it is used to cut
    // the word. A missing side, as in "1366x", gives an empty piece that number() refuses.
    if (w.size() != 2 || x == std::string_view::npos || !number(size.substr(0, x), width) ||
        !number(size.substr(x + 1), height) || width <= 0 || height <= 0) {
      return fault(why, "window wants WIDTHxHEIGHT, not '" + std::string(size) + "'");
    }
    out_.header.width = width;
    out_.header.height = height;
    return true;
  }

  bool ending(const Words& w, std::string& why) {
    Ending& e = out_.ending;
    if (w.size() != 8 || w[2] != "score" || w[4] != "state" || w[6] != "digest")
      return fault(why, "end wants FRAMES score N state N digest HEX");
    if (!frame(w[1], e.frames, why))
      return fault(why, "end wants FRAMES score N state N digest HEX");
    if (!number(w[3], e.score) || e.score < 0)
      return fault(why, "the end's score wants a whole number from 0");
    if (!number(w[5], e.state) || e.state < -1)
      return fault(why, "the end's state wants a whole number from -1");
    const std::string_view digest = w[7];
    const char* stop = digest.data() + digest.size();
    const auto [ptr, ec] = std::from_chars(digest.data(), stop, e.digest, 16);
    if (digest.empty() || ec != std::errc() || ptr != stop)
      return fault(why, "the digest is not hexadecimal");
    // Every line speaks of a frame that was played, so of one before the
    // last frame.
    if (sawFrameLine_ && e.frames <= lastFrame_)
      return fault(why, "the end at frame " + std::to_string(e.frames) +
                            " comes before the last input (frame " + std::to_string(lastFrame_) +
                            ")");
    e.present = true;
    return true;
  }

  bool event(Kind kind, const Words& w, std::string& why) {
    Event ev;
    ev.kind = kind;
    const std::string bad = "bad " + std::string(w[0]) + " line";
    const size_t want = isTouch(kind) ? 6 : kind == Kind::ACCEL ? 6 : 3;
    if (w.size() != want || !frame(w[1], ev.frame, why) || !finiteNumber(w[2], ev.dt) ||
        !validDt(ev.dt)) {
      return fault(why, bad);
    }
    if (isTouch(kind)) {
      if (!w[3].empty() && w[3].front() == '-')
        return fault(why, "finger '" + std::string(w[3]) + "' is negative");
      if (!number(w[3], ev.id) || !finiteNumber(w[4], ev.x) || !finiteNumber(w[5], ev.y))
        return fault(why, bad);
    } else if (kind == Kind::ACCEL) {
      if (!finiteNumber(w[3], ev.x) || !finiteNumber(w[4], ev.y) || !finiteNumber(w[5], ev.z))
        return fault(why, bad);
    }
    if (!inOrder(ev.frame, why)) return false;
    out_.events.push_back(ev);
    return true;
  }

  Replay& out_;
  bool sawMagic_ = false;
  // Tells a file without such lines from one whose last was at frame 0: "end 0" is accepted in the
  // first and refused in the second.
  bool sawFrameLine_ = false;  // a dt or input line has been read
  uint64_t lastFrame_ = 0;     // of the last dt or input line
};

// Line numbers in messages count from 1 and include blank and comment lines. An unfinished last
// line is parsed only while the magic is still missing, so a file with just the magic line and no
// newline is a valid, empty replay.
bool Replay::parse(std::istream& in, const std::string& name, Replay& out, std::string& error) {
  out = Replay();
  LineParser parser(out);
  char line[kMaxLineBytes + 1];
  int number = 0;
  while (true) {
    // Stores at most kMaxLineBytes characters plus the terminator. The newline is dropped from the
    // buffer but counted by gcount(), so "seed 7" and its newline give got = 7 and a text of 6.
    in.getline(line, sizeof line);
    const std::streamsize got = in.gcount();
    const bool atEnd = in.eof();
    if (in.fail() && !atEnd) {
      // The buffer filled before a newline came.
      error = name + ":" + std::to_string(number + 1) + ": line longer than " +
              std::to_string(kMaxLineBytes) + " characters (not a replay line)";
      out = Replay();
      return false;
    }
    if (atEnd && got == 0) break;
    ++number;
    // Every line the recorder writes ends in a newline; one without is what
    // a killed process left half written, and what came before it still
    // plays.
    if (atEnd && parser.sawMagic()) break;
    const std::string_view text(line, static_cast<size_t>(got) - (atEnd ? 0 : 1));
    const size_t first = text.find_first_not_of(" \t\r\v\f");
    if (first == std::string_view::npos || text[first] == '#') {
      if (atEnd) break;
      continue;
    }
    std::string why;
    if (!parser.parse(text, why)) {
      error = name + ":" + std::to_string(number) + ": " + why;
      out = Replay();
      return false;
    }
    if (atEnd) break;
  }
  if (!parser.sawMagic()) {
    // out needs no reset here: nothing is stored in it before the magic.
    error = name + ": empty, not a tellarune replay";
    return false;
  }
  return true;
}

// Like the other format functions it returns what snprintf does: the length the full text needs,
// which may exceed size. Callers must limit it before using it as a count of bytes in buf.
int Replay::formatHeader(const Header& h, char* buf, size_t size) {
  return std::snprintf(buf, size, "%s %d\nseed %ld\nwindow %dx%d\nscene %s\nbest %" PRId32, kMagic,
                       kVersion, h.seed, h.width, h.height, h.scene.c_str(), h.best);
}

int Replay::formatEvent(const Event& e, char* buf, size_t size) {
  const char* name = kindName(e.kind);
  if (isTouch(e.kind)) {
    // 17 significant digits identify a double exactly, as dt needs; the 9 used for positions are
    // enough for a float.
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

// Finds the first run starting after the frame and steps back one. With runs at 0 and 120, frame
// 119 finds the run at 120 and takes the one at 0; frame 120 finds none later and takes the one at
// 120.
double Replay::dtAt(uint64_t frame) const {
  // A recording of a real clock changes dt on almost every frame.
  const auto after = std::upper_bound(dts.begin(), dts.end(), frame,
                                      [](uint64_t f, const DtRun& run) { return f < run.frame; });
  return after == dts.begin() ? 1.0 / 60.0 : std::prev(after)->dt;
}

// An input or dt line at frame 120 means at least 121 frames, while the end line already holds a
// count. An empty replay gives 0.
uint64_t Replay::length() const {
  uint64_t last = 0;
  if (!events.empty()) last = events.back().frame + 1;
  if (!dts.empty()) last = std::max(last, dts.back().frame + 1);
  if (ending.present) last = std::max(last, ending.frames);
  return last;
}

// Frames are compared before the rest, because score, state and picture belong to one particular
// frame and say nothing about a run that stopped at another.
Replay::Verdict Replay::reportEnding(const Ending& got, const Ending& want) {
  if (!want.present) {
    std::printf(
        "replay: %" PRIu64
        " frames played; the recording has no end line (it was cut short), so its ending could "
        "not be checked\n",
        got.frames);
    return Verdict::UNCHECKED;
  }
  if (got.frames != want.frames) {
    std::printf("replay: stopped after %" PRIu64 " of the %" PRIu64
                " recorded frames, so its ending could not be checked\n",
                got.frames, want.frames);
    return Verdict::UNCHECKED;
  }
  const bool same = got.score == want.score && got.state == want.state && got.digest == want.digest;
  std::printf("replay: %" PRIu64 " frames, score %d, state %d, picture %016" PRIx64 ": %s\n",
              got.frames, got.score, got.state, got.digest,
              same ? "as recorded" : "DIFFERS from the recording");
  if (!same) {
    std::printf("replay: recorded score %d, state %d, picture %016" PRIx64 "\n", want.score,
                want.state, want.digest);
  }
  return same ? Verdict::AS_RECORDED : Verdict::DIFFERS;
}
