// Replays against their recordings: the host records a session the bot
// plays, then plays the file again, on the headless backend and on SDL, and
// every frame's score, best score and picture must come out the same.
#include "replay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "proof/proof_fixture.h"

namespace {

// A missing or unreadable file gives an empty string, not an error, so a recording that was never
// written shows up in the callers' checks on the text.
std::string readFile(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
  // The temporary stream truncates the file and closes it at the end of the statement, so the text
  // is complete before a host or Replay::read opens it. Zero bytes inside the string are written
  // too.
  std::ofstream(path) << text;
}

// The per-frame report lines ("frame N score S best B picture D").
std::vector<std::string> frameLines(const std::vector<std::string>& lines) {
  std::vector<std::string> frames;
  for (const std::string& line : lines) {
    // Searching backwards from position 0 can only match at the start of the line, so this is a
    // prefix test.
    if (line.rfind("frame ", 0) == 0) frames.push_back(line);
  }
  return frames;
}

// What one recorded session left behind: the lines to compare with a replay's, the file to replay,
// and the host's exit code.
struct Recording {
  std::vector<std::string> frames;  // report lines
  std::string file;
  // Keeps -1 until the host has been waited for, so an unfilled Recording cannot pass for a run
  // that exited with 0.
  int exitCode = -1;
};

// Records on the headless backend, or with `realClock` on SDL's offscreen
// driver with its real, uneven frame times.
Recording record(const proof::TempDir& dir, const std::string& name, std::vector<std::string> args,
                 bool realClock = false) {
  Recording r;
  r.file = dir.file(name + ".replay");
  // The arguments came in by value, so the caller's list stays as it was. The data directory is
  // named after the recording, so recordings in one TempDir do not share a stored best score.
  args.insert(args.end(), {realClock ? "--offscreen" : "--headless", "--autoplay", "--report",
                           "--record", r.file, "--data-dir", dir.file(name + "-store")});
  proof::HostProcess host(args);
  // All output is read before the wait: --report prints a line for every frame, and a host blocked
  // on a full pipe would never exit.
  r.frames = frameLines(host.readAll());
  r.exitCode = host.wait();
  return r;
}

// Records each case, checks that the file holds what the case is there for, then replays it in a
// new process and compares the report lines one by one. Recording and replaying backends are
// chosen apart, so "on sdl" goes from headless to SDL and "real clock" from SDL to headless.
TEST(Replay, ReplaysShowEveryFrameAsRecordedOnBothBackends) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool sdl;        // replayed on SDL's offscreen driver, else headless
    bool allKinds;   // the recording holds every kind of input but moves
    bool realClock;  // recorded on SDL with real frame times, else headless
  };
  const std::vector<std::string> small = {"--window", "480x320", "--scene", "game"};
  // Takes the first list by value and returns it lengthened, so `small` can be shared by several
  // cases.
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"plain", {"--seed", "11", "--frames", "6000"}, false, false, false},
      // Pauses, restarts, trips to the menu, background and foreground.
      {"mischief", {"--seed", "5", "--frames", "40000", "--mischief"}, false, true, false},
      {"other frame",
       {"--seed", "2", "--frames", "5000", "--window", "700x380"},
       false,
       false,
       false},
      {"on sdl", with({"--seed", "4", "--frames", "800"}, small), true, false, false},
      {"real clock", with({"--seed", "12", "--frames", "500"}, small), false, false, true},
  };
  proof::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Recording rec = record(dir, c.name, c.args, c.realClock);
    ASSERT_EQ(rec.exitCode, 0);
    const std::string text = readFile(rec.file);
    // The leading newline ties the match to the start of a line. The end line holds the result
    // that the replay is checked against.
    ASSERT_NE(text.find("\nend "), std::string::npos) << "no end line";
    ASSERT_FALSE(rec.frames.empty());
    if (c.realClock) {
      Replay file;
      std::string error;
      ASSERT_TRUE(Replay::read(rec.file, file, error)) << error;
      // A dt record holds from its frame until the next one, so more than 10 of them means the
      // frame time really varied and the replay has uneven steps to reproduce.
      EXPECT_GT(file.dts.size(), 10u) << "a real clock's frames are not all alike";
    }
    if (c.allKinds) {
      Replay file;
      std::string error;
      ASSERT_TRUE(Replay::read(rec.file, file, error)) << error;
      // Indexed by the value of the kind, so the array has to be longer than the largest
      // Replay::Kind value.
      bool seen[7] = {};
      for (const Replay::Event& e : file.events) seen[static_cast<int>(e.kind)] = true;
      for (Replay::Kind kind : {Replay::Kind::DOWN, Replay::Kind::UP, Replay::Kind::ACCEL,
                                Replay::Kind::BACKGROUND, Replay::Kind::FOREGROUND}) {
        EXPECT_TRUE(seen[static_cast<int>(kind)]) << Replay::kindName(kind);
      }
    }

    // No seed, window or scene is passed: the replay has to take them from the header of the file.
    std::vector<std::string> args = {"--replay", rec.file, "--report"};
    args.push_back(c.sdl ? "--offscreen" : "--headless");
    proof::HostProcess replay(args);
    const std::vector<std::string> out = replay.readAll();
    EXPECT_EQ(replay.wait(), 0);
    ASSERT_FALSE(out.empty());
    // With --report the frame lines come first and the verdict is the last line.
    EXPECT_NE(out.back().find("as recorded"), std::string::npos) << out.back();
    const std::vector<std::string> frames = frameLines(out);
    // Equal lengths are asserted first, as the loop below indexes both lists with the same i.
    ASSERT_EQ(frames.size(), rec.frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      // Stops at the first difference, since every later frame would probably differ as well.
      // Turns count from 1, so i = 0 is reported as turn 1.
      ASSERT_EQ(frames[i], rec.frames[i]) << "first difference at turn " << i + 1;
    }
  }
}

