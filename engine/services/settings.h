#pragma once

#include <memory>
#include <string>

namespace engine {

class StoreFiles;

// The persistent key-value store (a SQLite file on the desktop; see
// SqliteStore). A missing key reads 0, 0.0 or "". Every set is committed at
// once, so a killed process loses nothing; flush() (called when the app goes
// to the background and at exit) makes the store complete on its own.
//
// Whatever happens to the file, the game plays on with what it set this
// session: a write the file cannot take (busy, full disk, read-only) is kept
// in memory, said once per kind of failure, and tried again at the next
// write; a store that cannot be opened at all is kept in memory for the
// session, and says once that nothing will be kept. A stored integer outside
// the range of an int (a hand-edited store) reads as missing, said once per
// key, and is left as it is.
class Settings {
 public:
  static Settings* getInstance();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // Where the store lives; default $XDG_DATA_HOME/tellarune (or
  // ~/.local/share/tellarune). Closes an open store; the next access opens
  // the one in the new directory.
  void setDataDirectory(const std::string& directory);
  const std::string& getDataDirectory() const;
  // Where the store's files are kept: on disk (null, the default) or in a
  // file system of the caller's, which outlives its use (the settings fuzzer
  // keeps them in memory). Closes an open store.
  void setStoreFiles(StoreFiles* files);
  std::string getStorePath() const;

  float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
  int getIntegerForKey(const std::string& key, int defaultValue = 0);
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
  void setFloatForKey(const std::string& key, float value);
  void setIntegerForKey(const std::string& key, int value);
  void setStringForKey(const std::string& key, const std::string& value);
  // Writes `value` unless the store already holds a larger number, decided
  // in the store in one step: a best score written this way only grows, even
  // with another copy of the game writing its own at the same moment.
  void raiseIntegerForKey(const std::string& key, int value);

  // Writes what is still held in memory, then checkpoints the store with a
  // full sync.
  void flush();
  // Flushes and closes (the next access reopens). What still could not be
  // written is said to be lost.
  void close();

 private:
  Settings();
  ~Settings();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
