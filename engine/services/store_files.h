#pragma once

#include <string>
#include <system_error>

namespace engine {

// The file operations the SQLite store does beside SQLite's own (which go
// through `sqliteVfs()`): checking what is at a path, setting a damaged
// store aside, reading its header. On disk by default (DiskFiles); the
// settings fuzzer keeps everything in memory to run faster.
class StoreFiles {
 public:
  StoreFiles() = default;
  StoreFiles(const StoreFiles&) = delete;
  StoreFiles& operator=(const StoreFiles&) = delete;
  virtual ~StoreFiles() = default;

  // The SQLite file system the store opens its files with; null: SQLite's
  // default.
  virtual const char* sqliteVfs() const = 0;
  virtual std::error_code createDirectories(const std::string& path) = 0;
  // What a path that is not a regular file is, in a player's words ("a
  // named pipe"); "" for a regular file, a link to one, and nothing at all.
  virtual std::string whatIsNotAFile(const std::string& path) = 0;
  // True for anything at the path, a link to nothing included.
  virtual bool exists(const std::string& path) = 0;
  // Replaces what is at `to`.
  virtual std::error_code rename(const std::string& from, const std::string& to) = 0;
  virtual void remove(const std::string& path) = 0;
  // True for a file of 0 bytes (false when there is none).
  virtual bool isEmptyFile(const std::string& path) = 0;
  // Up to `size` bytes from the start of the file ("" when there is none).
  virtual std::string readStart(const std::string& path, size_t size) = 0;
};

}  // namespace engine
