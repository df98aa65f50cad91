#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services/settings_store.h"
#include "engine/services/store_files.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct SalvagedRow;

// The settings store as a SQLite file, one table of keys and values. Every
// write is committed at once (WAL mode, synchronous=NORMAL), so a killed
// process loses nothing; the log is folded into the store at launch and at
// flush(), never in the middle of play.
//
// Only proven damage (SQLite's corruption or not-a-database answers, a file
// whose contents do not fit, a failed integrity check) sets a store aside:
// it is renamed `settings.sqlite.broken-<time>` and a fresh one takes its
// place holding every key that could still be read. A busy or full store is
// kept as it is. Something at the store's path that is not a regular file
// (a named pipe, a directory) is renamed aside unopened, since opening it
// can hang.
class SqliteStore final : public SettingsStore {
 public:
  // Opens the store at `path`, creating its folder and the file. On failure
  // returns null and says why in `result`; a store that can be read but not
  // written opens with writable() false. `busyWait` (ms) bounds each wait for
  // another program's lock. `files` (DiskFiles, usually) outlives the store.
  static std::unique_ptr<SqliteStore> open(const std::string& path, int busyWait, StoreFiles& files,
                                           StoreResult& result);
  ~SqliteStore() override;

  StoreResult read(std::string_view key, StoredValue& value) override;
  StoreResult write(std::span<const SettingWrite> writes) override;
  // Checkpoints the log into the store with a full sync.
  StoreResult flush() override;
  bool writable() const override { return writable_; }
  void setBusyWait(int milliseconds) override;

 private:
  SqliteStore(std::string path, int busyWait, StoreFiles& files);

  // An SQLite result code; `why` says what failed when it is not SQLITE_OK.
  int openFile(std::string& why);
  int setUp(std::string& why);
  int checkIntegrity(std::string& why);
  int probeWriting(std::string& why);
  int prepareStatements(std::string& why);
  void checkpointAtLaunch();
  void closeFile();
  // Renames aside whatever at the store's paths is not a regular file.
  bool setAsideWhatIsNotAFile(StoreResult& result);
  // Sets the damaged store aside and opens a fresh one holding what could
  // still be read from it, and says so. False (with `result`) when no
  // store can be opened.
  bool recover(const std::string& why, StoreResult& result);
  // The store's new name, or "" when it could not be moved (then removed).
  std::string moveAside(const std::string& why);
  void restore(const std::vector<SalvagedRow>& rows);
  int step(const SettingWrite& write);

  std::string path_;
  int busyWait_;  // milliseconds
  StoreFiles& files_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* raise_ = nullptr;
  bool writable_ = true;
};

}  // namespace engine