TEST(Replay, AnEndingThatDoesNotMatchIsReportedWithItsOwnExitCode) {
  proof::TempDir dir;
  const Recording rec = record(dir, "tampered", {"--seed", "9", "--frames", "3000"});
  ASSERT_EQ(rec.exitCode, 0);
  std::string text = readFile(rec.file);
  // The search starts at the end line, so no earlier text can match. Without an end line the inner
  // find gives npos, the outer one then gives npos too, and the one assertion below covers both.
  const size_t at = text.find(" score ", text.find("\nend "));
  ASSERT_NE(at, std::string::npos);
  // " score " is 7 characters long, so the 9 lands right before the number: 42 becomes 942 and 0
  // becomes 90. The file still parses, and only the comparison at the end can fail.
  text.insert(at + 7, "9");  // a score the run never had
  writeFile(rec.file, text);
  proof::HostProcess replay({"--headless", "--replay", rec.file});
  const std::vector<std::string> out = replay.readAll();
  // Exit code 3 means the ending differs; the other tests expect 0 for a match, 4 for a replay
  // that could not be checked and 1 for a refused file.
  EXPECT_EQ(replay.wait(), 3);
  ASSERT_FALSE(out.empty());
  // Without --report there are no frame lines, so the verdict is looked for in the first line.
  EXPECT_NE(out.front().find("DIFFERS"), std::string::npos) << out.front();
}

