#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// A value as a store holds it: nothing (a missing key), a whole number, a
// real number or text. Conversions between them are Settings' business.
using StoredValue = std::variant<std::monostate, int64_t, double, std::string>;

// The number a stored value stands for when values are compared (as SQLite
// casts to REAL): text reads its leading number, nothing reads 0.
double numericValue(const StoredValue& value);

// One write of a batch. `raise` keeps the stored value when it is already
// larger (numerically), so two writers of a best score never lower it.
struct SettingWrite {
  std::string_view key;
  std::variant<int64_t, double, std::string_view> value;
  bool raise = false;
};

// Why a store could not do what it was asked, from the player's side.
enum class StoreFault {
  NONE,
  BUSY,       // another program holds the store's lock beyond the wait
  FULL,       // the disk is full
  READ_ONLY,  // the store (or its folder) cannot be written
  UNUSABLE,   // the store cannot be opened or created at all
  FAILED,     // any other failure (an I/O error, ...)
};

struct StoreResult {
  StoreFault fault = StoreFault::NONE;
  std::string why;  // the store's own words, empty when fault is NONE
  bool ok() const { return fault == StoreFault::NONE; }
};

// Where settings live. Settings keeps what a store could not write in a
// store of this kind in memory and hands it over again at the next write, so
// a form only stores, reads and reports; the desktop form is a SQLite file.
class SettingsStore {
 public:
  SettingsStore() = default;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  virtual ~SettingsStore() = default;

  // `value` is left as monostate when the key is missing.
  virtual StoreResult read(std::string_view key, StoredValue& value) = 0;
  // All of them or none (one transaction).
  virtual StoreResult write(std::span<const SettingWrite> writes) = 0;
  // Makes what was written durable on its own (a checkpoint for SQLite).
  virtual StoreResult flush() = 0;
  // False for a store opened read-only: writing is not even tried.
  virtual bool writable() const = 0;
  // How long a write may wait for another writer, in milliseconds.
  virtual void setBusyWait(int milliseconds) = 0;
};

}  // namespace engine
