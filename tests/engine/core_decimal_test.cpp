// Decimal numbers read as std::from_chars reads them, on a standard library
// that lacks its floating-point form.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/decimal.h"

namespace engine {
namespace {

// Runs a table of texts through Decimal::parse, which returns how many characters it used and
// writes the number to its second argument, then tries infinity and the float form.
TEST(DecimalTest, ReadsTheFromCharsFormAndStopsWhereItEnds) {
  struct Case {
    const char* text;
    size_t used;  // 0: refused
    double value;
  };
  // An exponent without digits is left unread: "1e+" counts 1 and gives 1.0, while "2E-1" counts
  // all 4.
  const Case cases[] = {
      {"12.5", 4, 12.5}, {"-.5}", 3, -0.5}, {"3e2,", 3, 300.0}, {"1e", 1, 1.0},
      {"1e+", 1, 1.0},   {"2E-1", 4, 0.2},  {"0x10", 1, 0.0},   {"7.", 2, 7.0},
      {"+1", 0, 0.0},    {" 1", 0, 0.0},    {".", 0, 0.0},      {"-", 0, 0.0},
      {"", 0, 0.0},      {"e5", 0, 0.0},    {"1e400", 0, 0.0},  {"1.2.3", 3, 1.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = -99;
    EXPECT_EQ(Decimal::parse(c.text, value), c.used);
    // For a refused text only the count is checked, not what value holds.
    if (c.used > 0) {
      EXPECT_DOUBLE_EQ(value, c.value);
    }
  }
  double inf = 0;
  EXPECT_EQ(Decimal::parse("-inf", inf), 4u);
  EXPECT_TRUE(std::isinf(inf) && inf < 0);
  float f = 0;
  EXPECT_EQ(Decimal::parse("1e39", f), 0u) << "beyond a float";
  EXPECT_EQ(Decimal::parse("0.25", f), 4u);
  EXPECT_FLOAT_EQ(f, 0.25f);
}

}  // namespace
}  // namespace engine