TEST(Replay, ARecordingCutShortByAKillStillPlaysWhatItHolds) {
  proof::TempDir dir;
  const std::string file = dir.file("killed.replay");
  std::vector<std::string> frames;
  {
    // No --frames limit is given, so the host is still playing when the kill comes. The inner
    // block ends this process before the replay opens its file.
    proof::HostProcess host({"--headless", "--autoplay", "--seed", "8", "--report", "--record",
                             file, "--data-dir", dir.file("store")});
    std::string line;
    // The line is read before the count is tested, so one more line is taken after the 4000th
    // frame and dropped; `frames` never holds more than 4000.
    while (host.readLine(line) && frames.size() < 4000) {
      if (line.rfind("frame ", 0) == 0) frames.push_back(line);
    }
    host.killHard();
    host.wait();
  }
  proof::HostProcess replay({"--headless", "--replay", file, "--report"});
  const std::vector<std::string> out = replay.readAll();
  // It plays, but nothing says it ended as recorded.
  EXPECT_EQ(replay.wait(), 4);
  const std::vector<std::string> played = frameLines(out);
  // Lines reach the file a second of play at a time.
  ASSERT_GT(played.size(), 3000u);
  // The host plays on while the test reads, so the file may hold more frames than were collected
  // here. The allowance of 600 is ten seconds at 60 frames a second.
  ASSERT_LE(played.size(), frames.size() + 600);
  // Only the frames that both sides have can be compared, as either list may be the longer one.
  for (size_t i = 0; i < std::min(played.size(), frames.size()); ++i) {
    ASSERT_EQ(played[i], frames[i]) << "first difference at turn " << i + 1;
  }
  EXPECT_NE(out.back().find("could not be checked"), std::string::npos) << out.back();
}

// SIGTERM and SIGINT end a recording after the frame in play, with an end
// line that its replay then checks; a replay stopped early cannot be
// checked and says so.
TEST(Replay, ARecordingStoppedBySignalEndsWithTheFramesPlayed) {
  struct Case {
    const char* what;
    int signal;
    const char* backend;
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, "--headless"},
      {"SIGINT", SIGINT, "--headless"},
      {"SIGTERM on SDL", SIGTERM, "--offscreen"},
  };
  proof::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir.file("stopped.replay");
    {
      proof::HostProcess host({c.backend, "--window", "480x320", "--autoplay", "--seed", "6",
                               "--report", "--record", file, "--data-dir", dir.file("store")});
      std::string line;
      // Counts frame lines only, and gives up if the output ends. At least 700 frames are then
      // played before the signal, well beyond the 100 at which the early replay below stops.
      for (int frames = 0; frames < 700 && host.readLine(line);) {
        frames += line.rfind("frame ", 0) == 0 ? 1 : 0;
      }
      host.sendSignal(c.signal);
      // Drains what the host still prints, so that it can finish the frame and write its end line.
      host.readAll();
      // The shell's convention for an end by signal: SIGTERM is 15 and gives 143, SIGINT is 2 and
      // gives 130.
      EXPECT_EQ(host.wait(), 128 + c.signal);
    }
    const std::string text = readFile(file);
    ASSERT_NE(text.find("\nend "), std::string::npos) << "no end line";
    proof::HostProcess replay({"--headless", "--replay", file});
    const std::vector<std::string> out = replay.readAll();
    EXPECT_EQ(replay.wait(), 0);
    ASSERT_FALSE(out.empty());
    EXPECT_NE(out.back().find("as recorded"), std::string::npos) << out.back();

    // The same file, cut off by --frames before its end, never reaches the recorded result, so it
    // exits with 4 although the full replay above gives 0.
    proof::HostProcess early({"--headless", "--replay", file, "--frames", "100"});
    const std::vector<std::string> cut = early.readAll();
    EXPECT_EQ(early.wait(), 4);
    ASSERT_FALSE(cut.empty());
    EXPECT_NE(cut.back().find("stopped after 100 of the"), std::string::npos) << cut.back();
  }
}

