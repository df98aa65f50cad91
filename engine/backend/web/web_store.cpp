/*
 * Keeps settings in a map that answers every read, and copies each set to the browser while
 * persistence is on. A load is asynchronous: the browser calls onLoaded for each stored pair, and
 * a call with a null key or value ends it.
 */
#include "engine/backend/web/web_store.h"

extern "C" {
void web_storage_load(void (*callback)(void*, const char*, const char*, int), void* userData);
void web_storage_put(const char* key, const char* value);
}

namespace engine {

WebStore* WebStore::getInstance() {
  static WebStore instance;
  return &instance;
}

void WebStore::load(std::function<void(bool)> done) {
  if (!persistent_) {
    if (done) done(true);
    return;
  }
  done_ = std::move(done);
  loading_ = true;
  web_storage_load(&WebStore::onLoaded, this);
}

void WebStore::onLoaded(void* self, const char* key, const char* value, int status) {
  auto* store = static_cast<WebStore*>(self);
  if (key && value) {
    // A key set while the load was running keeps its newer value.
    if (!store->setBeforeLoad_.contains(key)) store->values_[key] = value;
    return;
  }
  store->loading_ = false;
  store->setBeforeLoad_.clear();
  // The callback is moved out and the member cleared before the call, so it may start another load
  // without overwriting itself.
  std::function<void(bool)> done = std::move(store->done_);
  store->done_ = nullptr;
  if (done) done(status != 0);
}

void WebStore::setPersistent(bool persistent) {
  persistent_ = persistent;
  values_.clear();
}

const std::string* WebStore::find(const std::string& key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void WebStore::set(const std::string& key, const std::string& value) {
  values_[key] = value;
  if (loading_) setBeforeLoad_[key] = true;
  if (persistent_) web_storage_put(key.c_str(), value.c_str());
}

}  // namespace engine
