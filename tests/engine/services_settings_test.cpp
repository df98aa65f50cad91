#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/log.h"
#include "engine/services/settings.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tellarune-settings-XXXXXX";
    root_ = mkdtemp(pattern);
    dir_ = root_ + "/data/tellarune";  // not there yet: the store creates it
    settings()->setDataDirectory(dir_);
  }
  void TearDown() override {
    settings()->close();
    setLogSink(nullptr);
    fs::remove_all(root_);
  }
  static Settings* settings() { return Settings::getInstance(); }

  std::string root_;
  std::string dir_;
};

TEST_F(SettingsTest, TypedValuesRoundTripAndSurviveAReopen) {
  Settings* s = settings();
  EXPECT_EQ(s->getStorePath(), dir_ + "/settings.sqlite");
  EXPECT_EQ(s->getIntegerForKey("BestScore1"), 0);
  EXPECT_EQ(s->getFloatForKey("ScreenHeightFactor"), 0.0f);
  EXPECT_EQ(s->getStringForKey("BestScoreName1"), "");
  EXPECT_EQ(s->getIntegerForKey("BestScore1", 7), 7);

  const std::string withNul("a\0b", 3);
  s->setIntegerForKey("BestScore1", -2147483647 - 1);
  s->setFloatForKey("ScreenHeightFactor", 0.1f);
  s->setStringForKey("BestScoreName1", withNul);
  s->setFloatForKey("Half", 3.75f);
  s->setStringForKey("Number", "42abc");
  s->setIntegerForKey("Overwritten", 1);
  s->setIntegerForKey("Overwritten", 2);

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "same connection" : "after a reopen");
    EXPECT_EQ(s->getIntegerForKey("BestScore1"), -2147483647 - 1);
    EXPECT_EQ(s->getFloatForKey("ScreenHeightFactor"), 0.1f);
    EXPECT_EQ(s->getStringForKey("BestScoreName1"), withNul);
    EXPECT_EQ(s->getIntegerForKey("Overwritten"), 2);
    // Another type reads as SQLite converts it.
    EXPECT_EQ(s->getIntegerForKey("Half"), 3);
    EXPECT_EQ(s->getStringForKey("Half"), "3.75");
    EXPECT_EQ(s->getIntegerForKey("Number"), 42);
    EXPECT_EQ(s->getFloatForKey("BestScoreName1"), 0.0f);
    s->close();
    s->setDataDirectory(dir_);
  }
}

// A child writes an increasing counter as fast as it can and reports each
// value once its set has returned; the parent kills it at a random moment.
// Every value reported before the kill must be in the store.
TEST_F(SettingsTest, CommittedValuesSurviveAKill) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  const int killAfter = std::uniform_int_distribution<int>(50, 3000)(rng);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    Settings* s = Settings::getInstance();
    for (int i = 1; i < 100000000; ++i) {
      s->setIntegerForKey("counter", i);
      if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(1);
    }
    _exit(0);
  }
  close(fds[1]);
  int value = 0, lastReported = 0, received = 0;
  while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
    lastReported = value;
    if (++received == killAfter) kill(child, SIGKILL);
  }
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

  ASSERT_GE(lastReported, killAfter);
  EXPECT_GE(settings()->getIntegerForKey("counter"), lastReported);
}

TEST_F(SettingsTest, AnUnreadableStoreIsMovedAsideAndReplaced) {
  fs::create_directories(dir_);
  std::string garbage(8192, '\0');
  std::mt19937 rng(1);
  for (char& c : garbage) c = static_cast<char>(rng());
  std::ofstream(dir_ + "/settings.sqlite", std::ios::binary) << garbage;
  std::vector<std::string> messages;
  setLogSink([&](LogPriority, const std::string& tag, const std::string& message) {
    messages.push_back(tag + ": " + message);
  });

  Settings* s = settings();
  EXPECT_EQ(s->getIntegerForKey("BestScore1"), 0);
  s->setIntegerForKey("BestScore1", 1200);
  EXPECT_EQ(s->getIntegerForKey("BestScore1"), 1200);

  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("settings.sqlite cannot be read"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("moved aside"), std::string::npos) << messages[0];
  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (entry.path().filename().string().rfind("settings.sqlite.broken-", 0) == 0) {
      aside.push_back(entry.path());
    }
  }
  ASSERT_EQ(aside.size(), 1u);
  std::ostringstream kept;
  kept << std::ifstream(aside[0], std::ios::binary).rdbuf();
  EXPECT_EQ(kept.str(), garbage);

  s->close();
  s->setDataDirectory(dir_);
  EXPECT_EQ(s->getIntegerForKey("BestScore1"), 1200);
  EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
}  // namespace engine
