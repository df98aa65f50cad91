#include "engine/services/sqlite_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <unordered_set>

#include "engine/runtime/log.h"

namespace engine {

// A key and its value as the damaged store held it, with its SQLite type.
struct SalvagedRow {
  std::string key;
  int type = SQLITE_NULL;
  sqlite3_int64 integer = 0;
  double real = 0;
  std::string bytes;  // text or blob
};

namespace {

namespace fs = std::filesystem;

constexpr const char* kLogTag = "Settings";

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// SQLite's verdict on a store it can no longer read: only these prove
// damage. A busy lock, a full disk or an I/O error pass, and the store is
// kept as it is.
bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// While a store is opened, our own fixed statements fail with SQLITE_ERROR
// only when the file's contents do not fit them (a `kv` that is an index, a
// table without its columns, a schema format no SQLite reads): damage too.
bool isDamageAtOpen(int rc) {
  return isDamage(rc) || (rc & 0xff) == SQLITE_ERROR || (rc & 0xff) == SQLITE_FORMAT;
}

StoreFault faultOf(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return StoreFault::BUSY;
    case SQLITE_FULL:
      return StoreFault::FULL;
    case SQLITE_READONLY:
      return StoreFault::READ_ONLY;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return StoreFault::UNUSABLE;
    default:
      return StoreFault::FAILED;
  }
}

StoreFault faultOfErrno(int error) {
  return error == ENOSPC || error == EDQUOT ? StoreFault::FULL : StoreFault::UNUSABLE;
}

// The file format's write version (byte 18 of the header) is 1 or 2 in
// every store SQLite writes; a larger one makes any SQLite refuse writing.
bool headerForbidsWriting(StoreFiles& files, const std::string& path) {
  const std::string header = files.readStart(path, 20);
  return header.size() > 18 && static_cast<unsigned char>(header[18]) > 2;
}

// Reads what can still be read from a damaged store: the rows in rowid
// order up to the first fault, then from the other end back to it, so one
// damaged spot costs only the rows in it. Opens the file read-only.
std::vector<SalvagedRow> salvageRows(const std::string& path, const char* vfs) {
  std::vector<SalvagedRow> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, vfs) != SQLITE_OK) {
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

void bindValue(sqlite3_stmt* statement,
               const std::variant<int64_t, double, std::string_view>& value) {
  if (const auto* integer = std::get_if<int64_t>(&value)) {
    sqlite3_bind_int64(statement, 2, *integer);
  } else if (const auto* real = std::get_if<double>(&value)) {
    sqlite3_bind_double(statement, 2, *real);
  } else {
    const std::string_view text = std::get<std::string_view>(value);
    sqlite3_bind_text(statement, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
}

}  // namespace

SqliteStore::SqliteStore(std::string path, int busyWait, StoreFiles& files)
    : path_(std::move(path)), busyWait_(busyWait), files_(files) {}

SqliteStore::~SqliteStore() {
  closeFile();
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, int busyWait,
                                               StoreFiles& files, StoreResult& result) {
  result = {};
  const std::string directory = fs::path(path).parent_path().string();
  const std::error_code ec = files.createDirectories(directory);
  if (ec) {
    result = {faultOfErrno(ec.value()),
              "cannot create the data directory " + directory + ": " + ec.message()};
    return nullptr;
  }
  std::unique_ptr<SqliteStore> store(new SqliteStore(path, busyWait, files));
  if (!store->setAsideWhatIsNotAFile(result)) return nullptr;
  std::string why;
  const int rc = store->openFile(why);
  if (rc == SQLITE_OK) {
    store->checkpointAtLaunch();
    return store;
  }
  if (isDamageAtOpen(rc)) {
    if (!store->recover(why, result)) return nullptr;
    return store;
  }
  store->closeFile();
  result = {faultOf(rc), why};
  return nullptr;
}

int SqliteStore::openFile(std::string& why) {
  writable_ = true;
  const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 files_.sqliteVfs());
  if (rc != SQLITE_OK) {
    why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    return db_ ? sqlite3_extended_errcode(db_) : rc;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyWait_);
  for (int (SqliteStore::*stage)(std::string&) :
       {&SqliteStore::setUp, &SqliteStore::checkIntegrity, &SqliteStore::probeWriting,
        &SqliteStore::prepareStatements}) {
    const int stageRc = (this->*stage)(why);
    if (stageRc != SQLITE_OK) return stageRc;
  }
  return SQLITE_OK;
}

// Each set is its own transaction, committed to the write-ahead log at
// once: with synchronous=NORMAL that costs no fsync, yet a killed process
// loses nothing. The log is folded into the store only at launch and at
// flush(), never in the middle of play.
int SqliteStore::setUp(std::string& why) {
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "PRAGMA wal_autocheckpoint=0;"
      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value);";
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, setup, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) why = message ? message : sqlite3_errmsg(db_);
  sqlite3_free(message);
  return rc == SQLITE_OK ? SQLITE_OK : sqlite3_extended_errcode(db_);
}

