#include "core/values/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/values/parse.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;

constexpr double kMsPerDay = 86'400'000.0;

TEST(Format, Conversions) {
  struct Case {
    const char* name;
    std::string expected;
    std::string actual;
  };
  const Case cases[] = {
      {"%8.0d of zero is seven blanks and 0", "       0", format("%8.0d", {std::int64_t{0}})},
      {"%8.0d inserts no zeros", "   12345", format("%8.0d", {std::int64_t{12345}})},
      {"%3s never cuts", "12345", format("%3s", {std::string_view("12345")})},
      {"%9s pads on the left", "    A-123", format("%9s", {std::string_view("A-123")})},
      {"%s unchanged", " a b ", format("%s", {std::string_view(" a b ")})},
      {"%s of an empty text", "[]", format("[%s]", {std::string_view("")})},
      {"%d negative", "-42", format("%d", {std::int64_t{-42}})},
      {"%d of the smallest int64", "-9223372036854775808",
       format("%d", {std::numeric_limits<std::int64_t>::min()})},
      {"%.4d zeros after the sign", "-0005", format("%.4d", {std::int64_t{-5}})},
      {"%6.3d", "   007", format("%6.3d", {std::int64_t{7}})},
      {"%3d sign counts toward the width", "-12", format("%3d", {std::int64_t{-12}})},
      {"%5d wider when needed", "123456", format("%5d", {std::int64_t{123456}})},
      {"merge line", "    7,A123, 2021-03-01",
       format("%5d,%s", {std::int64_t{7}, std::string_view("A123, 2021-03-01")})},
      {"end count label", "[0] End Count : ", format("[%d] End Count : ", {std::int64_t{0}})},
      {"%% in a filter clause", "(Dates LIKE '%2021-03%')",
       format("(Dates LIKE '%%%s%%')", {std::string_view("2021-03")})},
      {"%% alone", "%", format("%%", {})},
      {"no conversion", "plain", format("plain", {})},
      {"extra values are ignored", "1", format("%d", {std::int64_t{1}, std::int64_t{2}})},
      {"%f default two decimals", "1.00", format("%f", {1.0})},
      {"%8.0f half up", "      13", format("%8.0f", {12.5})},
      {"%8.0f half away from zero", "     -13", format("%8.0f", {-12.5})},
      {"%10.8f", "0.50000000", format("%10.8f", {0.5})},
      {"%9.6f", "37.566500", format("%9.6f", {37.5665})},
      {"%9.6f pads", " 1.500000", format("%9.6f", {1.5})},
      {"%10.6f", "126.978000", format("%10.6f", {126.978})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, c.actual);
  }
}

TEST(Format, WidthCountsUtf16Units) {
  // "서울" is two characters in six bytes; U+1F600 is one character of two
  // UTF-16 code units in four bytes.
  EXPECT_EQ("  \xEC\x84\x9C\xEC\x9A\xB8",
            format("%4s", {std::string_view("\xEC\x84\x9C\xEC\x9A\xB8")}));
  EXPECT_EQ(" \xF0\x9F\x98\x80", format("%3s", {std::string_view("\xF0\x9F\x98\x80")}));
  EXPECT_EQ("\xEC\x84\x9C\xEC\x9A\xB8",
            format("%1s", {std::string_view("\xEC\x84\x9C\xEC\x9A\xB8")}));
}

TEST(Format, DayRecordPattern) {
  const char* pattern =
      "%3s,%9s,%11s,%8.0f,%8.0f,%6.0f,%9s,%9s,%9s,%9s,%10.8f,%10.8f,%6.0f,%6.0f,%16s,%8.0d,%8.0d,"
      "%9.6f,%10.6f,%s,%s";
  std::string run = formatTime(0.0625), start = formatTime(0.375);
  std::string chr = formatTime(0), chrStart = formatTime(-1);
  std::string date = formatDate(encodeDate(2021, 3, 1));
  EXPECT_EQ(
      "  1,   1\xEA\xB0\x80"
      "1234, 2021-03-01,   52346,   51000,  9876, 01:30:00, 09:00:00, 00:00:00, "
      "00:00:00,0.06250000,0.00000000,    88,    61,            A123,       1,   40001,"
      "37.566500,126.978000,Seoul,Taxi",
      format(pattern, {std::string_view("1"),
                       std::string_view("1\xEA\xB0\x80"
                                        "1234"),
                       std::string_view(date),
                       52345.5,
                       50999.7,
                       9876.4,
                       std::string_view(run),
                       std::string_view(start),
                       std::string_view(chr),
                       std::string_view(chrStart),
                       0.0625,
                       0.0,
                       88.0,
                       60.5,
                       std::string_view("A123"),
                       std::int64_t{1},
                       std::int64_t{40001},
                       37.5665,
                       126.978,
                       std::string_view("Seoul"),
                       std::string_view("Taxi")}));
}

