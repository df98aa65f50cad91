#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/log.h"
#include "engine/services/settings.h"
#include "faulty_disk.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::FaultyDisk;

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

  // Collects every message from now on.
  void listen() {
    setLogSink([this](LogPriority, const std::string&, const std::string& message) {
      messages_.push_back(message);
    });
  }
  int filesNamed(const std::string& prefix) const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      count += entry.path().filename().string().starts_with(prefix) ? 1 : 0;
    }
    return count;
  }

  std::string root_;
  std::string dir_;
  std::vector<std::string> messages_;
};

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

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

// Two copies of the game on one store, both beating the best at once: the
// copy with the higher best finishes first, the other keeps writing its
// lower one for a while after. The store keeps the higher, and nothing is
// lost.
TEST_F(SettingsTest, TwoCopiesBeatingTheBestAtOnceKeepTheHigherOne) {
  settings()->setIntegerForKey("BestScore1", 500);
  settings()->close();
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  auto copy = [&](int best, int pauseMicroseconds) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    close(start[1]);
    char byte;
    if (read(start[0], &byte, 1) != 0) _exit(2);  // both go when the pipe closes
    int messages = 0;
    // The other copy's checkpoint can hold the lock past a write's wait on
    // a loaded disk: that write is then held and written with a later one,
    // which is said. Anything else said is a fault.
    setLogSink([&](LogPriority, const std::string&, const std::string& message) {
      if (message.find(" is busy (") != std::string::npos) return;
      std::fprintf(stderr, "copy %d: %s\n", best, message.c_str());
      ++messages;
    });
    Settings* s = Settings::getInstance();
    for (int score = 501; score <= best; ++score) {
      s->raiseIntegerForKey("BestScore1", score);
      if (pauseMicroseconds > 0) usleep(static_cast<useconds_t>(pauseMicroseconds));
    }
    s->close();
    _exit(messages == 0 ? 0 : 10 + std::min(messages, 100));
  };
  const pid_t high = copy(3000, 0);
  const pid_t low = copy(2000, 300);
  ASSERT_GT(high, 0);
  ASSERT_GT(low, 0);
  close(start[0]);
  close(start[1]);
  for (const pid_t pid : {high, low}) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "copy status " << status;
  }
  EXPECT_EQ(settings()->getIntegerForKey("BestScore1"), 3000);
}

// Another program holding the store's lock: with its write lock the store
// is read and the session's bests wait in memory; holding it exclusively,
// not even reading works, and the session plays in memory. Either way the
// best is kept, nothing is set aside, it is said once, and the session's
// best reaches the store once the lock is gone.
TEST_F(SettingsTest, AStoreLockedByAnotherProgramKeepsTheBest) {
  struct Case {
    const char* what;
    const char* lock;  // run by the other program, which then holds the lock
    int bestWhileLocked;
  };
  const Case cases[] = {
      {"holding its write lock", "BEGIN IMMEDIATE; INSERT INTO kv VALUES('other', 1);", 5000},
      {"holding it exclusively",
       "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO kv VALUES('other', 1);", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings* s = settings();
    s->setDataDirectory(dir_);
    s->setIntegerForKey("BestScore1", 5000);
    s->close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ + "/settings.sqlite").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, c.lock, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(other);
    messages_.clear();
    listen();

    s->setDataDirectory(dir_);
    EXPECT_EQ(s->getIntegerForKey("BestScore1"), c.bestWhileLocked);
    s->setFloatForKey("ScreenHeightFactor", 0.5f);
    for (int score = 5001; score <= 6000; score += 100) s->raiseIntegerForKey("BestScore1", score);
    EXPECT_EQ(s->getIntegerForKey("BestScore1"), 5901);
    EXPECT_EQ(s->getFloatForKey("ScreenHeightFactor"), 0.5f);
    ASSERT_EQ(messages_.size(), 1u) << joined(messages_);
    EXPECT_TRUE(messages_[0].find("busy") != std::string::npos ||
                messages_[0].find("locked") != std::string::npos)
        << messages_[0];

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    s->raiseIntegerForKey("BestScore1", 6200);
    s->close();
    s->setDataDirectory(dir_);
    EXPECT_EQ(s->getIntegerForKey("BestScore1"), 6200);
    EXPECT_EQ(s->getFloatForKey("ScreenHeightFactor"), 0.5f);
    EXPECT_EQ(s->getIntegerForKey("other"), 0);
    EXPECT_EQ(messages_.size(), 1u) << joined(messages_);
    EXPECT_EQ(filesNamed("settings.sqlite.broken-"), 0);
    s->close();
    fs::remove_all(dir_);
    setLogSink(nullptr);
  }
}

