#pragma once

#include <string_view>

namespace engine {

// Reads a decimal number at the start of `text` as std::from_chars does
// for floating point (no leading spaces or '+', no hexadecimal, "inf" and
// "nan" allowed), on every standard library: the browser's does not have
// floating-point from_chars. Returns the characters used, 0 when there is
// no number there or it does not fit a double.
class Decimal {
 public:
  static size_t parse(std::string_view text, double& out);
  static size_t parse(std::string_view text, float& out);
};

}  // namespace engine
