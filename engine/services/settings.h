#pragma once

#include <string>

namespace engine {

// The persistent key-value store, on SQLite. A missing key reads 0, 0.0 or
// "". Every set is committed at once (WAL mode, synchronous=NORMAL), so a
// killed process loses nothing; the store checkpoints with a full sync only at
// flush() (called when the app goes to the background and at exit).
// A store that cannot be read is moved aside with a message and replaced by
// an empty one.
class Settings {
 public:
  static Settings* getInstance();

  // Where the store lives; default $XDG_DATA_HOME/tellarune (or
  // ~/.local/share/tellarune). Closes an open store; the next access opens
  // the one in the new directory.
  void setDataDirectory(const std::string& directory);
  const std::string& getDataDirectory() const;
  std::string getStorePath() const;

  float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
  int getIntegerForKey(const std::string& key, int defaultValue = 0);
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
  void setFloatForKey(const std::string& key, float value);
  void setIntegerForKey(const std::string& key, int value);
  void setStringForKey(const std::string& key, const std::string& value);

  // Checkpoints the write-ahead log into the store with a full sync.
  void flush();
  // Flushes and closes (the next access reopens).
  void close();

 private:
  Settings();
  ~Settings();
  struct Impl;
  Impl* impl_;
};

}  // namespace engine
