// The host's command line: every bad option gets a message naming what is
// wrong and the program stops with a non-zero exit before opening anything.
#include "host_options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "proof/proof_fixture.h"

namespace {

using Program = HostOptions::Program;

// Calls the parser directly, without starting the program, so a long table of faults costs little.
// The exit code and stderr are checked by the last test, with a few lines of its own.
TEST(HostOptions, BadCommandLinesAreRefusedWithAMessageNamingTheFault) {
  struct Case {
    std::vector<std::string> args;
    const char* message;  // a part of the message
    // A row of two values is parsed as the game's command line; only rows that name SAMPLE change
    // that.
    Program program = Program::GAME;
  };
  // The size rows sit right at the limits: 319x240 and 320x239 each miss the smallest frame by one
  // pixel on one side, and 16385x16384 is one pixel over in width alone. Rows that combine options
  // use ones that are well formed by themselves, so that the message has to come from the
  // combination.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"window"}, "unknown option 'window'"},
      {{"--window"}, "--window needs a value"},
      {{"--window", "1366"}, "WIDTHxHEIGHT"},
      {{"--window", "axb"}, "WIDTHxHEIGHT"},
      {{"--window", "-800x600"}, "WIDTHxHEIGHT"},
      {{"--window", "800x600x2"}, "WIDTHxHEIGHT"},
      {{"--window", "99999x600"}, "larger than 16384 pixels on a side"},
      {{"--window", "16385x16384"}, "larger than 16384 pixels on a side"},
      {{"--window", "319x240"}, "too small"},
      {{"--window", "320x239"}, "too small"},
      {{"--window", "600x800"}, "taller than wide"},
      {{"--window=640x"}, "WIDTHxHEIGHT"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--seed", "seven"}, "--seed wants a whole number"},
      {{"--seed", "7.5"}, "--seed wants a whole number"},
      {{"--seed", "99999999999999999999999"}, "--seed wants a whole number"},
      {{"--frames", "0"}, "--frames wants a number of frames above 0"},
      {{"--frames", "-3"}, "--frames wants a number"},
      {{"--frames", "10s"}, "--frames wants a number"},
      {{"--scene", "credits"}, "--scene wants game, menu or tutorial"},
      {{"--assets", ""}, "--assets needs a folder"},
      {{"--data-dir="}, "--data-dir needs a folder"},
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--record", ""}, "--record needs a file name"},
      {{"--headless", "--offscreen"}, "cannot be combined"},
      {{"--headless", "--screenshot", "x.png"}, "cannot be combined"},
      {{"--offscreen", "--fullscreen"}, "drop --fullscreen"},
      {{"--mischief"}, "add --autoplay"},
      {{"--runner-only"}, "add --autoplay"},
      {{"--autoplay", "--runner-only", "--mischief"}, "drop --mischief"},
      {{"--replay", "r.txt", "--seed", "3"}, "drop --seed"},
      {{"--replay", "r.txt", "--autoplay"}, "drop --autoplay"},
      {{"--replay", "r.txt", "--data-dir", "d"}, "drop --data-dir"},
      {{"--replay", "r.txt", "--window", "800x600"}, "drop --window"},
      // The sample takes only the drawing options.
      {{"--seed", "3"}, "unknown option '--seed'", Program::SAMPLE},
      {{"--autoplay"}, "unknown option '--autoplay'", Program::SAMPLE},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    // Made anew for each row, so that neither a field nor a message from the row before can affect
    // this one.
    HostOptions options;
    std::string error;
    EXPECT_FALSE(HostOptions::parse(c.args, c.program, options, error));
    // Being refused is not enough: a line turned down for another reason carries another message
    // and fails here.
    EXPECT_NE(error.find(c.message), std::string::npos) << "message: " << error;
  }
}

// Covers both ways of giving a value, joined with an equals sign and as the next argument, and a
// value that itself starts with a dash: the -12 after --seed is a number, not an option.
TEST(HostOptions, GoodCommandLinesAreReadIntoTheirFields) {
  HostOptions o;
  std::string error;
  // Asserted rather than expected, since the fields mean nothing after a failed parse.
  ASSERT_TRUE(HostOptions::parse(
      {"--window=800x480", "--seed", "-12", "--frames", "30", "--headless", "--autoplay",
       "--mischief", "--record", "r.txt", "--data-dir", "/tmp/d", "--scene", "game"},
      Program::GAME, o, error))
      << error;
  EXPECT_EQ(o.window.width, 800);
  EXPECT_EQ(o.window.height, 480);
  EXPECT_TRUE(o.windowGiven);
  // The seed may be absent; it would then read as 0 and fail against -12.
  EXPECT_EQ(o.seed.value_or(0), -12);
  EXPECT_EQ(o.frames, 30u);
  EXPECT_TRUE(o.headless && o.autoplay && o.mischief && !o.runnerOnly);
  EXPECT_EQ(o.record, "r.txt");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.scene, "game");
  // Needs a command line of its own, because --runner-only and --mischief refuse each other.
  ASSERT_TRUE(HostOptions::parse({"--autoplay", "--runner-only"}, Program::GAME, o, error))
      << error;
  EXPECT_TRUE(o.autoplay && o.runnerOnly);
  // The smallest landscape frame is allowed, and so is a square one.
  EXPECT_TRUE(HostOptions::parse({"--window", "320x240"}, Program::GAME, o, error)) << error;
  EXPECT_TRUE(HostOptions::parse({"--window", "500x500"}, Program::GAME, o, error)) << error;
}

// Runs the real program, to show that a refusal reaches the shell as an exit code and the user as
// text.
TEST(HostOptions, TheProgramExitsNonZeroWithItsMessageOnStderr) {
  proof::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  // The rows expect 2 where the command line itself is at fault, and 1 where it reads well but
  // names a folder or a recording that cannot be opened.
  const Case cases[] = {
      {{"--window", "200x100"}, 2, "--window 200x100 is too small"},
      {{"--frames"}, 2, "--frames needs a value"},
      {{"--headless", "--assets", "/nonexistent/tellarune"}, 1, "no such folder"},
      {{"--headless", "--replay", "/nonexistent/replay.txt"}, 1, "cannot open the replay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string err = dir.file("stderr.txt");
    proof::HostProcess host(c.args, err);
    // Drains stdout until the child closes it, so that the child cannot block on the pipe while it
    // is waited for.
    host.readAll();
    // The exact code matters: HostProcess gives 127 when the program could not be started and 128
    // plus the signal when it was killed, and neither may pass for a refusal.
    EXPECT_EQ(host.wait(), c.exitCode);
    std::stringstream text;
    text << std::ifstream(err).rdbuf();
    EXPECT_NE(text.str().find(c.message), std::string::npos) << text.str();
  }
}

}  // namespace
