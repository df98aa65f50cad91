#pragma once

#include <memory>

#include "engine/services/settings_store.h"

namespace engine {

// The settings' store in a web browser: the values WebStore read from
// IndexedDB before the game started, and every write sent through to it at
// once. Each value keeps its kind (whole number, real or text) in its
// stored text. The browser's writes finish after the call returns; a
// refused one is told to the player once by WebStore, so a write here never
// reports a fault.
class IndexedDbStore final : public SettingsStore {
 public:
  static std::unique_ptr<SettingsStore> open();

  StoreResult read(std::string_view key, StoredValue& value) override;
  StoreResult write(std::span<const SettingWrite> writes) override;
  StoreResult flush() override { return {}; }
  bool writable() const override { return true; }
  void setBusyWait(int) override {}
};

}  // namespace engine
