#pragma once

#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

// A dynamically typed value, as read from a property list.
class Value {
 public:
  enum class Type { NONE, BOOLEAN, INTEGER, FLOAT, DOUBLE, STRING, VECTOR, MAP };

  Value() = default;
  explicit Value(bool v) : data_(v) {}
  explicit Value(int v) : data_(v) {}
  explicit Value(float v) : data_(v) {}
  explicit Value(double v) : data_(v) {}
  explicit Value(const char* v) : data_(std::string(v)) {}
  explicit Value(std::string v) : data_(std::move(v)) {}
  explicit Value(ValueVector v) : data_(std::move(v)) {}
  explicit Value(ValueMap v) : data_(std::move(v)) {}

  Type getType() const { return static_cast<Type>(data_.index()); }
  bool isNull() const { return getType() == Type::NONE; }
  bool isNumber() const {
    const Type t = getType();
    return t == Type::INTEGER || t == Type::FLOAT || t == Type::DOUBLE;
  }

  // Conversions follow the classic engine: numbers convert between each other,
  // strings are parsed, anything else reads 0 / false / "".
  bool asBool() const;
  int asInt() const;
  float asFloat() const;
  double asDouble() const;
  std::string asString() const;

  // Typed access. The const forms give an empty container when the value
  // holds something else; the mutable forms turn the value into one.
  const ValueVector& asValueVector() const;
  const ValueMap& asValueMap() const;
  ValueVector& asValueVector();
  ValueMap& asValueMap();

  bool operator==(const Value& o) const = default;

 private:
  std::variant<std::monostate, bool, int, float, double, std::string, ValueVector, ValueMap> data_;
};

}  // namespace engine