// A store whose header is fine can still have damaged pages, or an index
// that no longer matches its table (so keys would be missed); the full
// integrity check reads everything once at open, which costs little for a
// few keys. An index fault loses nothing: the rows are read back from the
// table when the store is replaced.
int SqliteStore::checkIntegrity(std::string& why) {
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &check, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db_);
    return sqlite3_extended_errcode(db_);
  }
  const int rc = sqlite3_step(check);
  const auto* text = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
  const std::string result = text ? reinterpret_cast<const char*>(text) : "";
  const int error = rc == SQLITE_ROW ? SQLITE_OK : sqlite3_extended_errcode(db_);
  if (rc != SQLITE_ROW) why = sqlite3_errmsg(db_);
  sqlite3_finalize(check);
  if (error != SQLITE_OK) return error;
  if (result != "ok") {
    why = "integrity check: " + result;
    return SQLITE_CORRUPT;
  }
  return SQLITE_OK;
}

// A store that reads but cannot be written would lose every set: a write,
// rolled back, tells. A read-only file or folder is the player's choice and
// is kept (read, and written in memory only); a file whose own header
// forbids writing is damage. A busy or full store reads, and its writes wait
// for their turn.
int SqliteStore::probeWriting(std::string& why) {
  const char* probe =
      "SAVEPOINT probe;"
      "INSERT OR REPLACE INTO kv(key, value) VALUES('', 0);"
      "ROLLBACK TO probe; RELEASE probe;";
  if (sqlite3_exec(db_, probe, nullptr, nullptr, nullptr) == SQLITE_OK) return SQLITE_OK;
  const int rc = sqlite3_extended_errcode(db_);
  const std::string error = sqlite3_errmsg(db_);
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  const int primary = rc & 0xff;
  if (primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN) return SQLITE_OK;
  if (headerForbidsWriting(files_, path_)) {
    why = "it cannot be written: " + error;
    return SQLITE_CORRUPT;
  }
  writable_ = false;
  return SQLITE_OK;
}

int SqliteStore::prepareStatements(std::string& why) {
  // The raise keeps a stored value that is already at least as large, in
  // the same statement, so two copies of the game writing their own best
  // scores at once leave the higher one. The stored value is compared as
  // the number it reads as; nothing stored counts as lower than anything.
  const char* raise =
      "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET "
      "value=excluded.value WHERE kv.value IS NULL OR CAST(kv.value AS REAL) < excluded.value";
  const char* statements[] = {
      "SELECT value FROM kv WHERE key=?1",
      "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)",
      raise,
  };
  sqlite3_stmt** targets[] = {&select_, &upsert_, &raise_};
  for (size_t i = 0; i < 3; ++i) {
    if (sqlite3_prepare_v3(db_, statements[i], -1, SQLITE_PREPARE_PERSISTENT, targets[i],
                           nullptr) != SQLITE_OK) {
      why = sqlite3_errmsg(db_);
      return sqlite3_extended_errcode(db_);
    }
  }
  return SQLITE_OK;
}

// Sessions that are killed never reach a flush; folding their log in at the
// next launch keeps it from growing. Another copy of the game using the
// store is not waited for: its own exit checkpoints.
void SqliteStore::checkpointAtLaunch() {
  if (!writable_) return;
  sqlite3_busy_timeout(db_, 0);
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_timeout(db_, busyWait_);
}

