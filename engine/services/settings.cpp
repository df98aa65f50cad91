#include "engine/services/settings.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/runtime/log.h"

namespace engine {

namespace {

constexpr const char* kLogTag = "Settings";
constexpr const char* kStoreName = "settings.sqlite";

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

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

// One open store: the connection and the statements every get and set
// reuse, prepared once when the store opens.
struct Settings::Impl {
  std::string directory = defaultDataDirectory();
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* upsert = nullptr;
  bool unusable = false;  // opening failed even after a fresh start: keys read defaults

  std::string storePath() const { return directory + "/" + kStoreName; }

  bool ensureOpen();
  bool openStore(std::string& why);
  bool quickCheck(std::string& why);
  void closeStore();
  void moveAside(const std::string& why);
  // The row of `key` stepped in `select`, or false when there is none.
  bool findRow(const std::string& key);
  void write(const std::string& key, const auto& bind);
};

bool Settings::Impl::ensureOpen() {
  if (db) return true;
  if (unusable) return false;
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) {
    logMessage(LogPriority::ERROR, kLogTag,
               "cannot create the data directory " + directory + ": " + ec.message());
    unusable = true;
    return false;
  }
  std::string why;
  if (openStore(why)) return true;
  closeStore();
  moveAside(why);
  if (openStore(why)) return true;
  closeStore();
  logMessage(LogPriority::ERROR, kLogTag,
             "cannot open a fresh store " + storePath() + ": " + why + "; settings are not kept");
  unusable = true;
  return false;
}

bool Settings::Impl::openStore(std::string& why) {
  const std::string path = storePath();
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    why = db ? sqlite3_errmsg(db) : "out of memory";
    return false;
  }
  // Each set is its own transaction, committed to the write-ahead log at
  // once: with synchronous=NORMAL that costs no fsync, yet a killed process
  // loses nothing. The log is folded into the store only at flush(), never
  // in the middle of play.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "PRAGMA wal_autocheckpoint=0;"
      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value);";
  char* message = nullptr;
  if (sqlite3_exec(db, setup, nullptr, nullptr, &message) != SQLITE_OK) {
    why = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
  }
  if (!quickCheck(why)) return false;
  if (sqlite3_prepare_v3(db, "SELECT value FROM kv WHERE key=?1", -1, SQLITE_PREPARE_PERSISTENT,
                         &select, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1,
                         SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    return false;
  }
  return true;
}

// A store whose header is fine can still have damaged pages; quick_check
// reads them all once at open, which costs little for a few keys.
bool Settings::Impl::quickCheck(std::string& why) {
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    return false;
  }
  const int rc = sqlite3_step(check);
  const auto* text = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
  const std::string result = text ? reinterpret_cast<const char*>(text) : "";
  if (rc != SQLITE_ROW) why = sqlite3_errmsg(db);
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return false;
  if (result != "ok") {
    why = "quick_check: " + result;
    return false;
  }
  return true;
}

void Settings::Impl::closeStore() {
  sqlite3_finalize(select);
  sqlite3_finalize(upsert);
  select = upsert = nullptr;
  sqlite3_close_v2(db);
  db = nullptr;
}

// Keeps the unreadable store (and its log, which belongs to it) for
// inspection under a name of its own, so a fresh one can take its place.
void Settings::Impl::moveAside(const std::string& why) {
  const std::string path = storePath();
  std::string aside = path + ".broken-" + timestamp();
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = path + ".broken-" + timestamp() + "-" + std::to_string(n);
  }
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    logMessage(LogPriority::ERROR, kLogTag,
               "store " + path + " cannot be read (" + why + ") nor moved aside: " + ec.message());
    std::filesystem::remove(path, ec);
  } else {
    logMessage(LogPriority::WARN, kLogTag,
               "store " + path + " cannot be read (" + why + "); moved aside to " + aside +
                   " and replaced by an empty one");
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::rename(path + suffix, aside + suffix, ec);
    if (ec) std::filesystem::remove(path + suffix, ec);
  }
}

bool Settings::Impl::findRow(const std::string& key) {
  if (!ensureOpen()) return false;
  sqlite3_reset(select);
  sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(select);
  if (rc == SQLITE_ROW) return true;  // the caller reads the column, then resets
  if (rc != SQLITE_DONE) {
    logMessage(LogPriority::ERROR, kLogTag, "reading " + key + ": " + sqlite3_errmsg(db));
  }
  sqlite3_reset(select);
  return false;
}

void Settings::Impl::write(const std::string& key, const auto& bind) {
  if (!ensureOpen()) return;
  sqlite3_reset(upsert);
  sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  bind(upsert);
  if (sqlite3_step(upsert) != SQLITE_DONE) {
    logMessage(LogPriority::ERROR, kLogTag, "writing " + key + ": " + sqlite3_errmsg(db));
  }
  // Drops the bound key so the statement holds no pointer into it.
  sqlite3_reset(upsert);
  sqlite3_clear_bindings(upsert);
}

Settings* Settings::getInstance() {
  static Settings instance;
  return &instance;
}

Settings::Settings() : impl_(new Impl()) {}

Settings::~Settings() {
  close();
  delete impl_;
}

void Settings::setDataDirectory(const std::string& directory) {
  close();
  impl_->directory = directory;
  impl_->unusable = false;
}

const std::string& Settings::getDataDirectory() const {
  return impl_->directory;
}

std::string Settings::getStorePath() const {
  return impl_->storePath();
}

float Settings::getFloatForKey(const std::string& key, float defaultValue) {
  if (!impl_->findRow(key)) return defaultValue;
  const float value = static_cast<float>(sqlite3_column_double(impl_->select, 0));
  sqlite3_reset(impl_->select);
  return value;
}

int Settings::getIntegerForKey(const std::string& key, int defaultValue) {
  if (!impl_->findRow(key)) return defaultValue;
  const int value = sqlite3_column_int(impl_->select, 0);
  sqlite3_reset(impl_->select);
  return value;
}

std::string Settings::getStringForKey(const std::string& key, const std::string& defaultValue) {
  if (!impl_->findRow(key)) return defaultValue;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(impl_->select, 0));
  std::string value = text ? std::string(text, sqlite3_column_bytes(impl_->select, 0)) : "";
  sqlite3_reset(impl_->select);
  return value;
}

void Settings::setFloatForKey(const std::string& key, float value) {
  impl_->write(key, [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 2, value); });
}

void Settings::setIntegerForKey(const std::string& key, int value) {
  impl_->write(key, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 2, value); });
}

void Settings::setStringForKey(const std::string& key, const std::string& value) {
  impl_->write(key, [&value](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  });
}

void Settings::flush() {
  if (!impl_->db) return;
  // FULL waits for readers and syncs the store file (synchronous=NORMAL
  // still syncs at checkpoints), so the store alone is then complete.
  if (sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr) !=
      SQLITE_OK) {
    logMessage(LogPriority::ERROR, kLogTag,
               std::string("checkpoint failed: ") + sqlite3_errmsg(impl_->db));
  }
}

void Settings::close() {
  flush();
  impl_->closeStore();
}

}  // namespace engine
