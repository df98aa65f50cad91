/*
 * Converts a Value's stored variant to whichever type the caller asks for. The scalar getters
 * switch on the held type and fall back to false, zero or an empty string when it has no such
 * reading. The container getters come in pairs: the const ones only look, the others may replace
 * what is stored.
 */
#include "engine/core/value.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace engine {

namespace {

// A number outside int's range reads as the nearest int, and NaN as 0: the
// plain conversion would be undefined for them (a damaged file can hold
// any).
int saturatingInt(double v) {
  if (std::isnan(v)) return 0;
  // Both limits are tested before the cast, so 3e9 gives 2147483647, while -7.9 is cut towards
  // zero to -7.
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(v);
}

}  // namespace

bool Value::asBool() const {
  switch (getType()) {
    case Type::BOOLEAN:
      return std::get<bool>(data_);
    case Type::INTEGER:
      return std::get<int>(data_) != 0;
    case Type::FLOAT:
      return std::get<float>(data_) != 0.0f;
    case Type::DOUBLE:
      return std::get<double>(data_) != 0.0;
    case Type::STRING: {
      const std::string& s = std::get<std::string>(data_);
      // Only these exact spellings are false; "False" and "0.0" read as true.
      return !(s.empty() || s == "0" || s == "false");
    }
    default:
      return false;
  }
}

int Value::asInt() const {
  switch (getType()) {
    case Type::BOOLEAN:
      return std::get<bool>(data_) ? 1 : 0;
    case Type::INTEGER:
      return std::get<int>(data_);
    case Type::FLOAT:
      return saturatingInt(std::get<float>(data_));
    case Type::DOUBLE:
      return saturatingInt(std::get<double>(data_));
    case Type::STRING:
      // Parsing is in base 10 and stops at the first character that does not fit: "12.7" gives 12,
      // "1e3" gives 1 and "abc" gives 0. Huge numbers are clamped by strtoll, then again to int's
      // range.
      return saturatingInt(
          static_cast<double>(std::strtoll(std::get<std::string>(data_).c_str(), nullptr, 10)));
    default:
      return 0;
  }
}

double Value::asDouble() const {
  switch (getType()) {
    case Type::BOOLEAN:
      return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::INTEGER:
      return std::get<int>(data_);
    case Type::FLOAT:
      return std::get<float>(data_);
    case Type::DOUBLE:
      return std::get<double>(data_);
    case Type::STRING:
      // Unlike asInt, this understands fractions and exponents, so "1e3" gives 1000; text without
      // a number gives 0.
      return std::strtod(std::get<std::string>(data_).c_str(), nullptr);
    default:
      return 0.0;
  }
}

// Beyond float's range a number reads as an infinity of its sign (the
// plain conversion is undefined there).
float Value::asFloat() const {
  const double v = asDouble();
  // NaN fails this comparison and passes through the cast below as NaN.
  if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
    const float infinity = std::numeric_limits<float>::infinity();
    return v > 0 ? infinity : -infinity;
  }
  return static_cast<float>(v);
}

std::string Value::asString() const {
  switch (getType()) {
    case Type::BOOLEAN:
      return std::get<bool>(data_) ? "true" : "false";
    case Type::INTEGER:
      return std::to_string(std::get<int>(data_));
    case Type::FLOAT:
    case Type::DOUBLE: {
      std::ostringstream out;
      // The stream's default precision is six significant digits, so 1234567.0 becomes
      // "1.23457e+06" and does not read back exactly.
      out << asDouble();
      return out.str();
    }
    case Type::STRING:
      return std::get<std::string>(data_);
    default:
      return "";
  }
}

namespace {
// Shared empties give the const getters something to refer to when another type is held.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
}  // namespace

const ValueVector& Value::asValueVector() const {
  if (auto* v = std::get_if<ValueVector>(&data_)) return *v;
  return kEmptyVector;
}
const ValueMap& Value::asValueMap() const {
  if (auto* m = std::get_if<ValueMap>(&data_)) return *m;
  return kEmptyMap;
}
ValueVector& Value::asValueVector() {
  // Asking a non-const Value for a vector discards any other content, and overload choice picks
  // this version even when the caller only means to read. Use a const reference to look without
  // changing it.
  if (!std::holds_alternative<ValueVector>(data_)) data_ = ValueVector{};
  return std::get<ValueVector>(data_);
}
ValueMap& Value::asValueMap() {
  // The same replacement applies here: a Value holding a vector loses it and becomes an empty map.
  if (!std::holds_alternative<ValueMap>(data_)) data_ = ValueMap{};
  return std::get<ValueMap>(data_);
}

}  // namespace engine
