#include "engine/services/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "engine/runtime/log.h"
#include "engine/services/disk_files.h"
#include "engine/services/memory_store.h"
#ifdef __EMSCRIPTEN__
#include "engine/backend/web/indexed_db_store.h"
#else
#include "engine/services/sqlite_store.h"
#endif

namespace engine {

namespace {

constexpr const char* kLogTag = "Settings";
constexpr const char* kStoreName = "settings.sqlite";
// How long another program's lock is waited for, in milliseconds: at launch
// and when flushing (moments of no play), and at a write in play, where a
// longer wait would stall the frame. After a write that found the store
// busy, the next ones do not wait at all until one gets through.
constexpr int kQuietWait = 1000;
constexpr int kPlayWait = 100;

std::string defaultDataDirectory() {
  // XDG says a relative XDG_DATA_HOME is to be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/tellarune";
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* pw = getpwuid(getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  return std::string(home ? home : ".") + "/.local/share/tellarune";
}

// A real as SQLite writes it as text: 15 significant digits, and a whole
// number keeps its ".0".
std::string realText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  std::string result = text;
  if (std::isfinite(value) && result.find_first_of(".e") == std::string::npos) result += ".0";
  return result;
}

std::string storedText(const StoredValue& value) {
  if (const auto* integer = std::get_if<int64_t>(&value)) return std::to_string(*integer);
  if (const auto* real = std::get_if<double>(&value)) return realText(*real);
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return "";
}

// What a stored value says in a message: text is quoted and cut short.
std::string shown(const StoredValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    return "'" + (text->size() > 40 ? text->substr(0, 40) + "..." : *text) + "'";
  }
  if (const auto* real = std::get_if<double>(&value)) {
    char out[40];
    std::snprintf(out, sizeof out, "%.17g", *real);
    return out;
  }
  return storedText(value);
}

}  // namespace

// The file store while it can be used, and what this session set that the
// file does not hold (yet).
struct Settings::Impl {
  std::string directory = defaultDataDirectory();
  StoreFiles* files = &DiskFiles::getInstance();  // never null
  std::unique_ptr<SettingsStore> file;            // null until opened, and while it cannot be
  MemoryStore pending;          // set this session, not in `file`; reads look here first
  bool opened = false;          // opening was tried since the store was last closed
  bool retryOpen = false;       // it failed for a reason that passes (busy, full disk)
  bool nothingKept = false;     // the player was told that nothing will be kept
  bool waitingForLock = false;  // a write found the store busy; none got through since
  std::set<std::string> said;   // kinds of failure reported since the store was opened
  std::set<std::string, std::less<>> outOfRange;  // keys reported as out of range

  std::string storePath() const { return directory + "/" + kStoreName; }

  void ensureOpen(bool retry);
  void read(const std::string& key, StoredValue& value);
  void write(const SettingWrite& write);
  bool writePending();
  void flush();
  void close();
  void failedToOpen(const StoreResult& result);
  void failedToWrite(const StoreResult& result);
  // Logs `message` unless `kind` was said already.
  void sayOnce(const std::string& kind, LogPriority priority, const std::string& message);
  // Out-of-range values read as missing, said once per key.
  bool inRange(const std::string& key, const StoredValue& value, double low, double high,
               const char* what);
};

void Settings::Impl::sayOnce(const std::string& kind, LogPriority priority,
                             const std::string& message) {
  if (said.insert(kind).second) logMessage(priority, kLogTag, message);
}

void Settings::Impl::ensureOpen(bool retry) {
  if (file || (opened && !(retry && retryOpen))) return;
  const bool first = !opened;
  opened = true;
  StoreResult result;
#ifdef __EMSCRIPTEN__
  // In a browser the store is IndexedDB, read before the game started.
  (void)first;
  file = IndexedDbStore::open();
#else
  file = SqliteStore::open(storePath(), first ? kQuietWait : 0, *files, result);
#endif
  if (!file) {
    failedToOpen(result);
    return;
  }
  retryOpen = false;
  file->setBusyWait(kPlayWait);
  if (!file->writable()) {
    nothingKept = true;
    sayOnce("read-only", LogPriority::WARN,
            "store " + storePath() +
                " is read-only: what it holds is read, and what this session sets is kept in "
                "memory only; nothing will be kept");
  }
}

