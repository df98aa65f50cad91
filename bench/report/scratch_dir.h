#pragma once

#include <string>

// A new, empty folder under the system's temporary folder, removed with
// everything in it at the end of its scope: a settings store of its own for
// each measured run. path() is "" when it could not be made.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
