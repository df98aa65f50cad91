#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

// The settings store in the browser: every setting as text, all of them
// held in memory and written through to IndexedDB at each set (the browser
// side is web_storage.js). Settings reads and writes through it on the web.
//
// The stored values are read once, asynchronously, before the game starts
// (load()). When the browser has no storage to give, or refuses a write,
// the player is told once (the module's onNotice) and the values stay in
// memory for the rest of the visit.
class WebStore {
 public:
  static WebStore* getInstance();

  // Reads every stored setting, then calls `done` with whether the browser's
  // store could be opened. Values set before the load finishes win over the
  // stored ones.
  void load(std::function<void(bool)> done);
  // Off: nothing is read or written in the browser (a replay plays with a
  // store of its own, as on the desktop). Values kept so far are dropped.
  void setPersistent(bool persistent);
  bool isPersistent() const { return persistent_; }

  // Null when the key was never set.
  const std::string* find(const std::string& key) const;
  void set(const std::string& key, const std::string& value);

 private:
  WebStore() = default;
  static void onLoaded(void* self, const char* key, const char* value, int status);

  std::unordered_map<std::string, std::string> values_;
  std::unordered_map<std::string, bool> setBeforeLoad_;
  std::function<void(bool)> done_;
  bool loading_ = false;
  bool persistent_ = true;
};

}  // namespace engine
