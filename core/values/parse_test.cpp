#include "core/values/parse.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/values/format.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;

// The expected failure message: the text in quotes, then `reason`.
std::string quoted(const char* text, const char* reason) {
  std::string message = "'";
  message += text;
  message += '\'';
  message += reason;
  return message;
}

// Fixes the clock's year for the two-digit-year window while a test runs.
class FixedYear {
 public:
  explicit FixedYear(int year) { setCurrentYearForTesting(year); }
  ~FixedYear() { setCurrentYearForTesting(0); }
};

TEST(ParseInt, Valid) {
  struct Case {
    const char* name;
    const char* text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"plain", "42", 42},
      {"leading blank", " 42", 42},
      {"several leading blanks", "   42", 42},
      {"plus sign", "+7", 7},
      {"minus sign", "-7", -7},
      {"blanks before the sign", "  -7", -7},
      {"leading zeros", "007", 7},
      {"minus zero", "-0", 0},
      {"largest", "2147483647", 2147483647},
      {"smallest", "-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"dollar hex", "$1F", 31},
      {"x hex", "x1f", 31},
      {"X hex", "X1F", 31},
      {"0x hex", "0x1F", 31},
      {"0X hex", "0X1f", 31},
      {"minus before dollar", "-$1F", -31},
      {"plus before 0x", "+0x10", 16},
      {"hex leading zeros", "$00000000001F", 31},
      {"hex FFFFFFFF wraps", "$FFFFFFFF", -1},
      {"hex 80000000 wraps", "$80000000", std::numeric_limits<std::int32_t>::min()},
      {"negated wrapped hex", "-$FFFFFFFF", 1},
      {"zero", "0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, parseInt(c.text));
    std::int32_t value = 0;
    EXPECT_TRUE(tryParseInt(c.text, value));
    EXPECT_EQ(c.expected, value);
  }
}

TEST(ParseInt, Invalid) {
  const char* cases[] = {
      "",
      " ",
      "42 ",
      "4 2",
      "2147483648",
      "-2147483649",
      "99999999999999999999",
      "$100000000",
      "$",
      "x",
      "0x",
      "-",
      "+-1",
      "- 1",
      "1.0",
      "\t1",
      "$1G",
      "1e3",
      "0x-1",
      "$ 1F",
      "12a",
      "\xEF\xBC\x91",  // a full-width digit one
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    std::int32_t value = 123;
    EXPECT_FALSE(tryParseInt(text, value));
    EXPECT_EQ(123, value);
    expectError([&] { parseInt(text); }, quoted(text, " is not a valid integer value"));
  }
}

TEST(ParseReal, Valid) {
  struct Case {
    const char* name;
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"plain", "1.5", 1.5},
      {"blanks around", "  1.5  ", 1.5},
      {"negative with exponent", "-2.5e3", -2500},
      {"plus and leading point", "+.5", 0.5},
      {"trailing point", "5.", 5},
      {"upper-case exponent with sign", "1E-2", 0.01},
      {"exponent with plus", "1e+2", 100},
      {"integer", "126", 126},
      {"exact nearest double", "0.1", 0.1},
      {"2.675", "2.675", 2.675},
      {"longitude", "126.978012", 126.978012},
      {"many digits", "123456789012345678901234567890", 1.2345678901234568e29},
      {"largest finite", "1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"smallest subnormal", "4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"underflow gives zero", "1e-400", 0},
      {"long underflow gives zero", "0.0000001e-99999999999999999999", 0},
      {"zero with huge exponent", "0e999999", 0},
      {"leading zeros", "000.250", 0.25},
      {"leading point", ".5", 0.5},
      {"speed as GPS rows write it", "0.041", 0.041},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, parseReal(c.text));
    double value = -1;
    EXPECT_TRUE(tryParseReal(c.text, value));
    EXPECT_EQ(c.expected, value);
  }
  EXPECT_TRUE(std::signbit(parseReal("-0")));
  EXPECT_TRUE(std::signbit(parseReal("-1e-400")));
}

TEST(ParseReal, CorrectlyRoundedLikeFormatted) {
  // Every double written with 17 significant digits reads back unchanged.
  const double values[] = {0.1,
                           1.0 / 3,
                           2.0 / 3,
                           37.566535,
                           127.0 - 1e-13,
                           6.02214076e23,
                           5e-324,
                           2.2250738585072014e-308,
                           9007199254740993.0};
  for (double v : values) {
    char text[40];
    *std::to_chars(text, text + sizeof text - 1, v, std::chars_format::general, 17).ptr = '\0';
    SCOPED_TRACE(text);
    EXPECT_EQ(v, parseReal(text));
  }
}

