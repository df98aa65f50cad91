/*
 * Makes a uniquely named folder with mkdtemp, which rewrites the pattern in place, and later
 * removes it, ignoring errors.
 */
#include "scratch_dir.h"

#include <stdlib.h>

#include <filesystem>

ScratchDir::ScratchDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "tellarune_report_XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}
