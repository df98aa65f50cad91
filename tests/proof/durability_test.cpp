// The best score survives the game being killed. The host runs as a child
// process playing by itself (--headless --autoplay) and reports every
// frame's best score on a pipe; it is killed with SIGKILL at random moments
// while the best score is being beaten, and each time the store must open
// and hold a "BestScore1" no lower than the last best reported, which is at
// least one frame old.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "engine/services/settings.h"
#include "proof/proof_fixture.h"

namespace {

constexpr int kTrials = 100;
constexpr int kStartBest = 100;  // below a few coins, above a fresh store's 0

// "frame N score S best B picture D": B, or false.
bool parseBest(const std::string& line, int& best) {
  unsigned long long frame = 0;
  int score = 0;
  return std::sscanf(line.c_str(), "frame %llu score %d best %d", &frame, &score, &best) == 3;
}

int storedBest(const std::string& dir) {
  engine::Settings* settings = engine::Settings::getInstance();
  settings->setDataDirectory(dir);
  const int best = settings->getIntegerForKey("BestScore1");
  settings->close();
  return best;
}

bool setAside(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().find(".broken-") != std::string::npos) return true;
  }
  return false;
}

TEST(Durability, AKilledGameKeepsTheBestScoreItHadReached) {
  std::mt19937 rng(20261224);
  int killedWhileBeating = 0;
  int totalBeats = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    proof::TempDir dir;
    {
      engine::Settings* settings = engine::Settings::getInstance();
      settings->setDataDirectory(dir.path());
      settings->setIntegerForKey("BestScore1", kStartBest);
      settings->close();
    }
    // Killed the n-th time the best goes up, or that many frames after it.
    const int killAtBeat = std::uniform_int_distribution<int>(1, 12)(rng);
    const int framesAfter = std::uniform_int_distribution<int>(0, 1)(rng) == 0
                                ? 0
                                : std::uniform_int_distribution<int>(1, 90)(rng);
    proof::HostProcess host({"--headless", "--autoplay", "--report", "--seed",
                             std::to_string(1000 + trial), "--data-dir", dir.path()});
    std::string line;
    int best = -1, lastBest = -1, beats = 0, after = -1;
    bool killed = false;
    while (host.readLine(line)) {
      if (!parseBest(line, best) || best < 0) continue;
      if (lastBest >= 0 && best > lastBest) ++beats;
      lastBest = best;
      if (after < 0 && beats >= killAtBeat) after = 0;
      if (after >= 0 && after++ >= framesAfter) {
        host.killHard();
        killed = true;
        break;
      }
    }
    ASSERT_TRUE(killed) << "the game ended before the best score was beaten " << killAtBeat
                        << " times";
    EXPECT_EQ(host.wait(), 128 + SIGKILL);
    totalBeats += beats;
    if (framesAfter == 0) ++killedWhileBeating;
    ASSERT_GT(lastBest, kStartBest);
    EXPECT_GE(storedBest(dir.path()), lastBest);
    EXPECT_FALSE(setAside(dir.path())) << "the store could not be read after the kill";
  }
  RecordProperty("killed_on_a_beating_frame", killedWhileBeating);
  RecordProperty("best_score_rises", totalBeats);
}

}  // namespace
