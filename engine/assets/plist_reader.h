#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/value.h"

namespace engine {

// Reads an XML property list (root dict or array; dict, array, key, string,
// integer, real, true, false, date and data, the last two as strings) from
// memory. Refuses files over kMaxPlistBytes and nesting deeper than
// kMaxPlistDepth. No entity expansion.
class PlistReader {
 public:
  static constexpr size_t kMaxPlistBytes = 16 * 1024 * 1024;
  static constexpr int kMaxPlistDepth = 64;

  // On success fills `out` and returns true. On failure returns false and
  // sets `error` to a message naming `sourceName` and where it went wrong.
  static bool parse(std::string_view data, const std::string& sourceName, Value& out,
                    std::string& error);
};

}  // namespace engine