TEST(Format, Errors) {
  const std::string incompatible = " invalid or incompatible with argument";
  struct Case {
    const char* name;
    const char* pattern;
    FormatArg arg;
    std::string message;
  };
  const Case cases[] = {
      {"real to %d", "%d", 1.0, "Format '%d'" + incompatible},
      {"integer to %f", "%8.0f", std::int64_t{1}, "Format '%8.0f'" + incompatible},
      {"text to %d", "n=%5d", std::string_view("5"), "Format 'n=%5d'" + incompatible},
      {"integer to %s", "%s", std::int64_t{5}, "Format '%s'" + incompatible},
      {"real to %s", "%9s", 5.0, "Format '%9s'" + incompatible},
      {"unknown conversion", "%x", std::int64_t{5}, "Format '%x'" + incompatible},
      {"left alignment is not a conversion", "%-5s", std::string_view("a"),
       "Format '%-5s'" + incompatible},
      {"precision on a text", "%.2s", std::string_view("abc"), "Format '%.2s'" + incompatible},
      {"percent at the end", "50%", std::int64_t{5}, "Format '50%'" + incompatible},
      {"width without type", "%5", std::int64_t{5}, "Format '%5'" + incompatible},
      {"width too large", "%99999999999d", std::int64_t{5},
       "Format '%99999999999d'" + incompatible},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectError([&] { format(c.pattern, {c.arg}); }, c.message);
  }
  expectError([] { format("%s and %s", {std::string_view("a")}); },
              "No argument for format '%s and %s'");
  expectError([] { format("%5d,%s", {}); }, "No argument for format '%5d,%s'");
}