TEST(ParseReal, ShortDecimalsReadAsFromCharsReadsThem) {
  // Short plain decimals take a path of their own; they must give the very
  // double that the general reader gives, digit count by digit count, with
  // and without a point, also right at 2^53.
  std::uint64_t state = 42;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
  };
  std::vector<std::string> texts = {"9007199254740992",    "9007199254740993",
                                    "900719925474099.3",   "0.000000000000000001",
                                    "1234567890123456789", "000.5"};
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int digits = 1 + static_cast<int>(next() % 19);
    for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + next() % 10);
    if (next() % 4 != 0) {
      // Split and join rather than insert, which GCC 12 warns about wrongly
      // (-Wrestrict) at -O2.
      const std::size_t at = next() % (text.size() + 1);
      text = text.substr(0, at) + "." + text.substr(at);
    }
    if (text == ".") continue;
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_EQ(expected, parseReal(text)) << text;
    // With a sign, and with a trailing blank, which takes the longer way.
    const double negative = parseReal("-" + text);
    ASSERT_EQ(-expected, negative) << text;
    ASSERT_TRUE(std::signbit(negative)) << text;
    ASSERT_EQ(expected, parseReal(text + " ")) << text;
  }
}

TEST(ParseReal, Invalid) {
  const char* cases[] = {
      "",      " ",    "1,000", "1.2.3",  ".",   "e5",  "1e",  "1e+", "inf", "nan",   "NaN", "INF",
      "0x1p3", "1.5x", "1e400", "-1e400", "- 1", "\t1", "1\t", "1 2", "--1", "1e2.5", "1d5", "$1F",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    double value = 7;
    EXPECT_FALSE(tryParseReal(text, value));
    EXPECT_EQ(7, value);
    expectError([&] { parseReal(text); }, quoted(text, " is not a valid floating point value"));
  }
}

TEST(ParseReal, RealFormTellsTooLargeFromNotANumber) {
  // Of the texts parseReal refuses, only those too large for a double have
  // the form of a real; every text it reads has that form.
  const std::string tooLarge[] = {"1e400", "-1e400", " +1e30800 ", "1.e309",
                                  "1" + std::string(309, '0')};
  for (const std::string& text : tooLarge) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(hasRealForm(text));
    double value;
    EXPECT_FALSE(tryParseReal(text, value));
  }
  const char* notNumbers[] = {"",    " ",   "1,000", "1.2.3", ".",    "e5",  "1e",  "1e+",
                              "inf", "nan", "INF",   "0x1p3", "1.5x", "- 1", "\t1", "1\t",
                              "1 2", "--1", "1e2.5", "1d5",   "$1F",  "D00", "+",   "-."};
  for (const char* text : notNumbers) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(hasRealForm(text));
  }
  for (const char* text : {"1.5", "  1.5  ", "+.5", "5.", "1E-2", "000.250", "0e999999"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(hasRealForm(text));
  }
}