void SqliteStore::closeFile() {
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  sqlite3_finalize(raise_);
  select_ = upsert_ = raise_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqliteStore::setBusyWait(int milliseconds) {
  busyWait_ = milliseconds;
  if (db_) sqlite3_busy_timeout(db_, milliseconds);
}

// Opening a named pipe waits for a writer that never comes, and a
// directory or a device is no store. Such a thing is the player's, so it is
// renamed (never opened, never removed) and a fresh store takes its place;
// a log or index file beside it goes with it, since it belongs to it.
bool SqliteStore::setAsideWhatIsNotAFile(StoreResult& result) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string path = path_ + suffix;
    const std::string what = files_.whatIsNotAFile(path);
    if (what.empty()) continue;
    // rename() replaces what is in its way: the new name is one not taken.
    std::string aside = path_ + ".not-a-file-" + timestamp();
    auto taken = [this](const std::string& name) {
      for (const char* end : {"", "-wal", "-shm"}) {
        if (files_.exists(name + end)) return true;
      }
      return false;
    };
    for (int n = 2; taken(aside); ++n) {
      aside = path_ + ".not-a-file-" + timestamp() + "-" + std::to_string(n);
    }
    const bool whole = suffix[0] == '\0';
    for (const char* moved : {"", "-wal", "-shm"}) {
      if (!whole && std::string(moved) != suffix) continue;
      if (!files_.exists(path_ + moved)) continue;
      const std::error_code ec = files_.rename(path_ + moved, aside + moved);
      if (ec) {
        result = {
            StoreFault::UNUSABLE,
            path + " is " + what + ", not a store, and cannot be renamed aside: " + ec.message()};
        return false;
      }
    }
    logMessage(
        LogPriority::WARN, kLogTag,
        path + " is " + what + ", not a store file: it was left as it is, renamed to " + aside +
            suffix +
            (whole ? ", and a fresh store takes its place" : ", and the store opens without it"));
  }
  return true;
}

bool SqliteStore::recover(const std::string& why, StoreResult& result) {
  // The damaged store is kept as it is: closing must not fold its log in.
  if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  closeFile();
  const std::string aside = moveAside(why);
  const std::vector<SalvagedRow> rows =
      aside.empty() ? std::vector<SalvagedRow>{} : salvageRows(aside, files_.sqliteVfs());
  // The log's index is rebuilt from the log whenever needed, and an empty
  // log holds nothing: only the store and a log with frames are kept.
  if (!aside.empty()) {
    files_.remove(aside + "-shm");
    if (files_.isEmptyFile(aside + "-wal")) files_.remove(aside + "-wal");
  }
  std::string freshWhy;
  const int rc = openFile(freshWhy);
  if (rc != SQLITE_OK) {
    closeFile();
    result = {StoreFault::UNUSABLE,
              "it cannot be read (" + why + ") and a fresh one cannot be opened: " + freshWhy};
    return false;
  }
  restore(rows);
  const std::string kept = rows.empty() ? "an empty one"
                                        : "a fresh one holding the " + std::to_string(rows.size()) +
                                              " keys that could still be read";
  if (aside.empty()) {
    logMessage(LogPriority::ERROR, kLogTag,
               "store " + path_ + " cannot be read (" + why +
                   ") nor moved aside, so it was removed and replaced by " + kept);
  } else {
    logMessage(LogPriority::WARN, kLogTag,
               "store " + path_ + " cannot be read (" + why + "); moved aside to " + aside +
                   " and replaced by " + kept);
  }
  return true;
}

