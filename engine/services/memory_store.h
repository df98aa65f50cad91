#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/services/settings_store.h"

namespace engine {

// Settings held in memory only: the store of a session whose file cannot be
// used, and the writes a file store could not take yet. A raise that is kept
// as such stays a raise, so that when it reaches the file it is still
// compared with what the file holds then.
class MemoryStore final : public SettingsStore {
 public:
  struct Entry {
    StoredValue value;
    bool raise = false;  // "at least value": the file's own value counts when larger
  };

  StoreResult read(std::string_view key, StoredValue& value) override;
  StoreResult write(std::span<const SettingWrite> writes) override;
  StoreResult flush() override { return {}; }
  bool writable() const override { return true; }
  void setBusyWait(int) override {}

  // May be null.
  const Entry* find(std::string_view key) const;
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }
  // Every entry as a write, pointing into this store (valid until it changes).
  std::vector<SettingWrite> writes() const;

 private:
  void apply(const SettingWrite& write);

  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
