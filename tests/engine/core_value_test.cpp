// Value conversions, including the numbers a damaged file can hold: NaN,
// infinities and values beyond int or float read as something defined
// (found by fuzzing the plist reader: asInt on NaN was undefined).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/value.h"

namespace engine {
namespace {

TEST(CoreValueTest, ConversionsAreDefinedForEveryNumber) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const double inf = std::numeric_limits<double>::infinity();
  const float finf = std::numeric_limits<float>::infinity();
  const struct {
    const char* what;
    Value value;
    int asInt;
    float asFloat;
    bool asBool;
  } rows[] = {
      {"integer", Value(42), 42, 42.0f, true},
      {"real", Value(-2.75), -2, -2.75f, true},
      {"real beyond int", Value(3e9), kMax, 3e9f, true},
      {"real below int", Value(-3e9), kMin, -3e9f, true},
      {"real beyond float", Value(1e300), kMax, finf, true},
      {"real below float", Value(-1e300), kMin, -finf, true},
      {"infinity", Value(inf), kMax, finf, true},
      {"float infinity", Value(-finf), kMin, -finf, true},
      {"string integer", Value("17"), 17, 17.0f, true},
      {"string beyond int", Value("99999999999999999999"), kMax, 1e20f, true},
      {"string below int", Value("-99999999999"), kMin, -99999999999.0f, true},
      {"string not a number", Value("abc"), 0, 0.0f, true},
      {"string zero", Value("0"), 0, 0.0f, false},
      {"true", Value(true), 1, 1.0f, true},
      {"none", Value(), 0, 0.0f, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.value.asInt(), r.asInt);
    EXPECT_EQ(r.value.asFloat(), r.asFloat);
    EXPECT_EQ(r.value.asBool(), r.asBool);
  }

  // NaN: 0 as an int, NaN as a number, true as a bool (it is not 0).
  const Value nan(std::nan(""));
  EXPECT_EQ(nan.asInt(), 0);
  EXPECT_TRUE(std::isnan(nan.asFloat()));
  EXPECT_EQ(Value("nan").asInt(), 0);
  EXPECT_EQ(Value(std::nanf("")).asInt(), 0);
}

TEST(CoreValueTest, ContainersReadEmptyFromScalars) {
  const Value number(3);
  EXPECT_TRUE(number.asValueMap().empty());
  EXPECT_TRUE(number.asValueVector().empty());
  Value turned(3);
  turned.asValueVector().push_back(Value("x"));
  EXPECT_EQ(turned.getType(), Value::Type::VECTOR);
  EXPECT_EQ(turned.asValueVector().front().asString(), "x");
}

}  // namespace
}  // namespace engine