// The salvaged rows go into the fresh store in one transaction.
void SqliteStore::restore(const std::vector<SalvagedRow>& rows) {
  if (rows.empty()) return;
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  for (const SalvagedRow& row : rows) {
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
    const int size = static_cast<int>(row.bytes.size());
    switch (row.type) {
      case SQLITE_INTEGER:
        sqlite3_bind_int64(upsert_, 2, row.integer);
        break;
      case SQLITE_FLOAT:
        sqlite3_bind_double(upsert_, 2, row.real);
        break;
      case SQLITE_TEXT:
        sqlite3_bind_text(upsert_, 2, row.bytes.data(), size, SQLITE_STATIC);
        break;
      case SQLITE_BLOB:
        sqlite3_bind_blob(upsert_, 2, row.bytes.data(), size, SQLITE_STATIC);
        break;
      default:
        sqlite3_bind_null(upsert_, 2);
        break;
    }
    sqlite3_step(upsert_);
  }
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    logMessage(
        LogPriority::ERROR, kLogTag,
        std::string("keeping the keys read from the damaged store failed: ") + sqlite3_errmsg(db_));
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

// Keeps the unreadable store (and its log, which belongs to it) for
// inspection under a name of its own, so a fresh one can take its place.
std::string SqliteStore::moveAside(const std::string& why) {
  std::string aside = path_ + ".broken-" + timestamp();
  for (int n = 2; files_.exists(aside); ++n) {
    aside = path_ + ".broken-" + timestamp() + "-" + std::to_string(n);
  }
  if (const std::error_code ec = files_.rename(path_, aside)) {
    logMessage(
        LogPriority::ERROR, kLogTag,
        "moving " + path_ + " aside failed (" + ec.message() + "); it cannot be read: " + why);
    files_.remove(path_);
    aside.clear();
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    if (aside.empty() || files_.rename(path_ + suffix, aside + suffix))
      files_.remove(path_ + suffix);
  }
  return aside;
}

// Damage can also show only when a page is read (a store that passed its
// check at open): the store is then recovered as at open and the read or
// write tried once more.
StoreResult SqliteStore::read(std::string_view key, StoredValue& value) {
  value = std::monostate{};
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!db_) return {StoreFault::UNUSABLE, "the store is closed"};
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
      switch (sqlite3_column_type(select_, 0)) {
        case SQLITE_INTEGER:
          value = static_cast<int64_t>(sqlite3_column_int64(select_, 0));
          break;
        case SQLITE_FLOAT:
          value = sqlite3_column_double(select_, 0);
          break;
        case SQLITE_NULL:
          break;
        default: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
          value = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(select_, 0)))
                       : std::string();
        }
      }
      sqlite3_reset(select_);
      return {};
    }
    const int error = sqlite3_extended_errcode(db_);
    const std::string why = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_reset(select_);
    if (rc == SQLITE_DONE) return {};
    StoreResult result{faultOf(error), "reading " + std::string(key) + ": " + why};
    if (attempt == 0 && isDamage(error)) {
      if (!recover(result.why, result)) return result;
      continue;
    }
    return result;
  }
  return {};
}

int SqliteStore::step(const SettingWrite& write) {
  sqlite3_stmt* statement = write.raise ? raise_ : upsert_;
  sqlite3_reset(statement);
  sqlite3_bind_text(statement, 1, write.key.data(), static_cast<int>(write.key.size()),
                    SQLITE_STATIC);
  bindValue(statement, write.value);
  const int rc = sqlite3_step(statement);
  // Drops the bound key so the statement holds no pointer into it.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_);
}

StoreResult SqliteStore::write(std::span<const SettingWrite> writes) {
  if (writes.empty()) return {};
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!db_) return {StoreFault::UNUSABLE, "the store is closed"};
    if (!writable_) return {StoreFault::READ_ONLY, "the store was opened read-only"};
    const bool batch = writes.size() > 1;
    int rc = batch ? sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_OK;
    if (rc != SQLITE_OK) rc = sqlite3_extended_errcode(db_);
    for (size_t i = 0; rc == SQLITE_OK && i < writes.size(); ++i) rc = step(writes[i]);
    if (batch && rc == SQLITE_OK &&
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      rc = sqlite3_extended_errcode(db_);
    }
    if (rc == SQLITE_OK) return {};
    StoreResult result{faultOf(rc),
                       "writing " + std::string(writes.front().key) + ": " + sqlite3_errmsg(db_)};
    if (batch && !sqlite3_get_autocommit(db_))
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (attempt == 0 && isDamage(rc)) {
      if (!recover(result.why, result)) return result;
      continue;
    }
    return result;
  }
  return {};
}

StoreResult SqliteStore::flush() {
  if (!db_ || !writable_) return {};
  // FULL waits for readers and syncs the store file (synchronous=NORMAL
  // still syncs at checkpoints), so the store alone is then complete.
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr) !=
      SQLITE_OK) {
    return {faultOf(sqlite3_extended_errcode(db_)),
            std::string("checkpoint failed: ") + sqlite3_errmsg(db_)};
  }
  return {};
}

}  // namespace engine