TEST(Replay, ARecordingThatCannotBeWrittenSaysSoAndFails) {
  proof::TempDir dir;
  const std::string err = dir.file("stderr.txt");
  // On Linux every write to /dev/full fails with "no space left", which tests a full disk without
  // filling one. The second argument names the file that receives stderr, read only after the host
  // has exited.
  proof::HostProcess host({"--headless", "--autoplay", "--frames", "600", "--record", "/dev/full",
                           "--data-dir", dir.file("store")},
                          err);
  host.readAll();
  EXPECT_EQ(host.wait(), 1);
  const std::string text = readFile(err);
  EXPECT_NE(text.find("--record /dev/full: cannot write the recording: No space left on device"),
            std::string::npos)
      << text;
}

// A replay's window obeys the rule of --window.
TEST(Replay, AReplayWindowIsHeldToTheRuleOfTheWindowOption) {
  struct Case {
    const char* window;
    const char* message;
  };
  // 2147483647 is the largest 32-bit int, so the first size can still be read as numbers and has
  // to be refused by the limit itself.
  const Case cases[] = {
      {"2147483647x2147483647", "window 2147483647x2147483647 is larger than 16384"},
      {"1x1", "window 1x1 is too small"},
      {"600x800", "window 600x800 is taller than wide"},
  };
  proof::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    const std::string file = dir.file("window.replay");
    // All other lines are well formed and an end line is present, which leaves the window as the
    // only reason to refuse the file.
    writeFile(file, std::string("tellarune-replay 1\nseed 3\nwindow ") + c.window +
                        "\nscene default\nbest 0\nend 10 score 0 state -1 digest 0\n");
    const std::string err = dir.file("stderr.txt");
    proof::HostProcess host({"--headless", "--replay", file}, err);
    host.readAll();
    EXPECT_EQ(host.wait(), 1);
    const std::string text = readFile(err);
    // The message names the file but no line number, unlike the parse errors in the next test.
    EXPECT_NE(text.find(file + ": " + c.message), std::string::npos) << text;
  }
}

