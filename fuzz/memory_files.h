#pragma once

// The settings store's files kept in memory, for SQLite (a file system of its
// own, "tellarune-memory") and for the store's own checks and renames alike,
// so that a fuzz input is opened without touching the disk. One process,
// one connection to a file at a time: locks always succeed.

#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/store_files.h"

namespace fuzz {

class MemoryFiles final : public engine::StoreFiles {
 public:
  MemoryFiles();
  ~MemoryFiles() override;

  const char* sqliteVfs() const override { return "tellarune-memory"; }
  std::error_code createDirectories(const std::string&) override { return {}; }
  std::string whatIsNotAFile(const std::string&) override { return ""; }
  bool exists(const std::string& path) override { return files_.count(path) > 0; }
  std::error_code rename(const std::string& from, const std::string& to) override;
  void remove(const std::string& path) override { files_.erase(path); }
  bool isEmptyFile(const std::string& path) override;
  std::string readStart(const std::string& path, size_t size) override;

  void write(const std::string& path, std::string bytes);
  // Every file's name, in order.
  std::vector<std::string> names() const;
  void clear() { files_.clear(); }

  // A file's bytes, shared by the open handles on it (a renamed file stays
  // open, as on disk).
  using Content = std::shared_ptr<std::string>;
  Content find(const std::string& path) const;
  Content create(const std::string& path);

  // The log index of a store while a connection has it open: SQLite's shared
  // memory, in 32 KiB regions.
  std::vector<std::unique_ptr<char[]>>& sharedMemory(const std::string& path) {
    return shared_[path];
  }
  void dropSharedMemory(const std::string& path) { shared_.erase(path); }

 private:
  sqlite3_vfs vfs_{};
  std::map<std::string, Content> files_;
  std::map<std::string, std::vector<std::unique_ptr<char[]>>> shared_;
};

}  // namespace fuzz