TEST(Format, FixedRounding) {
  struct Case {
    const char* name;
    double value;
    int decimals;
    std::string expected;
  };
  const Case cases[] = {
      {"half up", 12.5, 0, "13"},
      {"half away from zero", -12.5, 0, "-13"},
      {"2.675 is stored below the half", 2.675, 2, "2.67"},
      {"rounds to zero without minus", -0.4, 0, "0"},
      {"negative zero", -0.0, 2, "0.00"},
      {"small negative", -0.001, 2, "0.00"},
      {"exact binary half", 0.125, 2, "0.13"},
      {"exact binary half negative", -0.125, 2, "-0.13"},
      {"18 digits make a half first", 0.1245, 3, "0.125"},
      {"18 digits make a half, negative", -0.0195, 3, "-0.020"},
      {"carry into a new digit", 99.5, 0, "100"},
      {"carry through decimals", 0.999, 2, "1.00"},
      {"9.995 is stored below the half", 9.995, 2, "9.99"},
      {"below the first digit", 1e-20, 2, "0.00"},
      {"first digit is the half", 0.005, 2, "0.01"},
      {"large value padded with zeros", 1e20, 0, "100000000000000000000"},
      {"digits beyond the 18th are zeros", 0.1, 20, "0.10000000000000000600"},
      {"big integer part", 123456789012.375, 2, "123456789012.38"},
      {"no decimals", 3.0, 0, "3"},
      {"not a number", std::nan(""), 2, "NAN"},
      {"infinite", std::numeric_limits<double>::infinity(), 2, "INF"},
      {"minus infinite", -std::numeric_limits<double>::infinity(), 0, "-INF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, formatFixed(c.value, c.decimals));
  }
}

// The decimal of 15 significant digits is rounded, not the binary value.
TEST(Format, RoundedAsTheDecimal) {
  struct Case {
    const char* name;
    double value;
    int decimals;
    std::string expected;
  };
  const Case cases[] = {
      {"2.675 is the decimal's half", 2.675, 2, "2.68"},
      {"9.995 is the decimal's half", 9.995, 2, "10.00"},
      {"half away from zero", -2.675, 2, "-2.68"},
      {"the 16th digit does not count", 0.14999999999999999, 1, "0.2"},
      {"the 15th digit does", 0.14999999999999, 1, "0.1"},
      {"rounds to zero without minus", -0.04, 1, "0.0"},
      {"first digit is the half", 0.5, 0, "1"},
      {"below the first digit", 1e-20, 2, "0.00"},
      {"carry into a new digit", 999.95, 1, "1000.0"},
      {"more decimals than digits", 0.1, 20, "0.10000000000000000000"},
      {"whole numbers beyond 15 digits stay", 4503599627370497.0, 1, "4503599627370497.0"},
      {"not a number", std::nan(""), 1, "NAN"},
      {"minus infinite", -std::numeric_limits<double>::infinity(), 1, "-INF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, formatRounded(c.value, c.decimals));
  }
  EXPECT_EQ(2.68, roundDecimal(2.675, 2));
  EXPECT_TRUE(std::isnan(roundDecimal(std::nan(""), 1)));
}

TEST(Format, Counts) {
  struct Case {
    const char* name;
    double value;
    std::string withZero;  // ",0"
    std::string orEmpty;   // ",#"
  };
  const Case cases[] = {
      {"zero", 0, "0", ""},
      {"rounds to zero", 0.4, "0", ""},
      {"negative rounds to zero", -0.4, "0", ""},
      {"below a thousand", 999, "999", "999"},
      {"one thousand", 1000, "1,000", "1,000"},
      {"millions", 1234567, "1,234,567", "1,234,567"},
      {"half away from zero", 2.5, "3", "3"},
      {"negative half", -1234.5, "-1,235", "-1,235"},
      {"carry adds a group", 999999.5, "1,000,000", "1,000,000"},
      {"one", 1, "1", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.withZero, formatCount(c.value));
    EXPECT_EQ(c.orEmpty, formatCountOrEmpty(c.value));
  }
}

TEST(Format, Dates) {
  struct Case {
    const char* name;
    double value;
    std::string expected;
  };
  const Case cases[] = {
      {"day zero", 0, "1899-12-30"},
      {"time part ignored", 44201.75, "2021-01-05"},
      {"negative fraction takes the day before", -0.5, "1899-12-29"},
      {"1900 is no leap year", 60, "1900-02-28"},
      {"2000-01-01", 36526, "2000-01-01"},
      {"leap day", 43890, "2020-02-29"},
      {"first day", -693593, "0001-01-01"},
      {"last day", 2958465, "9999-12-31"},
      {"before the first day", -693594, "0000-00-00"},
      {"not a number", std::nan(""), "0000-00-00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, formatDate(c.value));
  }
}

TEST(Format, Times) {
  struct Case {
    const char* name;
    double value;
    std::string expected;
  };
  const Case cases[] = {
      {"midnight", 0, "00:00:00"},
      {"minus one day", -1.0, "00:00:00"},
      {"noon", 0.5, "12:00:00"},
      {"one day and a quarter wraps", 1.25, "06:00:00"},
      {"negative fraction shows its absolute value", -0.25, "06:00:00"},
      {"just below a day", 0.99999999, "23:59:59"},
      {"59.9996 seconds round up to a minute", 59.9996 / 86400, "00:01:00"},
      {"59.4 seconds drop the milliseconds", 59.4 / 86400, "00:00:59"},
      {"one second", 1000 / kMsPerDay, "00:00:01"},
      {"date part ignored", 44201 + (13 * 3600 + 4 * 60 + 5) / 86400.0, "13:04:05"},
      {"far beyond one day", 1e9 + 0.5, "12:00:00"},
      {"not a number", std::nan(""), "00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, formatTime(c.value));
  }
}

}  // namespace
}  // namespace core