TEST(ParseDate, Valid) {
  FixedYear year(2026);
  struct Case {
    const char* name;
    const char* text;
    int year, month, day;
  };
  const Case cases[] = {
      {"full", "2021-03-01", 2021, 3, 1},
      {"one-digit month and day", "2021-1-5", 2021, 1, 5},
      {"blanks everywhere", "  2021 - 1 -  5  ", 2021, 1, 5},
      {"leap day", "2020-02-29", 2020, 2, 29},
      {"leap century", "2000-02-29", 2000, 2, 29},
      {"the summary's marker date", "1999-12-31", 1999, 12, 31},
      {"two-digit year this century", "21-1-5", 2021, 1, 5},
      {"two-digit year at the window start", "76-01-01", 1976, 1, 1},
      {"two-digit year at the window end", "75-12-31", 2075, 12, 31},
      {"one-digit year", "5-1-1", 2005, 1, 1},
      {"three-digit year is taken as it stands", "021-1-1", 21, 1, 1},
      {"first day", "0001-01-01", 1, 1, 1},
      {"last day", "9999-12-31", 9999, 12, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double expected = encodeDate(c.year, c.month, c.day);
    EXPECT_EQ(expected, parseDate(c.text));
    double value = 0;
    EXPECT_TRUE(tryParseDate(c.text, value));
    EXPECT_EQ(expected, value);
  }
}

TEST(ParseDate, WindowFollowsTheCurrentYear) {
  FixedYear year(2070);  // window 2020..2119
  EXPECT_EQ(encodeDate(2119, 1, 1), parseDate("19-1-1"));
  EXPECT_EQ(encodeDate(2020, 1, 1), parseDate("20-1-1"));
}

TEST(ParseDate, EncodeDate) {
  EXPECT_EQ(0, encodeDate(1899, 12, 30));
  EXPECT_EQ(2, encodeDate(1900, 1, 1));
  EXPECT_EQ(25569, encodeDate(1970, 1, 1));
  EXPECT_EQ(36526, encodeDate(2000, 1, 1));
  EXPECT_EQ(44201, encodeDate(2021, 1, 5));
  EXPECT_EQ(-693593, encodeDate(1, 1, 1));
  EXPECT_EQ(2958465, encodeDate(9999, 12, 31));
  EXPECT_EQ("2021-01-05", formatDate(parseDate("2021-1-5")));
}

TEST(ParseDate, Invalid) {
  FixedYear year(2026);
  const char* cases[] = {
      "2021-02-30",   "2021-02-29",
      "1900-02-29",   "2021-13-01",
      "2021-00-10",   "2021-01-00",
      "2021-04-31",   "0000-01-01",
      "10000-01-01",  "2021-001-05",
      "2021-01-005",  "2021/01/05",
      "2021-01",      "2021",
      "2021-01-05 x", "",
      "   ",          "2021-01-05 12:00",
      "2021--01-05",  "-2021-01-05",
      "2021-01-05-",  "\t2021-01-05",
      "2021-1-5\t",   "+2021-1-5",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    double value = 9;
    EXPECT_FALSE(tryParseDate(text, value));
    EXPECT_EQ(9, value);
    expectError([&] { parseDate(text); }, quoted(text, " is not a valid date"));
  }
}

TEST(ParseTime, Valid) {
  struct Case {
    const char* name;
    const char* text;
    long long h, m, s, ms;
  };
  const Case cases[] = {
      {"short parts", "7:5", 7, 5, 0, 0},
      {"midnight", "00:00:00", 0, 0, 0, 0},
      {"last millisecond", "23:59:59.999", 23, 59, 59, 999},
      {"hours and minutes", "12:00", 12, 0, 0, 0},
      {"hours only", "7", 7, 0, 0, 0},
      {"milliseconds are a count, not a fraction", "07:05:09.5", 7, 5, 9, 5},
      {"blanks around and between", " 7 : 05 ", 7, 5, 0, 0},
      {"12 AM is midnight", "12 AM", 0, 0, 0, 0},
      {"12 PM is noon", "12 PM", 12, 0, 0, 0},
      {"marker before", "pm 1:30", 13, 30, 0, 0},
      {"marker after without blank", "1:30pm", 13, 30, 0, 0},
      {"marker in mixed case", "11:59:59 Pm", 23, 59, 59, 0},
      {"AM keeps the hour", "am 9:15:30", 9, 15, 30, 0},
      {"leading zeros", "007:005:009", 7, 5, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One division of the whole milliseconds, exactly.
    const double expected =
        static_cast<double>(c.h * 3600000 + c.m * 60000 + c.s * 1000 + c.ms) / 86400000.0;
    EXPECT_EQ(expected, parseTime(c.text));
    double value = -1;
    EXPECT_TRUE(tryParseTime(c.text, value));
    EXPECT_EQ(expected, value);
  }
  EXPECT_EQ("07:05:00", formatTime(parseTime("7:5")));
  EXPECT_EQ("23:59:59", formatTime(parseTime("23:59:59.999")));
}

TEST(ParseTime, EveryTimeOfDayAsLogsWriteIt) {
  // "hh:nn:ss" has a short way of its own; it must give the very value of
  // the full rule (reached here through a leading blank) for every second
  // of the day, and refuse what the full rule refuses.
  char text[32];
  for (int h = 0; h < 100; ++h) {
    for (int m = 0; m < 100; ++m) {
      for (int s = 0; s < 100; s += (m < 60 && h < 24) ? 1 : 20) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
        double value = -1, blanked = -1;
        const bool valid = h < 24 && m < 60 && s < 60;
        ASSERT_EQ(valid, tryParseTime(text, value)) << text;
        ASSERT_EQ(valid, tryParseTime(std::string(" ") + text, blanked)) << text;
        if (!valid) continue;
        ASSERT_EQ(static_cast<double>(h * 3600000LL + m * 60000LL + s * 1000LL) / 86400000.0, value)
            << text;
        ASSERT_EQ(blanked, value) << text;
      }
    }
  }
}

TEST(ParseTime, Invalid) {
  const char* cases[] = {
      "24:00:00",
      "12:60",
      "12:00:60",
      "12:00:00.1000",
      "0 AM",
      "13 PM",
      "",
      "   ",
      "7:",
      "7::5",
      "AM",
      "7 AM PM",
      "7:05:09.",
      "7.5",
      "07-05",
      "7:05 x",
      "-1:00",
      "\t7:05",
      "7:05\t",
      "1:2:3:4",
      "99999999999",
      "A 7",
      "7 P",
      // Eight characters, as logs write a time, with one byte out of place.
      "0/:00:00",
      "12:0::00",
      "12:00:0:",
      "12;00:00",
      "12:00;00",
      "ab:cd:ef",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    double value = 3;
    EXPECT_FALSE(tryParseTime(text, value));
    EXPECT_EQ(3, value);
    expectError([&] { parseTime(text); }, quoted(text, " is not a valid time"));
  }
}

}  // namespace
}  // namespace core
