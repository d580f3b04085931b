#include "core/gps/gps_row.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/records/record_values.h"
#include "core/text/comma_fields.h"
#include "core/values/format.h"
#include "core/values/parse.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;

// A vehicle-log record of `count` fields: field i is "f<i>", except the
// numbers that the GPS row keeps (longitude 127.5, latitude 37.5, speed
// 1.5, charge 80, vehicle speed 36) and those given in `set`.
std::string record(int count, const std::vector<std::pair<int, std::string>>& set = {}) {
  std::vector<std::string> fields;
  for (int i = 0; i < count; ++i) fields.push_back(std::string(1, 'f') += std::to_string(i));
  const std::pair<int, const char*> numbers[] = {
      {14, "127.5"}, {15, "37.5"}, {17, "1.5"}, {21, "80"}, {22, "36"}};
  for (const auto& [index, text] : numbers) {
    if (index < count) fields[index] = text;
  }
  for (const auto& [index, text] : set) fields[index] = text;
  std::string line;
  for (int i = 0; i < count; ++i) line += (i ? "," : "") + fields[i];
  return line;
}

std::string gpsRowOf(const std::string& line, GpsRowText* kind = nullptr) {
  CommaFields fields(line);
  std::string out = "before|";
  const GpsRowText k = appendGpsRow(fields, out);
  if (kind) *kind = k;
  EXPECT_EQ("before|", out.substr(0, 7));
  return out.substr(7);
}

