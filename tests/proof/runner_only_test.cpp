// The bot that plays the runner only (--autoplay --runner-only, for the
// browser test, which taps the buttons and shakes the phone itself): it
// presses no button, so the title screen waits for a player and a crashed
// run stays on its game-over panel; in a run it plays as well as ever.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "proof/proof_fixture.h"

namespace {

// The score of each "frame N score S best B picture D" line.
std::vector<int> scores(const std::vector<std::string>& args) {
  proof::TempDir dir;
  std::vector<std::string> all = {"--headless", "--report",   "--seed",
                                  "7",          "--data-dir", dir.path()};
  all.insert(all.end(), args.begin(), args.end());
  proof::HostProcess host(all);
  std::vector<int> out;
  std::string line;
  while (host.readLine(line)) {
    unsigned long long frame = 0;
    int score = 0;
    if (std::sscanf(line.c_str(), "frame %llu score %d", &frame, &score) == 2) out.push_back(score);
  }
  EXPECT_EQ(host.wait(), 0);
  return out;
}

TEST(RunnerOnlyBot, LeavesThePlayButtonToThePlayer) {
  // 1500 frames: the loading screen, then the title screen; the full bot
  // has pressed play by then and is running.
  const std::vector<int> full = scores({"--autoplay", "--frames", "1500"});
  const std::vector<int> runner = scores({"--autoplay", "--runner-only", "--frames", "1500"});
  ASSERT_EQ(full.size(), 1500u);
  ASSERT_EQ(runner.size(), 1500u);
  EXPECT_GT(full.back(), 0);
  EXPECT_EQ(runner.back(), -1) << "no game was started";
}

TEST(RunnerOnlyBot, PlaysARunButNeverPressesReplay) {
  // 12000 frames (200 s) from a run's start: the full bot crashes and
  // replays (its score falls back to 0); the runner-only bot scores, crashes
  // and leaves the game-over panel up, its score standing.
  const std::vector<int> full = scores({"--autoplay", "--scene", "game", "--frames", "12000"});
  const std::vector<int> runner =
      scores({"--autoplay", "--runner-only", "--scene", "game", "--frames", "12000"});
  auto replayed = [](const std::vector<int>& s) {
    for (size_t i = 1; i < s.size(); ++i) {
      if (s[i - 1] > 0 && s[i] < s[i - 1]) return true;
    }
    return false;
  };
  ASSERT_EQ(runner.size(), 12000u);
  EXPECT_TRUE(replayed(full));
  EXPECT_FALSE(replayed(runner));
  EXPECT_GT(runner.back(), 0);
  // Over for a long while: the last 3000 frames show one score.
  EXPECT_EQ(runner[runner.size() - 3000], runner.back());
}

}  // namespace
