// Settings in the browser: the same interface as the desktop's SQLite store,
// kept in WebStore (memory, written through to IndexedDB). There is no data
// directory on the web; the one given is remembered and otherwise unused.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/backend/web/web_store.h"
#include "engine/services/settings.h"

namespace engine {

namespace {
constexpr const char* kStoreName = "indexeddb:tellarune/settings";
}  // namespace

struct Settings::Impl {
  std::string directory;
};

Settings* Settings::getInstance() {
  static Settings instance;
  return &instance;
}

Settings::Settings() : impl_(new Impl()) {}

Settings::~Settings() {
  delete impl_;
}

void Settings::setDataDirectory(const std::string& directory) {
  impl_->directory = directory;
}

const std::string& Settings::getDataDirectory() const {
  return impl_->directory;
}

std::string Settings::getStorePath() const {
  return kStoreName;
}

float Settings::getFloatForKey(const std::string& key, float defaultValue) {
  const std::string* text = WebStore::getInstance()->find(key);
  return text ? std::strtof(text->c_str(), nullptr) : defaultValue;
}

int Settings::getIntegerForKey(const std::string& key, int defaultValue) {
  const std::string* text = WebStore::getInstance()->find(key);
  if (!text) return defaultValue;
  // As SQLite reads a real as an integer: towards zero, clamped to the range.
  const double value = std::strtod(text->c_str(), nullptr);
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(value);
}

std::string Settings::getStringForKey(const std::string& key, const std::string& defaultValue) {
  const std::string* text = WebStore::getInstance()->find(key);
  return text ? *text : defaultValue;
}

void Settings::setFloatForKey(const std::string& key, float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  WebStore::getInstance()->set(key, text);
}

void Settings::setIntegerForKey(const std::string& key, int value) {
  WebStore::getInstance()->set(key, std::to_string(value));
}

void Settings::setStringForKey(const std::string& key, const std::string& value) {
  WebStore::getInstance()->set(key, value);
}

// Every set is already on its way to the browser's store.
void Settings::flush() {}

void Settings::close() {}

}  // namespace engine
