#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/value.h"

namespace engine {

// Finds asset files and reads them. A name is looked up, for each search
// path in order, first in each resolution folder of the search order
// (path/folder/name), then in the path itself (path/name). An absolute name
// that exists is returned as it is.
class FileUtils {
 public:
  static FileUtils* getInstance();

  void setSearchPaths(const std::vector<std::string>& paths);
  void addSearchPath(const std::string& path);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
  void setSearchResolutionsOrder(const std::vector<std::string>& folders);
  const std::vector<std::string>& getSearchResolutionsOrder() const { return resolutionOrder_; }

  // The full path of an asset, or "" when it is nowhere. Results are cached
  // until the search order changes.
  std::string fullPathForFilename(const std::string& filename) const;
  bool isFileExist(const std::string& filename) const;
  // Why fullPathForFilename() finds no file by this name, to follow what
  // was asked for in a message: "not found" when no place along the search
  // order holds anything by that name; else what the first place that does
  // holds: "is not a file: <path> is a directory" (a named pipe, a socket,
  // a device), or "cannot be reached: <path>: <the system's reason>" (a
  // link loop, a folder on the way that cannot be searched or is a file).
  std::string notFound(const std::string& filename) const;

  // Whole file contents; false (and an error message) when unreadable.
  bool readFile(const std::string& path, std::string& out, std::string* error = nullptr) const;

  // A property list read into Values (see plist_reader.h). The path is a name
  // to look up or a full path. On failure these return an empty container
  // and, when asked, an error message naming the file and the fault.
  ValueMap getValueMapFromFile(const std::string& filename, std::string* error = nullptr) const;
  ValueVector getValueVectorFromFile(const std::string& filename,
                                     std::string* error = nullptr) const;

  // The names along the search order that lead to `fullPath` (path/folder/
  // name gives "name" and, below a search path, path/name gives "name"), so
  // that a cache keyed by the name asked for also knows the file by them.
  // `fullPath` itself is not among them.
  template <typename Add>
  void forEachNameOf(const std::string& fullPath, Add&& add) const {
    for (const std::string& path : searchPaths_) {
      const std::string root = withSlash(path);
      for (const std::string& folder : resolutionOrder_) {
        const std::string prefix = withSlash(root + folder);
        if (isBelow(fullPath, prefix)) add(fullPath.substr(prefix.size()));
      }
      if (isBelow(fullPath, root)) add(fullPath.substr(root.size()));
    }
  }

  // The folder part of a path, with its trailing '/', or "".
  static std::string directoryOf(const std::string& path);

  // True for a relative name that stays below the folder it is looked up
  // in: not empty, not absolute, no "." or ".." part, no backslash or NUL.
  // Names read from asset files (a sheet's texture, a font's page) must pass
  // this before they are joined to a folder.
  static bool isSafeRelativeName(const std::string& name);

  // Forgets search paths and cached look-ups.
  void reset();

 private:
  FileUtils() = default;
  std::string findAlongSearchPaths(const std::string& filename) const;
  static std::string withSlash(const std::string& dir) {
    return dir.empty() || dir.back() == '/' ? dir : dir + "/";
  }
  static bool isBelow(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.size() > folder.size() &&
           path.compare(0, folder.size(), folder) == 0;
  }

  std::vector<std::string> searchPaths_;
  std::vector<std::string> resolutionOrder_;
  // name -> full path, for names that were found; cleared whenever the
  // search paths or the resolution order change.
  mutable std::unordered_map<std::string, std::string> fullPathCache_;
};

}  // namespace engine
