/*
 * Turns a command line into a HostOptions, or into one message about the first thing wrong with
 * it. parse() first splits each argument into a name and an optional value, looks the name up in
 * kOptions for the program asked for, then checks and stores the value. Rules between options run
 * only after the last argument, so their order on the line makes no difference. frameFault() and
 * usage() keep no state and can be called on their own.
 */
#include "host_options.h"

#include <charconv>
#include <limits>

namespace {

// Succeeds only when the digits fill the whole text: "12" gives 12, while "12px" stops at the p
// and fails. A number too large for 64 bits fails through ec.
bool parseUnsigned(const std::string& text, uint64_t& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Like parseUnsigned, but a leading minus is accepted, so "-5" gives -5. The range is that of long
// on the platform.
bool parseLong(const std::string& text, long& out) {
  if (text.empty() || text[0] == '+') return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// "WxH" with positive whole numbers.
bool parseSize(const std::string& text, uint64_t& w, uint64_t& h) {
  // Splits at the first x only, so in "800x600x2" the height part is "600x2" and fails. An empty
  // side, as in "x600", fails too. On failure w may already be written.
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  return parseUnsigned(text.substr(0, x), w) && parseUnsigned(text.substr(x + 1), h);
}

struct OptionRule {
  const char* name;
  bool takesValue;
  bool inSample;  // engine-sample accepts it too
};

// The table decides which names exist and whether they take a value; what an option does is in the
// chain of branches in parse(). A new option needs a row here, a branch there and its line in
// usage(), since a row without a branch is accepted and ignored.
constexpr OptionRule kOptions[] = {
    {"--window", true, true},     {"--fullscreen", false, true},   {"--assets", true, true},
    {"--data-dir", true, false},  {"--seed", true, false},         {"--scene", true, false},
    {"--frames", true, true},     {"--screenshot", true, true},    {"--offscreen", false, true},
    {"--headless", false, true},  {"--help", false, true},         {"--autoplay", false, false},
    {"--record", true, false},    {"--replay", true, false},       {"--report", false, false},
    {"--mischief", false, false}, {"--runner-only", false, false},
};

}  // namespace

// Stops at the first error, leaving out with whatever was stored before it, so callers should use
// out only after true. When an option is repeated, the later value replaces the earlier one.
bool HostOptions::parse(const std::vector<std::string>& args, Program program, HostOptions& out,
                        std::string& error) {
  out = HostOptions();
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Splits at the first '=', so a value may itself contain one: "--assets=a=b" gives the folder
    // "a=b". "--seed=" yields an empty value rather than none, and so does not swallow the next
    // argument.
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (name == "-h") name = "--help";
    const OptionRule* rule = nullptr;
    for (const OptionRule& s : kOptions) {
      // For engine-sample a game-only option finds no rule and is reported as unknown, just like a
      // misspelt one.
      if (name == s.name && (program == Program::GAME || s.inSample)) rule = &s;
    }
    if (!rule) {
      error = "unknown option '" + args[i] + "'";
      return false;
    }
    // The next argument is taken as it stands, even with leading dashes, which is what lets
    // "--seed -5" work. The ++i keeps the loop from reading it again as an option.
    if (rule->takesValue && !value) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      value = args[++i];
    } else if (!rule->takesValue && value) {
      error = name + " takes no value";
      return false;
    }

    // From here on, value is set for each option that takes one, so the branches below can read
    // *value without testing it.
    if (name == "--window") {
      uint64_t w = 0, h = 0;
      if (!parseSize(*value, w, h)) {
        error = "--window wants WIDTHxHEIGHT in pixels, like 1366x768, not '" + *value + "'";
        return false;
      }
      // Checked on the 64-bit numbers before they become floats. The sides that pass are at most
      // 16384, which a float holds exactly.
      if (const std::string fault = frameFault(w, h); !fault.empty()) {
        error = "--window " + *value + " " + fault;
        return false;
      }
      out.window = engine::Size(static_cast<float>(w), static_cast<float>(h));
      // Recorded apart from the size, because an explicit 1366x768 equals the default and would
      // otherwise go unnoticed by the --replay check.
      out.windowGiven = true;
    } else if (name == "--fullscreen") {
      out.fullscreen = true;
    } else if (name == "--assets") {
      if (value->empty()) {
        error = "--assets needs a folder";
        return false;
      }
      out.assetsDir = *value;
    } else if (name == "--data-dir") {
      if (value->empty()) {
        error = "--data-dir needs a folder";
        return false;
      }
      out.dataDir = *value;
    } else if (name == "--seed") {
      long seed = 0;
      if (!parseLong(*value, seed)) {
        error = "--seed wants a whole number, not '" + *value + "'";
        return false;
      }
      // The optional keeps "--seed 0" distinct from no seed at all.
      out.seed = seed;
    } else if (name == "--scene") {
      if (*value != "game" && *value != "menu" && *value != "tutorial") {
        error = "--scene wants game, menu or tutorial, not '" + *value + "'";
        return false;
      }
      out.scene = *value;
    } else if (name == "--frames") {
      uint64_t frames = 0;
      // Zero is refused because frames == 0 already means running without a limit.
      if (!parseUnsigned(*value, frames) || frames == 0) {
        error = "--frames wants a number of frames above 0, not '" + *value + "'";
        return false;
      }
      out.frames = frames;
    } else if (name == "--screenshot") {
      if (value->empty()) {
        error = "--screenshot needs a file name";
        return false;
      }
      out.screenshot = *value;
    } else if (name == "--offscreen") {
      out.offscreen = true;
    } else if (name == "--headless") {
      out.headless = true;
    } else if (name == "--autoplay") {
      out.autoplay = true;
    } else if (name == "--record" || name == "--replay") {
      // An empty name is refused because "" in these fields means that nothing is recorded or
      // replayed.
      if (value->empty()) {
        error = name + " needs a file name";
        return false;
      }
      (name == "--record" ? out.record : out.replay) = *value;
    } else if (name == "--mischief") {
      out.mischief = true;
    } else if (name == "--runner-only") {
      out.runnerOnly = true;
    } else if (name == "--report") {
      out.report = true;
    } else if (name == "--help") {
      // Parsing goes on after --help, so a bad option beside it still fails and the caller prints
      // the error instead of the help text.
      out.help = true;
    }
  }
  if (out.mischief && !out.autoplay) {
    error = "--mischief is a way for the bot to play: add --autoplay";
    return false;
  }
  if (out.runnerOnly && !out.autoplay) {
    error = "--runner-only is a way for the bot to play: add --autoplay";
    return false;
  }
  if (out.runnerOnly && out.mischief) {
    error = "--runner-only leaves the buttons alone: drop --mischief";
    return false;
  }
  if (!out.replay.empty()) {
    // A replay brings its own seed, frame, first scene and best score, and
    // plays with a store of its own so the player's best is never touched.
    const char* clash = out.seed               ? "--seed"
                        : out.windowGiven      ? "--window"
                        : !out.scene.empty()   ? "--scene"
                        : out.autoplay         ? "--autoplay"
                        : !out.record.empty()  ? "--record"
                        : !out.dataDir.empty() ? "--data-dir"
                        : out.fullscreen       ? "--fullscreen"
                                               : nullptr;
    // Names only the first clash in the order above: with both --scene and --seed given, the
    // message asks to drop --seed.
    if (clash) {
      error = std::string("--replay brings its own settings: drop ") + clash;
      return false;
    }
  }
  // --headless may still be combined with --replay, --record or --autoplay, none of which needs a
  // picture on screen.
  if (out.headless && (out.offscreen || out.fullscreen || !out.screenshot.empty())) {
    error =
        "--headless draws nothing: it cannot be combined with --offscreen, --fullscreen or "
        "--screenshot";
    return false;
  }
  if (out.offscreen && out.fullscreen) {
    error = "--offscreen has no screen to fill: drop --fullscreen";
    return false;
  }
  return true;
}