TEST(Replay, DamagedReplayFilesAreRefusedNamingTheLine) {
  const std::string head = "tellarune-replay 1\nseed 3\nwindow 1366x768\nscene default\nbest 0\n";
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  // Each text has one fault, after lines that are valid. An end at frame 10 means that frames 0 to
  // 9 were played, so an input in frame 10 is already too late.
  const Case cases[] = {
      {"empty", "", "empty, not a tellarune replay"},
      {"another file", "<plist>\n", ":1: not a tellarune replay"},
      {"a later version", "tellarune-replay 2\n", "replay version 2"},
      {"bad seed", "tellarune-replay 1\nseed x\n", ":2: seed wants a whole number"},
      {"bad window", "tellarune-replay 1\nwindow 800\n", ":2: window wants WIDTHxHEIGHT"},
      {"bad scene", "tellarune-replay 1\nscene credits\n", ":2: scene wants default"},
      {"negative best", "tellarune-replay 1\nbest -4\n", ":2: best wants a score"},
      {"unknown record", head + "jump 3 0.016 1 2 3\n", ":6: unknown record 'jump'"},
      {"short touch", head + "down 3 0.016 1 2\n", ":6: bad down line"},
      {"extra field", head + "up 3 0.016 1 2 3 4\n", ":6: bad up line"},
      {"huge dt", head + "dt 0 5\n", ":6: dt wants FRAME SECONDS"},
      {"negative dt", head + "accel 2 -0.1 0 0 0\n", ":6: bad accel line"},
      {"backwards", head + "down 9 0.016 1 2 3\nup 4 0.016 1 2 3\n", ":7: frames must not go"},
      {"bad end", head + "end 10 score 3\n", ":6: end wants FRAMES"},
      {"bad digest", head + "end 10 score 3 state 1 digest xyz\n", "not hexadecimal"},
      {"after the end", head + "end 10 score 3 state 1 digest ab\ndown 11 0.01 1 2 3\n",
       ":7: nothing may follow the end line"},
      {"an input in the frame of the end", head + "dt 10 0.02\nend 10 score 3 state 1 digest ab\n",
       ":7: the end at frame 10 comes before the last input (frame 10)"},
      {"a negative frame", head + "down -1 0.016 1 2 3\n", ":6: frame '-1' is negative"},
      {"a negative finger", head + "up 4 0.016 -2 2 3\n", ":6: finger '-2' is negative"},
      {"a negative score", head + "end 10 score -3 state 1 digest ab\n",
       ":6: the end's score wants a whole number from 0"},
      {"an end beyond the longest replay", head + "end 1000000000000 score 3 state 1 digest ab\n",
       ":6: frame 1000000000000 is beyond the longest replay (100000000 frames)"},
      {"a position that is not a number", head + "down 3 0.016 1 nan 3\n", ":6: bad down line"},
      {"a line with no end", head + std::string(5000, '\0'),
       ":6: line longer than 1024 characters"},
  };
  proof::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("bad.replay");
    writeFile(path, c.text);
    Replay replay;
    std::string error;
    EXPECT_FALSE(Replay::read(path, replay, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // A file with no newline at all is not read into memory to its end.
  Replay replay;
  std::string error;
  EXPECT_FALSE(Replay::read("/dev/zero", replay, error));
  EXPECT_NE(error.find("/dev/zero:1: line longer than 1024"), std::string::npos) << error;
}

// Formats a header, a dt record and an event, reads them back and compares with ==, not with a
// tolerance: a replay that rounds its numbers could drift away from the recording.
TEST(Replay, TheWrittenFormatReadsBackExactly) {
  Replay::Event e;
  e.frame = 123;
  e.dt = 0.0171234567890123;
  e.kind = Replay::Kind::ACCEL;
  // One third has no finite decimal form, and -1e-9 below would become zero with six fixed
  // decimals, so both show a format that prints too few digits.
  e.x = 1.0 / 3.0;
  e.y = -0.4375;
  e.z = -1e-9;
  char line[256];
  Replay::formatEvent(e, line, sizeof line);
  Replay::Header h;
  h.seed = -77;
  h.width = 960;
  h.height = 540;
  h.scene = "game";
  h.best = 4210;
  char head[512];
  Replay::formatHeader(h, head, sizeof head);
  char dt[128];
  // Frame 5 goes before the event's frame 123 in the file, because frames must not go backwards.
  Replay::formatDt(5, 0.05, dt, sizeof dt);
  proof::TempDir dir;
  const std::string path = dir.file("exact.replay");
  // The last line has no newline: it is the half-written end of a killed
  // recording and is left out.
  writeFile(path, std::string(head) + "\n" + dt + "\n" + line + "\ndown 200 0.01 11 5 6");
  Replay r;
  std::string error;
  ASSERT_TRUE(Replay::read(path, r, error)) << error;
  EXPECT_EQ(r.header.seed, -77);
  EXPECT_EQ(r.header.width, 960);
  EXPECT_EQ(r.header.height, 540);
  EXPECT_EQ(r.header.scene, "game");
  EXPECT_EQ(r.header.best, 4210);
  // One event only: the dt record is kept apart from the events, and the unfinished line is
  // dropped.
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0].frame, 123u);
  EXPECT_EQ(r.events[0].dt, e.dt);
  EXPECT_EQ(r.events[0].x, e.x);
  EXPECT_EQ(r.events[0].y, e.y);
  EXPECT_EQ(r.events[0].z, e.z);
  // Before the first dt record a frame lasts 1/60 s; from frame 5 on the recorded 0.05 holds. The
  // event's own dt at frame 123 does not change it, as frame 1000 shows.
  EXPECT_EQ(r.dtAt(4), 1.0 / 60.0);
  EXPECT_EQ(r.dtAt(5), 0.05);
  EXPECT_EQ(r.dtAt(1000), 0.05);
  EXPECT_FALSE(r.ending.present);
  // Without an end line the length comes from the last input: frames 0 to 123 make 124. The
  // dropped line at frame 200 does not count.
  EXPECT_EQ(r.length(), 124u);
}

}  // namespace
