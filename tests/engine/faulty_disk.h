#pragma once

#include <sqlite3.h>

namespace engine::testing {

// A disk that fails on request, as SQLite sees it: while it lives it is
// SQLite's default file system, forwarding to the real one. When full, every
// write and every growth of a file fails with SQLITE_FULL (reads still
// work); when read-only, files open read-only as a store file the player
// cannot write does.
class FaultyDisk {
 public:
  FaultyDisk();
  ~FaultyDisk();
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  void setFull(bool full) { full_ = full; }
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool full() const { return full_; }
  bool readOnly() const { return readOnly_; }
  sqlite3_vfs* real() const { return real_; }

 private:
  sqlite3_vfs vfs_{};
  sqlite3_vfs* real_ = nullptr;
  bool full_ = false;
  bool readOnly_ = false;
};

}  // namespace engine::testing
