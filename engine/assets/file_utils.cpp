/*
 * Turns asset names into paths by probing the disk along the search order, and reads whole files
 * and property lists through that look-up. The getValue functions go through readPlist, which
 * finds the file, checks its size, reads it and hands the bytes to PlistReader. Search paths,
 * resolution folders and the cache of found paths are shared by every caller of the single
 * instance, so a change to the order empties the cache. Failures come back as an empty or false
 * result plus an optional message.
 */
#include "engine/assets/file_utils.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "engine/assets/plist_reader.h"

namespace engine {

namespace {

// Follows symbolic links, so a link to a file counts. The error_code overload turns a failed query
// into false instead of an exception.
bool isRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// An empty folder adds no slash, so joinPath(joinPath("", "hd"), "a.png") gives "hd/a.png" and not
// the absolute "/hd/a.png".
std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + '/' + name;
}

// Callers may pass null when they want no message, so the pointer is tested here once for all of
// them.
void setError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// Reads a plist and checks that its root has the wanted type.
bool readPlist(const FileUtils& files, const std::string& filename, Value::Type wanted, Value& out,
               std::string* error) {
  const std::string path = files.fullPathForFilename(filename);
  if (path.empty()) {
    setError(error, filename + ": property list " + files.notFound(filename));
    return false;
  }
  // Refuse an oversized file before reading it into memory.
  std::error_code ec;
  // When the size cannot be had, ec is set and the check is passed over. PlistReader::parse
  // applies the same limit to the bytes actually read.
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > PlistReader::kMaxPlistBytes) {
    setError(error, path + ": property list larger than " +
                        std::to_string(PlistReader::kMaxPlistBytes) + " bytes");
    return false;
  }
  std::string data;
  if (!files.readFile(path, data, error)) return false;
  std::string parseError;
  if (!PlistReader::parse(data, path, out, parseError)) {
    setError(error, parseError);
    return false;
  }
  // PlistReader::parse accepts a dict or an array as root and nothing else, so a wrong type here
  // is the other of the two, and the message can name it.
  if (out.getType() != wanted) {
    setError(error, path + ": root is " +
                        (wanted == Value::Type::MAP ? "an array, expected a dict"
                                                    : "a dict, expected an array"));
    return false;
  }
  return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
  static FileUtils instance;
  return &instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  searchPaths_ = paths;
  fullPathCache_.clear();
}

// The new path is tried last. The cache must still be emptied: the first path added ends the
// fallback to the working directory, so hits found there no longer hold.
void FileUtils::addSearchPath(const std::string& path) {
  searchPaths_.push_back(path);
  fullPathCache_.clear();
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& folders) {
  resolutionOrder_ = folders;
  fullPathCache_.clear();
}

// Absolute names skip both the search and the cache and are tested on disk at each call. A cached
// hit is returned without a new test, so a file deleted since is still reported until the cache is
// cleared.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
  if (filename.empty()) return "";
  if (filename.front() == '/') return isRegularFile(filename) ? filename : "";
  if (auto it = fullPathCache_.find(filename); it != fullPathCache_.end()) return it->second;
  std::string found = findAlongSearchPaths(filename);
  // Only hits are cached, so a file that appears later is still found.
  if (!found.empty()) fullPathCache_.emplace(filename, found);
  return found;
}

// With paths {"a", "b"}, resolution folder "hd" and name "x.png" the order is a/hd/x.png, a/x.png,
// b/hd/x.png, b/x.png. A plain file under an earlier path thus wins over a resolution variant
// under a later one.
std::string FileUtils::findAlongSearchPaths(const std::string& filename) const {
  // With no search path set, names are relative to the working directory.
  static const std::vector<std::string> kWorkingDirectory{""};
  const auto& paths = searchPaths_.empty() ? kWorkingDirectory : searchPaths_;
  for (const std::string& root : paths) {
    for (const std::string& folder : resolutionOrder_) {
      std::string candidate = joinPath(joinPath(root, folder), filename);
      if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = joinPath(root, filename);
    if (isRegularFile(candidate)) return candidate;
  }
  return "";
}

// Rebuilds the candidates of the failed look-up and asks stat about each in turn. The two orders
// must stay in step, or the message would speak of a place the search did not try.
std::string FileUtils::notFound(const std::string& filename) const {
  if (filename.empty()) return "not found (no name given)";
  std::vector<std::string> candidates;
  if (filename.front() == '/') {
    candidates.push_back(filename);
  } else {
    // The look-up's own order (see findAlongSearchPaths).
    static const std::vector<std::string> kWorkingDirectory{""};
    for (const std::string& root : searchPaths_.empty() ? kWorkingDirectory : searchPaths_) {
      for (const std::string& folder : resolutionOrder_) {
        candidates.push_back(joinPath(joinPath(root, folder), filename));
      }
      candidates.push_back(joinPath(root, filename));
    }
  }
  for (const std::string& candidate : candidates) {
    // stat follows links, so a link is judged by its target, and a link loop shows up as an error
    // and not as a kind.
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0) {
      if (S_ISREG(info.st_mode)) continue;  // appeared since the look-up
      const char* kind = S_ISDIR(info.st_mode)                            ? "a directory"
                         : S_ISFIFO(info.st_mode)                         ? "a named pipe"
                         : S_ISSOCK(info.st_mode)                         ? "a socket"
                         : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                                                                          : "of another kind";
      return "is not a file: " + candidate + " is " + kind;
    }
    // ENOENT means nothing is there and the next candidate gets its turn. Other errors, such as a
    // missing permission, end the search with the system's reason.
    if (errno != ENOENT) return "cannot be reached: " + candidate + ": " + std::strerror(errno);
  }
  return "not found";
}

bool FileUtils::isFileExist(const std::string& filename) const {
  return !fullPathForFilename(filename).empty();
}

// Opening goes through the look-up, which admits regular files alone, so a directory or a pipe is
// refused before the stream is opened. `out` keeps its old contents on failure.
bool FileUtils::readFile(const std::string& path, std::string& out, std::string* error) const {
  const std::string full = fullPathForFilename(path);
  if (full.empty()) {
    setError(error, path + ": file " + notFound(path));
    return false;
  }
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    setError(error, full + ": cannot open: " + std::strerror(errno));
    return false;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    setError(error, full + ": read error");
    return false;
  }
  out = std::move(data);
  return true;
}

// A failure and an empty dict both give an empty map. A caller that must tell them apart has to
// pass `error`.
ValueMap FileUtils::getValueMapFromFile(const std::string& filename, std::string* error) const {
  Value root;
  if (!readPlist(*this, filename, Value::Type::MAP, root, error)) return {};
  return std::move(root.asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename,
                                              std::string* error) const {
  Value root;
  if (!readPlist(*this, filename, Value::Type::VECTOR, root, error)) return {};
  return std::move(root.asValueVector());
}

// "gfx/ui/a.plist" gives "gfx/ui/", and "a.plist" gives "". A name can therefore be appended
// without adding a slash.
std::string FileUtils::directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool FileUtils::isSafeRelativeName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
  std::string_view rest(name);
  // Checks the name part by part. "a/../b" yields "a", then "..", and is refused; "a//b" and "a/"
  // each yield an empty part and are refused too.
  while (true) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    rest.remove_prefix(slash + 1);
  }
}

void FileUtils::reset() {
  searchPaths_.clear();
  resolutionOrder_.clear();
  fullPathCache_.clear();
}

}  // namespace engine
