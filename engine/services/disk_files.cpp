/*
 * Carries out the store's file operations on the real file system. Errors come back as codes, as
 * an empty or false answer, or not at all from remove(); the filesystem calls use their
 * non-throwing forms.
 */
#include "engine/services/disk_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace engine {

namespace fs = std::filesystem;

DiskFiles& DiskFiles::getInstance() {
  static DiskFiles files;
  return files;
}

std::error_code DiskFiles::createDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return ec;
}

std::string DiskFiles::whatIsNotAFile(const std::string& path) {
  struct stat link {};
  // lstat() looks at the link itself and stat() at its target, so success here and failure below
  // means a dangling link. A path with nothing there gives the empty answer, like a regular file.
  if (lstat(path.c_str(), &link) != 0) return "";
  struct stat target {};
  if (stat(path.c_str(), &target) != 0) return "a link to nothing";
  if (S_ISREG(target.st_mode)) return "";
  if (S_ISFIFO(target.st_mode)) return "a named pipe";
  if (S_ISDIR(target.st_mode)) return "a directory";
  if (S_ISSOCK(target.st_mode)) return "a socket";
  if (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode)) return "a device";
  return "not a regular file";
}

bool DiskFiles::exists(const std::string& path) {
  std::error_code ec;
  // The link is not followed, so a dangling one still exists here.
  return fs::exists(fs::symlink_status(path, ec));
}

std::error_code DiskFiles::rename(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return ec;
}

void DiskFiles::remove(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

bool DiskFiles::isEmptyFile(const std::string& path) {
  std::error_code ec;
  // A failed size query sets ec, so a missing file does not count as empty.
  return fs::file_size(path, ec) == 0 && !ec;
}

std::string DiskFiles::readStart(const std::string& path, size_t size) {
  std::string bytes(size, '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  // Shrinks to what was read: a shorter file gives fewer bytes, and one that cannot be opened
  // gives none.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

}  // namespace engine
