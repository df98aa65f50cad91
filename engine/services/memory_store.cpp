/*
 * Keeps settings in an ordered map, each with a flag telling whether it is a plain set or a raise.
 * Writes are merged one by one through apply(), so a key has a single entry however often it is
 * written, and writes() turns the entries back into a batch for another store.
 */
#include "engine/services/memory_store.h"

namespace engine {

namespace {

StoredValue owned(const std::variant<int64_t, double, std::string_view>& value) {
  if (const auto* integer = std::get_if<int64_t>(&value)) return *integer;
  if (const auto* real = std::get_if<double>(&value)) return *real;
  // Copies the characters, since the write only views text that its caller owns.
  return std::string(std::get<std::string_view>(value));
}

}  // namespace

StoreResult MemoryStore::read(std::string_view key, StoredValue& value) {
  const Entry* entry = find(key);
  // An unknown key is no error: the value is reset to a default StoredValue and the result is
  // still success.
  value = entry ? entry->value : StoredValue{};
  return {};
}

StoreResult MemoryStore::write(std::span<const SettingWrite> writes) {
  for (const SettingWrite& write : writes) apply(write);
  return {};
}

// A set replaces whatever was there; a raise changes only a smaller value
// and keeps the kind of the entry it meets (a set stays a set).
void MemoryStore::apply(const SettingWrite& write) {
  StoredValue value = owned(write.value);
  auto it = entries_.find(write.key);
  if (it == entries_.end()) {
    entries_.emplace(std::string(write.key), Entry{std::move(value), write.raise});
    return;
  }
  Entry& entry = it->second;
  if (!write.raise || std::holds_alternative<std::monostate>(entry.value) ||
      numericValue(entry.value) < numericValue(value)) {
    entry.value = std::move(value);
  }
  // A set turns a held raise into a set, so its value wins even over a larger one elsewhere.
  if (!write.raise) entry.raise = false;
}

const MemoryStore::Entry* MemoryStore::find(std::string_view key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<SettingWrite> MemoryStore::writes() const {
  std::vector<SettingWrite> list;
  list.reserve(entries_.size());
  // Bound by reference, because the key and text views in the list must point into the map, not
  // into a loop copy.
  for (const auto& [key, entry] : entries_) {
    SettingWrite write{key, int64_t{0}, entry.raise};
    if (const auto* integer = std::get_if<int64_t>(&entry.value)) {
      write.value = *integer;
    } else if (const auto* real = std::get_if<double>(&entry.value)) {
      write.value = *real;
    } else if (const auto* text = std::get_if<std::string>(&entry.value)) {
      write.value = std::string_view(*text);
    }
    list.push_back(write);
  }
  return list;
}

}  // namespace engine
