/*
 * Declares the disk version of the store's file operations, reached through one shared instance
 * that holds no data of its own.
 */
#pragma once

#include "engine/services/store_files.h"

namespace engine {

// The store's files on disk, where the player's settings live.
class DiskFiles final : public StoreFiles {
 public:
  static DiskFiles& getInstance();

  // Null makes SQLite use its default VFS.
  const char* sqliteVfs() const override { return nullptr; }
  std::error_code createDirectories(const std::string& path) override;
  std::string whatIsNotAFile(const std::string& path) override;
  bool exists(const std::string& path) override;
  std::error_code rename(const std::string& from, const std::string& to) override;
  void remove(const std::string& path) override;
  bool isEmptyFile(const std::string& path) override;
  std::string readStart(const std::string& path, size_t size) override;

 private:
  // Private, so that other code obtains the object through getInstance().
  DiskFiles() = default;
};

}  // namespace engine