// The first fault found wins: 20000x100 is reported as too large, 300x200 as too small and 600x800
// as too tall. A square such as 500x500 passes. The messages spell out the limits as text, so they
// have to change together with the constants.
std::string HostOptions::frameFault(uint64_t width, uint64_t height) {
  if (width > kMaxSide || height > kMaxSide) return "is larger than 16384 pixels on a side";
  if (width < kMinWidth || height < kMinHeight) return "is too small: at least 320x240";
  if (height > width) return "is taller than wide: the game is made for landscape";
  return "";
}

// The game-only block corresponds to the rows of kOptions with inSample false; moving an option
// between the programs means changing both places.
std::string HostOptions::usage(Program program) {
  const bool game = program == Program::GAME;
  std::string text;
  if (game) {
    text +=
        "Usage: tellarune [options]\n"
        "Tellarune, a one-button rooftop runner.\n";
  } else {
    text +=
        "Usage: engine-sample [options]\n"
        "One scene that shows what the engine's SDL backend draws: sprites, labels, a menu,\n"
        "particles, a gradient and a fade transition.\n";
  }
  text +=
      "\nOptions:\n"
      "  --window WxH       launch frame size in pixels (default 1366x768; at least 320x240,\n"
      "                     not taller than wide); its height picks the art: above 768\n"
      "                     ipadhd, above 384 ipad, else iphone\n"
      "  --fullscreen       fill the screen (the frame is the display's unless --window)\n"
      "  --assets DIR       the generated assets (default: those beside the program,\n"
      "                     then the installed ones)\n";
  if (game) {
    text +=
        "  --data-dir DIR     where the settings store (best score) lives\n"
        "                     (default $XDG_DATA_HOME/tellarune)\n"
        "  --seed N           seed the game's random generator with N instead of the clock\n"
        "  --scene NAME       start at game, menu or tutorial after loading\n"
        "  --autoplay         the game plays itself (from the title screen on)\n"
        "  --mischief         with --autoplay: the bot also pauses, restarts, leaves for the\n"
        "                     menu and sends the game to the background at random (soak runs)\n"
        "  --runner-only      with --autoplay: the bot only jumps and floats in a run; it\n"
        "                     presses no button and never shakes (a player does the rest)\n"
        "  --record FILE      write the seed and every input with its frame and dt to FILE\n"
        "  --replay FILE      play a recorded FILE again (with its own seed, frame, first\n"
        "                     scene and best score, in a store of its own) and check that\n"
        "                     it ends with the recorded score, state and picture\n"
        "  --report           after every frame, print 'frame N score S best B picture D'\n"
        "                     on stdout (D: a digest of what the frame drew)\n";
  }
  text +=
      "  --frames N         quit after N frames\n"
      "  --screenshot FILE  save the last frame as PNG when quitting\n"
      "  --offscreen        no window: SDL's offscreen driver and the software renderer\n"
      "  --headless         no window, no sound: the headless backend with a fixed 1/60 s\n"
      "                     clock (bots, soak runs)\n"
      "  --help             this text\n"
      "\nControls:\n"
      "  left mouse button, touch, Space, Up,  tap (hold to jump higher; in the air, a\n"
      "  gamepad face button (A, B, X, Y)      guest form floats)\n"
      "  S, gamepad shoulder button            shake (fixes the television)\n"
      "  Escape, closing the window            quit\n"
      "  F11                                   toggle full screen\n"
      "  F12                                   save a screenshot (tellarune-screenshot-N.png)\n";
  return text;
}
