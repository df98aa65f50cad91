#include "engine/services/settings.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <vector>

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

// SQLite's verdict on a store it can no longer read or write (as opposed
// to a busy lock or a full disk, which pass).
bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_READONLY;
}

// A key and its value as the damaged store held it, with its SQLite type.
struct SalvagedRow {
  std::string key;
  int type = SQLITE_NULL;
  sqlite3_int64 integer = 0;
  double real = 0;
  std::string bytes;  // text or blob
};

// Reads what can still be read from a damaged store: the rows in rowid
// order up to the first fault, then from the other end back to it, so one
// damaged spot costs only the rows in it. Opens the file read-only.
std::vector<SalvagedRow> salvageRows(const std::string& path) {
  std::vector<SalvagedRow> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return rows;
  }
  std::unordered_set<std::string> seen;
  for (const char* sql : {"SELECT key, value FROM kv ORDER BY rowid",
                          "SELECT key, value FROM kv ORDER BY rowid DESC"}) {
    sqlite3_stmt* scan = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &scan, nullptr) != SQLITE_OK) break;
    size_t read = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      ++read;
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(scan, 0));
      if (!key) continue;
      SalvagedRow row;
      row.key.assign(key, static_cast<size_t>(sqlite3_column_bytes(scan, 0)));
      if (!seen.insert(row.key).second) continue;
      row.type = sqlite3_column_type(scan, 1);
      if (row.type == SQLITE_INTEGER) {
        row.integer = sqlite3_column_int64(scan, 1);
      } else if (row.type == SQLITE_FLOAT) {
        row.real = sqlite3_column_double(scan, 1);
      } else if (row.type == SQLITE_TEXT || row.type == SQLITE_BLOB) {
        const void* data = row.type == SQLITE_TEXT
                               ? static_cast<const void*>(sqlite3_column_text(scan, 1))
                               : sqlite3_column_blob(scan, 1);
        const int size = sqlite3_column_bytes(scan, 1);
        if (data) row.bytes.assign(static_cast<const char*>(data), static_cast<size_t>(size));
      }
      rows.push_back(std::move(row));
    }
    const int rc = sqlite3_finalize(scan);
    // The forward scan reached the end: nothing is left for the backward one.
    if (rc == SQLITE_OK && read > 0) break;
  }
  sqlite3_close_v2(db);
  return rows;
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
  bool checkIntegrity(std::string& why);
  void closeStore();
  // Sets the unreadable store aside, opens a fresh one holding what could
  // still be read from it, and says so. False when no store can be opened.
  bool recover(const std::string& why);
  // The store's new name, or "" when it could not be moved (then removed).
  std::string moveAside(const std::string& why);
  void restore(const std::vector<SalvagedRow>& rows);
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
  return recover(why);
}

bool Settings::Impl::recover(const std::string& why) {
  // The damaged store is kept as it is: closing must not fold its log in.
  if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  closeStore();
  const std::string path = storePath();
  const std::string aside = moveAside(why);
  const std::vector<SalvagedRow> rows =
      aside.empty() ? std::vector<SalvagedRow>{} : salvageRows(aside);
  // The log's index is rebuilt from the log whenever needed, and an empty
  // log holds nothing: only the store and a log with frames are kept.
  std::error_code ec;
  if (!aside.empty()) {
    std::filesystem::remove(aside + "-shm", ec);
    if (std::filesystem::file_size(aside + "-wal", ec) == 0 && !ec) {
      std::filesystem::remove(aside + "-wal", ec);
    }
  }
  std::string freshWhy;
  if (!openStore(freshWhy)) {
    closeStore();
    logMessage(LogPriority::ERROR, kLogTag,
               "store " + path + " cannot be read (" + why +
                   ") and a fresh one cannot be opened: " + freshWhy + "; settings are not kept");
    unusable = true;
    return false;
  }
  restore(rows);
  const std::string kept = rows.empty() ? "an empty one"
                                        : "a fresh one holding the " + std::to_string(rows.size()) +
                                              " keys that could still be read";
  if (aside.empty()) {
    logMessage(LogPriority::ERROR, kLogTag,
               "store " + path + " cannot be read (" + why +
                   ") nor moved aside, so it was removed and replaced by " + kept);
  } else {
    logMessage(LogPriority::WARN, kLogTag,
               "store " + path + " cannot be read (" + why + "); moved aside to " + aside +
                   " and replaced by " + kept);
  }
  return true;
}

