/*
 * Reads a number in two steps: numberSpan measures how many characters belong to it, then strtod
 * converts exactly that piece. The float overload goes through the double one and adds its own
 * range check. On failure both return 0 and leave the output untouched.
 */
#include "engine/core/decimal.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace engine {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// How far a number in from_chars' general form can reach: sign, digits,
// point, digits, exponent; or inf/infinity/nan. strtod reads more forms
// (spaces, '+', hexadecimal), so it only ever sees this span.
size_t numberSpan(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  const auto startsWithWord = [&](std::string_view word) {
    if (s.size() - i < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k) {
      const char c = s[i + k];
      // The words are given in lower case; the second test accepts the matching capital.
      if (c != word[k] && c != word[k] - 'a' + 'A') return false;
    }
    return true;
  };
  // The longer word is tried first, or "infinity" would stop after three characters.
  if (startsWithWord("infinity")) return i + 8;
  if (startsWithWord("inf") || startsWithWord("nan")) return i + 3;
  const size_t digitsStart = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  size_t digits = i - digitsStart;
  if (i < s.size() && s[i] == '.') {
    const size_t afterPoint = ++i;
    while (i < s.size() && isDigit(s[i])) ++i;
    digits += i - afterPoint;
  }
  // One digit on either side of the point is enough: ".5" and "5." pass, "-" and "." do not.
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
    const size_t expStart = j;
    while (j < s.size() && isDigit(s[j])) ++j;
    // The exponent counts only if it has digits, so "2e+" has a span of 1.
    if (j > expStart) i = j;
  }
  return i;
}

}  // namespace

size_t Decimal::parse(std::string_view text, double& out) {
  const size_t span = numberSpan(text);
  if (span == 0) return 0;
  // strtod needs a terminating null, which a string_view does not promise.
  const std::string number(text.substr(0, span));
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  if (end != number.c_str() + number.size()) return 0;
  // Only overflow is refused; a result too small for a normal double is kept.
  if (errno == ERANGE && std::isinf(value)) return 0;
  out = value;
  return span;
}

size_t Decimal::parse(std::string_view text, float& out) {
  double value = 0;
  const size_t used = parse(text, value);
  if (used == 0) return 0;
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) return 0;
  out = static_cast<float>(value);
  return used;
}

}  // namespace engine