void Settings::Impl::failedToOpen(const StoreResult& result) {
  const std::string path = storePath();
  retryOpen = result.fault == StoreFault::BUSY || result.fault == StoreFault::FULL;
  if (result.fault == StoreFault::BUSY) {
    sayOnce("busy", LogPriority::WARN,
            "store " + path + " is locked by another program (" + result.why +
                "): this session's settings are kept in memory and written when it is free");
  } else if (result.fault == StoreFault::FULL) {
    sayOnce("full", LogPriority::ERROR,
            "store " + path + " cannot be opened, the disk is full (" + result.why +
                "): this session's settings are kept in memory and written when there is room");
  } else {
    nothingKept = true;
    sayOnce("open", LogPriority::ERROR,
            "store " + path + " cannot be used (" + result.why +
                "): this session's settings are kept in memory only; nothing will be kept");
  }
}

void Settings::Impl::failedToWrite(const StoreResult& result) {
  const std::string path = storePath();
  switch (result.fault) {
    case StoreFault::BUSY:
      waitingForLock = true;
      file->setBusyWait(0);
      sayOnce("busy", LogPriority::WARN,
              "store " + path + " is busy (" + result.why +
                  "): settings are kept in memory and written when it is free");
      break;
    case StoreFault::FULL:
      sayOnce("full", LogPriority::ERROR,
              "store " + path + " cannot be written, the disk is full (" + result.why +
                  "): settings are kept in memory and written when there is room");
      break;
    case StoreFault::READ_ONLY:
      nothingKept = true;
      sayOnce("read-only", LogPriority::WARN,
              "store " + path + " is read-only (" + result.why +
                  "): this session's settings are kept in memory only; nothing will be kept");
      break;
    default:
      sayOnce("failed", LogPriority::ERROR,
              "writing to store " + path + " failed (" + result.why +
                  "): settings are kept in memory and tried again at the next write");
      break;
  }
}

// A value set this session and not yet in the file wins; a raise not yet
// in the file counts only where the file holds less.
void Settings::Impl::read(const std::string& key, StoredValue& value) {
  ensureOpen(false);
  const MemoryStore::Entry* held = pending.empty() ? nullptr : pending.find(key);
  if (held && !held->raise) {
    value = held->value;
    return;
  }
  value = std::monostate{};
  if (file) {
    const StoreResult result = file->read(key, value);
    if (!result.ok()) {
      sayOnce("read", LogPriority::ERROR,
              "reading from store " + storePath() + " failed (" + result.why + ")");
    }
  }
  if (held && (std::holds_alternative<std::monostate>(value) ||
               numericValue(value) < numericValue(held->value))) {
    value = held->value;
  }
}

// Nothing is held in memory in the usual case, and the write goes straight
// to the file; otherwise it joins what is held, and all of it is tried.
void Settings::Impl::write(const SettingWrite& setting) {
  ensureOpen(true);
  const bool canWrite = file && file->writable();
  if (canWrite && pending.empty()) {
    const StoreResult result = file->write({&setting, 1});
    if (result.ok()) {
      if (waitingForLock) {
        waitingForLock = false;
        file->setBusyWait(kPlayWait);
      }
      return;
    }
    pending.write({&setting, 1});
    failedToWrite(result);
    return;
  }
  pending.write({&setting, 1});
  if (canWrite) writePending();
}

bool Settings::Impl::writePending() {
  const std::vector<SettingWrite> writes = pending.writes();
  const StoreResult result = file->write(writes);
  if (!result.ok()) {
    failedToWrite(result);
    return false;
  }
  pending.clear();
  if (waitingForLock) {
    waitingForLock = false;
    file->setBusyWait(kPlayWait);
  }
  return true;
}

