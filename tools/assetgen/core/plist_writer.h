// A tiny property-list tree and its XML serialisation (Apple's plist 1.0).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

class PlistValue {
 public:
  enum class Kind { Dict, Array, String, Integer, Real, Bool };

  static PlistValue dict() { return PlistValue(Kind::Dict); }
  static PlistValue array() { return PlistValue(Kind::Array); }
  static PlistValue string(std::string s);
  static PlistValue integer(int64_t v);
  static PlistValue real(double v);
  static PlistValue boolean(bool v);

  Kind kind() const { return kind_; }
  // Dictionaries keep their keys in insertion order.
  PlistValue& set(const std::string& key, PlistValue value);
  PlistValue& push(PlistValue value);

  // The whole document, with the XML declaration and DOCTYPE.
  std::string document() const;

 private:
  explicit PlistValue(Kind k) : kind_(k) {}
  void write(std::string& out, int depth) const;

  Kind kind_;
  std::string text_;
  int64_t integer_ = 0;
  double real_ = 0;
  bool bool_ = false;
  std::vector<std::pair<std::string, PlistValue>> entries_;  // dict
  std::vector<PlistValue> items_;                            // array
};

// Shortest text that reads back as the same double, always with a '.'.
std::string formatReal(double v);
// Escapes &, <, > and quotes for XML text.
std::string xmlEscape(const std::string& s);

}  // namespace assetgen
