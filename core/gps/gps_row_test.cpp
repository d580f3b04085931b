#include "core/gps/gps_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "core/records/record_values.h"
#include "core/text/comma_fields.h"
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
  // then refused as a number.
  const std::string line = record(28, {{0, "서울-0020"}, {27, "충전"}});
  GpsRowText kind = GpsRowText::None;
  EXPECT_EQ("서울-0020,f1,f2,37.500,127.500,1.500,80,36,충", gpsRowOf(line, &kind));
  EXPECT_EQ(GpsRowText::NonAscii, kind);
  expectError(
      [&] {
        gpsRowOf(record(28, {{0, "서울-0020"}, {15, "가나다라마바사아자차"}}));
      },
      "'가나다라마바사아자' is not a valid floating point value");
}

TEST(GpsRow, NumbersThatLaterStepsReadAreChecked) {
  // The texts as the row holds them, after the cut, in the order of the
  // row's fields: latitude, longitude, GPS speed, charge, vehicle speed.
  struct Case {
    const char* name;
    int field;
    const char* text;
    const char* message;  // nullptr: the row is written
  };
  const Case cases[] = {
      {"GPS speed 1e308", 17, "1e308",
       "'1e308' is out of range for the GPS speed (-99999 to 99999)"},
      {"charge -1e308", 21, "-1e308",
       "'-1e308' is out of range for the state of charge (-99999 to 99999)"},
      {"vehicle speed 1e308", 22, "1e308",
       "'1e308' is out of range for the vehicle speed (-4000 to 4000)"},
      {"latitude 1e308 gains zeros", 15, "1e308", "'1e30800' is not a valid floating point value"},
      {"speed beyond a double", 17, "1e999", "'1e999' is not a valid floating point value"},
      {"vehicle speed inf", 22, "inf", "'inf' is not a valid floating point value"},
      {"charge nan", 21, "nan", "'nan' is not a valid floating point value"},
      {"longitude -INF", 14, "-INF", "'-INF00' is not a valid floating point value"},
      {"latitude just outside", 15, "90.000001",
       "'90.000001' is out of range for the latitude (-90 to 90)"},
      {"whole latitude gains zeros", 15, "37",
       "'3700' is out of range for the latitude (-90 to 90)"},
      {"longitude just outside", 14, "-180.01",
       "'-180.0100' is out of range for the longitude (-180 to 180)"},
      {"vehicle speed just outside", 22, "4000.5",
       "'4000.5' is out of range for the vehicle speed (-4000 to 4000)"},
      {"not a number", 21, "80%", "'80%' is not a valid floating point value"},
      {"latitude at the bound", 15, "90.0", nullptr},
      {"latitude cut back to the bound", 15, "-90.00000009", nullptr},
      {"longitude at the bound", 14, "-180.0", nullptr},
      {"GPS speed at the bound", 17, "99999", nullptr},
      {"charge at the bound", 21, "-99999", nullptr},
      {"vehicle speed at the bound", 22, "4000", nullptr},
      {"exponent inside", 22, "4e3", nullptr},
      {"blanks and plus inside", 21, "\" +80 \"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = record(28, {{c.field, c.text}});
    if (c.message != nullptr) {
      expectError([&] { gpsRowOf(line); }, c.message);
    } else {
      EXPECT_EQ(9u, CommaFields(gpsRowOf(line)).count());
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

TEST(GpsRow, RefusesExactlyWhatTheDailySummaryRefuses) {
  // Random short texts of digits, points, signs, exponents and blanks in
  // the latitude (cut) and the vehicle speed (kept whole): a row is refused
  // with the summary's message exactly when the summary would refuse the
  // text that the row holds.
  const char alphabet[] = "0123456789000111999..--+e ";
  unsigned state = 2024;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 20000; ++round) {
    std::string text(1 + next() % 10, '0');
    for (char& c : text) c = alphabet[next() % (sizeof alphabet - 1)];
    const bool latitude = next() % 2 == 0;
    std::string held;
    if (latitude) appendCut(held, text, 9);
    const RecordValue& kind = latitude ? kLatitude : kVehicleSpeed;
    std::string expected;
    try {
      checkedRecordValue(kind, latitude ? held : text, parseReal(latitude ? held : text));
    } catch (const Error& e) {
      expected = e.what();
    }
    std::string refused;
    try {
      gpsRowOf(record(28, {{latitude ? 15 : 22, "\"" + text + "\""}}));
    } catch (const Error& e) {
      refused = e.what();
    }
    ASSERT_EQ(expected, refused) << "text: [" << text << "]";
  }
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
