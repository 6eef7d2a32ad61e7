/*
 * Checks the text forms values take: floats in shortest digits with Go-style exponents, instants
 * as RFC 3339 in UTC without trailing fraction zeros, local times printing the fraction digits
 * recorded beside them, and the day-count conversion both ways.
 */
#include "model/value_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace varnel::config {
namespace {

TEST(FormatFloat, ShortestDigitsWithGoStyleExponents) {
  // The cases use exponents for magnitudes of 1e6 and above or below 1e-4, written with a sign and
  // at least two digits, while 123456 and 0.0001 stay plain.
  const std::vector<std::pair<double, std::string>> cases = {
      {100000, "100000"},
      {0.0001, "0.0001"},
      {1e6, "1e+06"},
      {1e-5, "1e-05"},
      {1.5e7, "1.5e+07"},
      {3, "3"},
      {-0.0, "-0"},
      {123456.0, "123456"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1e+21"},
      {1e100, "1e+100"},
      {5e-324, "5e-324"},
      {-2.5, "-2.5"},
      {12.345, "12.345"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
      {std::nan(""), "NaN"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(formatFloat(value), text);
}

TEST(FormatInstant, Rfc3339InUtc) {
  EXPECT_EQ(formatInstant({296638320, 0}), "1979-05-27T07:32:00Z");
  EXPECT_EQ(formatInstant({296638320, 500000000}), "1979-05-27T07:32:00.5Z");
  EXPECT_EQ(formatInstant({0, 123}), "1970-01-01T00:00:00.000000123Z");
  EXPECT_EQ(formatInstant({-1, 0}), "1969-12-31T23:59:59Z");
  EXPECT_EQ(formatInstant({daysFromCivil(2000, 2, 29) * 86400, 0}), "2000-02-29T00:00:00Z");
}

TEST(FormatLocal, FractionDigitsAsWritten) {
  // The last field is the number of fraction digits to print. 500000000 with 2 gives .50 and 0
  // with 3 gives .000. With 0, the fraction is printed without trailing zeros, or left off when it
  // is zero.
  EXPECT_EQ(formatLocalTime({7, 32, 0, 500000000, 2}), "07:32:00.50");
  EXPECT_EQ(formatLocalTime({7, 32, 0, 0, 3}), "07:32:00.000");
  EXPECT_EQ(formatLocalTime({7, 32, 0, 0, 0}), "07:32:00");
  EXPECT_EQ(formatLocalTime({7, 32, 0, 120000000, 0}), "07:32:00.12");
  EXPECT_EQ(formatLocalDate({1979, 5, 27}), "1979-05-27");
  EXPECT_EQ(formatLocalDateTime({{1979, 5, 27}, {0, 32, 0, 999999000, 6}}), "1979-05-27T00:32:00.999999");
}

TEST(CivilDays, RoundTrips) {
  // Each day count goes to a date and back unchanged. The cases include 0 and -1 on either side of
  // the epoch.
  for (std::int64_t days : {-719468LL, -1LL, 0LL, 11016LL, 2932896LL}) {
    const LocalDate d = civilFromDays(days);
    EXPECT_EQ(daysFromCivil(d.year, d.month, d.day), days);
  }
}

}  // namespace
}  // namespace varnel::config