// A store that cannot be opened or written at launch: the session plays on
// what it sets (the screen factor the game writes at launch and reads back
// most of all), says so once, and a store that was there keeps its best.
TEST_F(SettingsTest, AStoreThatCannotBeUsedPlaysOnInMemory) {
  struct Case {
    const char* what;
    // Given the test's scratch folder and its data folder, returns the data folder to use.
    std::function<std::string(const std::string&, const std::string&, FaultyDisk&)> prepare;
    std::vector<std::string> message;
    int storedBest;   // what the store held before, and still holds after
    int bestShown;    // what the session reads of it (a store not opened is not read)
    bool lostAtExit;  // a store that was to be written later says at the exit that it was not
  };
  const Case cases[] = {
      {"a data folder under /proc",
       [](const std::string&, const std::string&, FaultyDisk&) {
         return std::string("/proc/tellarune");
       },
       {"cannot be used (cannot create the data directory /proc/tellarune", "nothing will be kept"},
       0,
       0,
       false},
      {"a data folder behind a file",
       [](const std::string& root, const std::string&, FaultyDisk&) {
         std::ofstream(root + "/file") << "x";
         return root + "/file/tellarune";
       },
       {"cannot be used", "nothing will be kept"},
       0,
       0,
       false},
      {"a full disk at the first launch",
       [](const std::string&, const std::string& dir, FaultyDisk& disk) {
         disk.setFull(true);
         return dir;
       },
       {"the disk is full", "kept in memory and written when there is room"},
       0,
       0,
       true},
      {"a full disk at a launch with a best stored",
       [](const std::string&, const std::string& dir, FaultyDisk& disk) {
         settings()->setDataDirectory(dir);
         settings()->setIntegerForKey("BestScore1", 5000);
         settings()->close();
         disk.setFull(true);
         return dir;
       },
       {"the disk is full"},
       5000,
       0,
       true},
      {"a read-only store",
       [](const std::string&, const std::string& dir, FaultyDisk& disk) {
         settings()->setDataDirectory(dir);
         settings()->setIntegerForKey("BestScore1", 5000);
         settings()->close();
         disk.setReadOnly(true);
         return dir;
       },
       {"is read-only", "nothing will be kept"},
       5000,
       5000,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultyDisk disk;
    const std::string dir = c.prepare(root_, dir_, disk);
    messages_.clear();
    listen();
    Settings* s = settings();
    s->setDataDirectory(dir);
    EXPECT_EQ(s->getIntegerForKey("BestScore1"), c.bestShown) << joined(messages_);
    s->setFloatForKey("ScreenHeightFactor", 0.75f);
    EXPECT_EQ(s->getFloatForKey("ScreenHeightFactor"), 0.75f);
    for (int score = 1; score <= 60; ++score) s->raiseIntegerForKey("BestScore1", 100 * score);
    EXPECT_EQ(s->getIntegerForKey("BestScore1"), std::max(6000, c.bestShown));
    s->flush();
    ASSERT_EQ(messages_.size(), 1u) << joined(messages_);
    for (const std::string& fragment : c.message) {
      EXPECT_NE(messages_[0].find(fragment), std::string::npos) << messages_[0];
    }
    s->close();
    ASSERT_EQ(messages_.size(), c.lostAtExit ? 2u : 1u) << joined(messages_);
    if (c.lostAtExit) {
      EXPECT_NE(messages_[1].find("are lost"), std::string::npos) << messages_[1];
    }
    disk.setFull(false);
    disk.setReadOnly(false);
    s->setDataDirectory(dir);
    EXPECT_EQ(s->getIntegerForKey("BestScore1"), c.storedBest);
    s->close();
    fs::remove_all(dir_);
    setLogSink(nullptr);
  }
}

// A disk that fills up in play: the bests wait in memory, said once, and
// reach the store at the first write after there is room again. What still
// cannot be written at the exit is said to be lost.
TEST_F(SettingsTest, AFullDiskHoldsWritesInMemoryUntilThereIsRoom) {
  FaultyDisk disk;
  Settings* s = settings();
  s->setIntegerForKey("BestScore1", 5000);
  listen();
  disk.setFull(true);
  for (int score = 5001; score <= 5100; ++score) s->raiseIntegerForKey("BestScore1", score);
  s->setStringForKey("BestScoreName1", "ZED");
  s->flush();
  EXPECT_EQ(s->getIntegerForKey("BestScore1"), 5100);
  EXPECT_EQ(s->getStringForKey("BestScoreName1"), "ZED");
  ASSERT_EQ(messages_.size(), 1u) << joined(messages_);
  EXPECT_NE(messages_[0].find("the disk is full"), std::string::npos) << messages_[0];

  disk.setFull(false);
  s->raiseIntegerForKey("BestScore1", 5200);
  disk.setFull(true);
  s->raiseIntegerForKey("BestScore1", 5300);
  s->close();
  ASSERT_EQ(messages_.size(), 2u) << joined(messages_);
  EXPECT_NE(messages_[1].find("1 settings set this session could not be written"),
            std::string::npos)
      << messages_[1];

  disk.setFull(false);
  s->setDataDirectory(dir_);
  EXPECT_EQ(s->getIntegerForKey("BestScore1"), 5200);
  EXPECT_EQ(s->getStringForKey("BestScoreName1"), "ZED");
  EXPECT_EQ(filesNamed("settings.sqlite.broken-"), 0);
  EXPECT_EQ(messages_.size(), 2u) << joined(messages_);
  s->close();  // before the disk goes
}

// A killed session leaves its writes in the log; the next launch folds
// them into the store, so the log does not grow session after session.
TEST_F(SettingsTest, TheLogOfAKilledSessionIsFoldedInAtLaunch) {
  const std::string log = dir_ + "/settings.sqlite-wal";
  for (int session = 1; session <= 3; ++session) {
    SCOPED_TRACE("session " + std::to_string(session));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Settings* s = Settings::getInstance();
      for (int i = 0; i < 200; ++i) s->setIntegerForKey("Key" + std::to_string(i), session * i);
      _exit(0);  // as a kill: no flush, no close
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_GT(fs::file_size(log), 0u);
    settings()->setDataDirectory(dir_);
    EXPECT_EQ(settings()->getIntegerForKey("Key199"), session * 199);
    EXPECT_EQ(fs::file_size(log), 0u);
  }
}

}  // namespace
}  // namespace engine