// The salvaged rows go into the fresh store in one transaction.
void Settings::Impl::restore(const std::vector<SalvagedRow>& rows) {
  if (rows.empty()) return;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const SalvagedRow& row : rows) {
    sqlite3_reset(upsert);
    sqlite3_bind_text(upsert, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
    const int size = static_cast<int>(row.bytes.size());
    switch (row.type) {
      case SQLITE_INTEGER:
        sqlite3_bind_int64(upsert, 2, row.integer);
        break;
      case SQLITE_FLOAT:
        sqlite3_bind_double(upsert, 2, row.real);
        break;
      case SQLITE_TEXT:
        sqlite3_bind_text(upsert, 2, row.bytes.data(), size, SQLITE_STATIC);
        break;
      case SQLITE_BLOB:
        sqlite3_bind_blob(upsert, 2, row.bytes.data(), size, SQLITE_STATIC);
        break;
      default:
        sqlite3_bind_null(upsert, 2);
        break;
    }
    sqlite3_step(upsert);
  }
  sqlite3_reset(upsert);
  sqlite3_clear_bindings(upsert);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    logMessage(
        LogPriority::ERROR, kLogTag,
        std::string("keeping the keys read from the damaged store failed: ") + sqlite3_errmsg(db));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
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
  if (!checkIntegrity(why)) return false;
  // A store that reads but cannot be written (a damaged header can say so)
  // would lose every set: a write, rolled back, tells. A busy store (another
  // process writing) is fine.
  const char* probe =
      "SAVEPOINT probe;"
      "INSERT OR REPLACE INTO kv(key, value) VALUES('', 0);"
      "ROLLBACK TO probe; RELEASE probe;";
  if (sqlite3_exec(db, probe, nullptr, nullptr, nullptr) != SQLITE_OK) {
    const int rc = sqlite3_extended_errcode(db);
    const std::string error = sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_READONLY) {
      why = "it cannot be written: " + error;
      return false;
    }
  }
  if (sqlite3_prepare_v3(db, "SELECT value FROM kv WHERE key=?1", -1, SQLITE_PREPARE_PERSISTENT,
                         &select, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1,
                         SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    return false;
  }
  return true;
}

// A store whose header is fine can still have damaged pages, or an index
// that no longer matches its table (so keys would be missed); the full
// integrity check reads everything once at open, which costs little for a
// few keys. An index fault loses nothing: the rows are read back from the
// table when the store is replaced.
bool Settings::Impl::checkIntegrity(std::string& why) {
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr) != SQLITE_OK) {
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
    why = "integrity check: " + result;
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
std::string Settings::Impl::moveAside(const std::string& why) {
  const std::string path = storePath();
  std::string aside = path + ".broken-" + timestamp();
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = path + ".broken-" + timestamp() + "-" + std::to_string(n);
  }
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    logMessage(
        LogPriority::ERROR, kLogTag,
        "moving " + path + " aside failed (" + ec.message() + "); it cannot be read: " + why);
    std::filesystem::remove(path, ec);
    aside.clear();
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    if (aside.empty() || (std::filesystem::rename(path + suffix, aside + suffix, ec), ec)) {
      std::filesystem::remove(path + suffix, ec);
    }
  }
  return aside;
}

// Damage can also show only when a page is read (a store that passed its
// check at open): the store is then recovered as at open and the read or
// write tried once more.
bool Settings::Impl::findRow(const std::string& key) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!ensureOpen()) return false;
    sqlite3_reset(select);
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(select);
    if (rc == SQLITE_ROW) return true;  // the caller reads the column, then resets
    const std::string why = sqlite3_errmsg(db);
    sqlite3_reset(select);
    if (rc == SQLITE_DONE) return false;
    if (attempt == 0 && isDamage(rc)) {
      if (!recover("reading " + key + ": " + why)) return false;
      continue;
    }
    logMessage(LogPriority::ERROR, kLogTag, "reading " + key + ": " + why);
    return false;
  }
  return false;
}

void Settings::Impl::write(const std::string& key, const auto& bind) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!ensureOpen()) return;
    sqlite3_reset(upsert);
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    bind(upsert);
    const int rc = sqlite3_step(upsert);
    const std::string why = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db);
    // Drops the bound key so the statement holds no pointer into it.
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    if (rc == SQLITE_DONE) return;
    if (attempt == 0 && isDamage(rc)) {
      if (!recover("writing " + key + ": " + why)) return;
      continue;
    }
    logMessage(LogPriority::ERROR, kLogTag, "writing " + key + ": " + why);
    return;
  }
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