TEST(GpsRow, CutRule) {
  struct Case {
    const char* name;
    const char* value;
    int limit;
    const char* cut;
  };
  const Case cases[] = {
      {"latitude 37.5 gains zeros", "37.5", 9, "37.500"},
      {"longitude cut, not rounded", "126.98765432", 10, "126.987654"},
      {"speed cut, not rounded", "13.4567", 5, "13.45"},
      {"speed 0", "0", 5, "000"},
      {"empty longitude", "", 10, "00"},
      {"latitude of exactly 9", "37.123456", 9, "37.123456"},
      {"longitude of exactly 10", "127.123456", 10, "127.123456"},
      {"speed of exactly 5", "12.34", 5, "12.34"},
      {"one short gains one zero", "12.3", 5, "12.30"},
      {"non-ASCII counts characters", "가나다", 4, "가나다0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "x";
    appendCut(out, c.value, c.limit);
    EXPECT_EQ(std::string("x") + c.cut, out);
  }
}

TEST(GpsRow, BuildsNineFields) {
  const std::string line = record(30, {{0, "KEV-2021-0020Z"},
                                       {1, "2021-03-01"},
                                       {2, "08:00:01"},
                                       {14, "127.0321987654"},
                                       {15, "37.50123456"},
                                       {17, "13.4567"},
                                       {21, "81.5"},
                                       {22, "48"},
                                       {27, "Charging"}});
  GpsRowText kind = GpsRowText::None;
  EXPECT_EQ("KEV-2021-0020Z,2021-03-01,08:00:01,37.501234,127.032198,13.45,81.5,48,C",
            gpsRowOf(line, &kind));
  EXPECT_EQ(GpsRowText::Ascii, kind);
}

TEST(GpsRow, NonAsciiRowCountsCharacters) {
  // Korean text in field 0 comes through, in field 27 gives its first
  // character; in a cut field it is cut by characters, not bytes, and
  // written as the text it is.
  const std::string line = record(28, {{0, "서울-0020"}, {27, "충전"}});
  GpsRowText kind = GpsRowText::None;
  EXPECT_EQ("서울-0020,f1,f2,37.500,127.500,1.500,80,36,충", gpsRowOf(line, &kind));
  EXPECT_EQ(GpsRowText::NonAscii, kind);
  EXPECT_EQ("서울-0020,f1,f2,가나다라마바사아자,127.500,1.500,80,36,f",
            gpsRowOf(record(28, {{0, "서울-0020"}, {15, "가나다라마바사아자차"}})));
}

TEST(GpsRow, NumbersTheDayRecordCannotCarryAreRefused) {
  // The texts as the row holds them, after the cut, in the order of the
  // row's fields: latitude, longitude, GPS speed, charge, vehicle speed.
  // Every finite number is written as the cut rule gives it, and so is any
  // text that is no number: the daily summary names its GPS file line.
  const std::string tooLarge = "1" + std::string(309, '0');
  struct Case {
    const char* name;
    int field;
    std::string text;
    std::string held;     // the GPS field when written
    std::string message;  // empty: the row is written
  };
  const Case cases[] = {
      {"latitude 1e308 gains zeros", 15, "1e308", "", "'1e30800' is not a finite number"},
      {"longitude -1e308 gains zeros", 14, "-1e308", "", "'-1e30800' is not a finite number"},
      {"speed beyond a double", 17, "1e999", "", "'1e999' is not a finite number"},
      {"vehicle speed of 310 digits", 22, tooLarge, "",
       "'" + tooLarge + "' is not a finite number"},
      {"charge beyond a double", 21, "1e999", "", "'1e999' is not a finite number"},
      {"charge -1e308", 21, "-1e308", "",
       "'-1e308' is out of range for the state of charge (-2147483648 to 2147483647)"},
      {"charge that prints 2147483648", 21, "2147483647.5", "",
       "'2147483647.5' is out of range for the state of charge (-2147483648 to 2147483647)"},
      {"charge that prints -2147483649", 21, "-2147483648.5", "",
       "'-2147483648.5' is out of range for the state of charge (-2147483648 to 2147483647)"},
      {"whole latitude gains zeros", 15, "37", "3700", ""},
      {"whole longitude gains zeros", 14, "127", "12700", ""},
      {"latitude just off the earth", 15, "90.000001", "90.000001", ""},
      {"longitude cut", 14, "-180.01", "-180.0100", ""},
      {"GPS speed 1e308", 17, "1e308", "1e308", ""},
      {"vehicle speed 1e308", 22, "1e308", "1e308", ""},
      {"charge that prints 2147483647", 21, "2147483647.4", "2147483647.4", ""},
      {"charge that prints -2147483648", 21, "-2147483648.4", "-2147483648.4", ""},
      {"exponent", 22, "4e3", "4e3", ""},
      {"blanks and plus", 21, "\" +80 \"", " +80 ", ""},
      {"speed that is a letter", 17, "D", "D00", ""},
      {"not a number", 21, "80%", "80%", ""},
      {"vehicle speed inf", 22, "inf", "inf", ""},
      {"charge nan", 21, "nan", "nan", ""},
      {"longitude -INF", 14, "-INF", "-INF00", ""},
      {"empty vehicle speed", 22, "", "", ""},
  };
  // The GPS field that holds each log field.
  const std::pair<int, int> gpsField[] = {{15, 3}, {14, 4}, {17, 5}, {21, 6}, {22, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = record(28, {{c.field, c.text}});
    if (!c.message.empty()) {
      expectError([&] { gpsRowOf(line); }, c.message);
      continue;
    }
    const std::string row = gpsRowOf(line);
    for (const auto& [logIndex, gpsIndex] : gpsField) {
      if (logIndex != c.field) continue;
      std::size_t start = 0;
      for (int i = 0; i < gpsIndex; ++i) start = row.find(',', start) + 1;
      EXPECT_EQ(c.held, row.substr(start, row.find(',', start) - start)) << row;
    }
  }
}

TEST(GpsRow, LongitudeTextTest) {
  struct Case {
    const char* name;
    std::string line;
    bool kept;
    const char* longitude;  // GPS field 4 when kept
  };
  const Case cases[] = {
      {"0.0 dropped", record(28, {{14, "0.0"}}), false, ""},
      {"0.0 with blanks dropped", record(28, {{14, "  0.0 "}}), false, ""},
      {"0 kept", record(28, {{14, "0"}}), true, "000"},
      {"0.00 kept", record(28, {{14, "0.00"}}), true, "0.0000"},
      {"empty kept", record(28, {{14, ""}}), true, "00"},
      {"quoted 0.0 dropped", record(28, {{14, "\"0.0\""}}), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpsRowText kind = GpsRowText::NonAscii;
    const std::string row = gpsRowOf(c.line, &kind);
    EXPECT_EQ(c.kept ? GpsRowText::Ascii : GpsRowText::None, kind);
    if (!c.kept) {
      EXPECT_EQ("", row);
      continue;
    }
    CommaFields fields(row);
    ASSERT_EQ(9u, fields.count()) << row;
    EXPECT_EQ(c.longitude, fields[4]);
  }
}

TEST(GpsRow, RefusesOnlyNumbersTheDayRecordCannotCarry) {
  // Random short texts of digits, points, signs, exponents and blanks in
  // the latitude (cut) and the state of charge (kept whole), judged without
  // the code under test: a text of the real form (a regular expression)
  // whose value strtod cannot hold is not finite; a charge must print
  // "%6.0f" as an integer that the database's 32-bit reader takes; any other
  // text, a number or not, is written. The daily summary refuses whatever
  // the extraction refuses.
  const std::regex realForm(R"( *[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)? *)");
  const char alphabet[] = "0123456789000111999..--+eE ";
  unsigned state = 2024;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  int refusals = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text(1 + next() % 12, '0');
    for (char& c : text) c = alphabet[next() % (sizeof alphabet - 1)];
    const bool latitude = next() % 2 == 0;
    std::string held;
    if (latitude) {
      appendCut(held, text, 9);
    } else {
      held = text;
    }
    std::string expected;
    if (std::regex_match(held, realForm)) {
      errno = 0;
      const double value = std::strtod(held.c_str(), nullptr);
      std::int32_t printed;
      if (errno == ERANGE && std::isinf(value)) {
        expected = "'" + held + "' is not a finite number";
      } else if (!latitude && !tryParseInt(formatFixed(value, 0), printed)) {
        expected = "'" + held +
                   "' is out of range for the state of charge (-2147483648 to "
                   "2147483647)";
      }
    }
    std::string refused;
    try {
      gpsRowOf(record(28, {{latitude ? 15 : 21, "\"" + text + "\""}}));
    } catch (const Error& e) {
      refused = e.what();
    }
    ASSERT_EQ(expected, refused) << "text: [" << text << "]";
    if (refused.empty()) continue;
    ++refusals;
    double value = 0;
    EXPECT_FALSE(tryParseReal(held, value) && printsAsInteger(value)) << held;
  }
  EXPECT_GT(refusals, 100);  // the texts reach both refusals, not only the written rows
}

TEST(GpsRow, EmptyChargingStateEndsWithComma) {
  const std::string row = gpsRowOf(record(28, {{27, ""}}));
  EXPECT_EQ("f0,f1,f2,37.500,127.500,1.500,80,36,", row);
}

TEST(GpsRow, ShortRecordNamesFirstMissingField) {
  struct Case {
    const char* name;
    std::string line;
    const char* message;
  };
  const Case cases[] = {
      {"empty line", "", "List index out of bounds (14)"},
      {"14 fields", record(14), "List index out of bounds (14)"},
      {"15 fields", record(15), "List index out of bounds (15)"},
      {"16 fields", record(16), "List index out of bounds (17)"},
      {"18 fields", record(18), "List index out of bounds (21)"},
      {"22 fields", record(22), "List index out of bounds (22)"},
      {"27 fields", record(27), "List index out of bounds (27)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectError([&] { gpsRowOf(c.line); }, c.message);
  }
}

TEST(GpsRow, ShortRecordWithoutPositionIsDroppedQuietly) {
  GpsRowText kind = GpsRowText::Ascii;
  EXPECT_EQ("", gpsRowOf(record(15, {{14, "0.0"}}), &kind));
  EXPECT_EQ(GpsRowText::None, kind);
}

}  // namespace
}  // namespace core
