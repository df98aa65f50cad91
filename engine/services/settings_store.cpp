/*
 * Reduces a stored value of whichever type to one double for comparison.
 */
#include "engine/services/settings_store.h"

#include <cstdlib>
#include <string>

namespace engine {

double numericValue(const StoredValue& value) {
  // Beyond 2^53, neighbouring integers can round to the same double.
  if (const auto* integer = std::get_if<int64_t>(&value)) return static_cast<double>(*integer);
  if (const auto* real = std::get_if<double>(&value)) return *real;
  // Text "12abc" gives 12, "abc" gives 0.
  if (const auto* text = std::get_if<std::string>(&value))
    return std::strtod(text->c_str(), nullptr);
  return 0.0;
}

}  // namespace engine
