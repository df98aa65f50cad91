// The whole game against a stored result: three seeded headless runs of the
// bot, each on its own art size, must end exactly as golden_endings.txt says
// (frames, score, state and the digest of the last picture). Any change to
// the game's rules, balance, assets or drawing moves at least one of them.
// When the game changes on purpose, see tests/README.md for how to write the
// file anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "proof/proof_fixture.h"
#include "replay.h"

namespace {

struct SeededRun {
  const char* seed;
  const char* window;  // picks the art folder
  const char* frames;
};

// The lines' order is the file's: one per run, the run's arguments then its
// recording's end line.
const std::vector<SeededRun> kRuns = {
    {"3", "683x384", "3600"},
    {"7", "1366x768", "3600"},
    {"11", "2048x1536", "3600"},
};

std::string argumentsOf(const SeededRun& run) {
  return std::string("--seed ") + run.seed + " --window " + run.window + " --frames " + run.frames;
}

// The end line of the run's recording, or a line saying what went wrong.
std::string endingOf(const proof::TempDir& dir, const SeededRun& run) {
  const std::string file = dir.file(std::string("seed") + run.seed + ".replay");
  proof::HostProcess host({"--headless", "--autoplay", "--seed", run.seed, "--window", run.window,
                           "--frames", run.frames, "--record", file, "--data-dir",
                           dir.file(std::string("store") + run.seed)});
  host.readAll();
  const int code = host.wait();
  if (code != 0) return "the host exited with " + std::to_string(code);
  Replay replay;
  std::string error;
  if (!Replay::read(file, replay, error)) return "unreadable recording: " + error;
  if (!replay.ending.present) return "the recording has no end line";
  char line[128];
  Replay::formatEnding(replay.ending, line, sizeof line);
  return line;
}

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

TEST(GoldenEndings, ThreeSeededRunsEndAsTheStoredFileSays) {
  proof::TempDir dir;
  std::vector<std::string> got;
  for (const SeededRun& run : kRuns) got.push_back(argumentsOf(run) + ": " + endingOf(dir, run));

  if (const char* update = std::getenv("TELLARUNE_UPDATE_GOLDEN"); update && *update == '1') {
    std::ofstream out(TELLARUNE_GOLDEN_ENDINGS);
    out << "# The end lines of three seeded headless autoplay runs; written by\n"
           "# TELLARUNE_UPDATE_GOLDEN=1 ctest --preset dev -R GoldenEndings (see "
           "tests/README.md).\n";
    for (const std::string& line : got) out << line << "\n";
    GTEST_SKIP() << "golden_endings.txt written anew";
  }
  const std::vector<std::string> want = readLines(TELLARUNE_GOLDEN_ENDINGS);
  ASSERT_EQ(want.size(), kRuns.size()) << "golden_endings.txt holds " << want.size() << " runs";
  for (size_t i = 0; i < kRuns.size(); ++i) EXPECT_EQ(got[i], want[i]);
}

}  // namespace
