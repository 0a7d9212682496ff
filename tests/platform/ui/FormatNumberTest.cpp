// HUD number patterns: whole numbers rounded half away from zero with a minimum of digits, and the
// rest of the usual pattern characters.
#include <gtest/gtest.h>

#include "platform/ui/FormatNumber.h"

namespace cb {
namespace {

TEST(FormatNumber, PatternsGiveTheDigitsAPlayerExpects) {
  struct Case {
    double value;
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {123.6, "00", "124"},   // rounded, more digits than the pattern asks are kept
      {7, "00", "07"},        // padded to two digits
      {0, "00", "00"},
      {99.5, "00", "100"},    // rounding carries into a new digit
      {2.5, "0", "3"},        // half away from zero, not to even
      {-2.5, "0", "-3"},
      {3.5, "0", "4"},
      {-0.4, "0", "0"},       // rounds to zero: no minus sign
      {-7, "00", "-07"},
      {1, "0", "1"},
      {1234567, "#,##0", "1,234,567"},
      {3.14159, "0.00", "3.14"},
      {2.5, "0.#", "2.5"},
      {2, "0.#", "2"},
      {0.25, "0.0", "0.3"},   // 0.25 is exact in binary: half away from zero
      {3, "x0", "x3"},        // literal text around the digits
      {42, "0%", "42%"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected) << c.value << " with " << c.pattern;
}

TEST(FormatNumber, NonFiniteValuesAreNamedNotPrintedAsDigits) {
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), "00"), "NaN");
  EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), "0"), "-Infinity");
  EXPECT_EQ(FormatNumber(1e20, "0"), "100000000000000000000");
}

}  // namespace
}  // namespace cb
