/*
 * Keeps settings as tagged text in the shared WebStore; the object has no state of its own. Writes
 * go through encode and reads through decode, so the two must agree on the tags. A write that may
 * only raise a value first reads back the held one.
 */
#include "engine/backend/web/indexed_db_store.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/backend/web/web_store.h"

namespace engine {

namespace {

// "i:42", "d:0.5" or "s:text".
std::string encode(const std::variant<int64_t, double, std::string_view>& value) {
  if (const auto* i = std::get_if<int64_t>(&value)) return "i:" + std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value)) {
    char text[40];
    // 17 significant digits bring any finite double back exactly: 0.1 is stored as
    // d:0.10000000000000001.
    std::snprintf(text, sizeof text, "d:%.17g", *d);
    return text;
  }
  return "s:" + std::string(std::get<std::string_view>(value));
}

StoredValue decode(const std::string& text) {
  // Only the first tag is cut off, so the text "i:42", stored as "s:i:42", comes back as text and
  // not as a number.
  if (text.size() < 2 || text[1] != ':') return text;  // not ours: plain text
  const std::string body = text.substr(2);
  switch (text[0]) {
    case 'i':
      return static_cast<int64_t>(std::strtoll(body.c_str(), nullptr, 10));
    case 'd':
      return std::strtod(body.c_str(), nullptr);
    default:
      return body;
  }
}

}  // namespace

std::unique_ptr<SettingsStore> IndexedDbStore::open() {
  return std::make_unique<IndexedDbStore>();
}

StoreResult IndexedDbStore::read(std::string_view key, StoredValue& value) {
  const std::string* text = WebStore::getInstance()->find(std::string(key));
  value = text ? decode(*text) : StoredValue();
  return {};
}

StoreResult IndexedDbStore::write(std::span<const SettingWrite> writes) {
  WebStore* store = WebStore::getInstance();
  for (const SettingWrite& w : writes) {
    const std::string key(w.key);
    const std::string text = encode(w.value);
    if (w.raise) {
      // A best score only grows: the held value stays when it is larger.
      StoredValue held;
      read(key, held);
      // A key with no value yet is always written. With 50 held, raising to 50 or 40 writes
      // nothing, while 60 replaces it.
      if (!std::holds_alternative<std::monostate>(held) &&
          numericValue(held) >= numericValue(decode(text))) {
        continue;
      }
    }
    store->set(key, text);
  }
  return {};
}

}  // namespace engine