void Settings::Impl::flush() {
  if (!opened) return;
  ensureOpen(true);
  if (!file || !file->writable()) return;
  file->setBusyWait(kQuietWait);
  if (!pending.empty()) writePending();
  // A checkpoint that meets another copy of the game reading is left for
  // later: what was written is safe in the log, and the next launch folds it.
  const StoreResult result = file->flush();
  if (!result.ok() && result.fault != StoreFault::BUSY) failedToWrite(result);
  file->setBusyWait(waitingForLock ? 0 : kPlayWait);
}

void Settings::Impl::close() {
  flush();
  if (!pending.empty() && !nothingKept) {
    logMessage(LogPriority::ERROR, kLogTag,
               std::to_string(pending.size()) +
                   " settings set this session could not be written to " + storePath() +
                   " and are lost");
  }
  file.reset();
  pending.clear();
  opened = retryOpen = nothingKept = waitingForLock = false;
  said.clear();
  outOfRange.clear();
}

bool Settings::Impl::inRange(const std::string& key, const StoredValue& value, double low,
                             double high, const char* what) {
  const double number = numericValue(value);
  if (number >= low && number <= high) return true;
  if (outOfRange.insert(key).second) {
    logMessage(LogPriority::ERROR, kLogTag,
               key + " in store " + storePath() + " holds " + shown(value) + ", out of range for " +
                   what + ": it reads as missing and is left as it is");
  }
  return false;
}

Settings* Settings::getInstance() {
  static Settings instance;
  return &instance;
}

Settings::Settings() : impl_(std::make_unique<Impl>()) {}

Settings::~Settings() {
  close();
}

void Settings::setDataDirectory(const std::string& directory) {
  close();
  impl_->directory = directory;
}

void Settings::setStoreFiles(StoreFiles* files) {
  close();
  impl_->files = files ? files : &DiskFiles::getInstance();
}

const std::string& Settings::getDataDirectory() const {
  return impl_->directory;
}

std::string Settings::getStorePath() const {
  return impl_->storePath();
}

float Settings::getFloatForKey(const std::string& key, float defaultValue) {
  StoredValue value;
  impl_->read(key, value);
  if (std::holds_alternative<std::monostate>(value)) return defaultValue;
  if (!impl_->inRange(key, value, -FLT_MAX, FLT_MAX, "a float")) return defaultValue;
  return static_cast<float>(numericValue(value));
}

int Settings::getIntegerForKey(const std::string& key, int defaultValue) {
  StoredValue value;
  impl_->read(key, value);
  if (const auto* integer = std::get_if<int64_t>(&value)) {
    if (*integer >= INT_MIN && *integer <= INT_MAX) return static_cast<int>(*integer);
  } else if (std::holds_alternative<std::monostate>(value)) {
    return defaultValue;
  }
  // A real or text reads as its whole part, as SQLite converts it.
  if (!impl_->inRange(key, value, INT_MIN, INT_MAX, "an int")) return defaultValue;
  return static_cast<int>(std::trunc(numericValue(value)));
}

std::string Settings::getStringForKey(const std::string& key, const std::string& defaultValue) {
  StoredValue value;
  impl_->read(key, value);
  if (std::holds_alternative<std::monostate>(value)) return defaultValue;
  return storedText(value);
}

void Settings::setFloatForKey(const std::string& key, float value) {
  impl_->write({key, static_cast<double>(value), false});
}

void Settings::setIntegerForKey(const std::string& key, int value) {
  impl_->write({key, int64_t{value}, false});
}

void Settings::setStringForKey(const std::string& key, const std::string& value) {
  impl_->write({key, std::string_view(value), false});
}

void Settings::raiseIntegerForKey(const std::string& key, int value) {
  impl_->write({key, int64_t{value}, true});
}

void Settings::flush() {
  impl_->flush();
}

void Settings::close() {
  impl_->close();
}

}  // namespace engine
