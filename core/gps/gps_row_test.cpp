#include "core/gps/gps_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/comma_fields.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;

// A vehicle-log record of `count` fields: field i is "f<i>", except those
// given in `set`.
std::string record(int count, const std::vector<std::pair<int, std::string>>& set = {}) {
  std::vector<std::string> fields;
  for (int i = 0; i < count; ++i) fields.push_back(std::string(1, 'f') += std::to_string(i));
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
  // Korean text in a cut field is cut by characters, not bytes.
  const std::string line =
      record(28, {{0, "서울-0020"}, {15, "가나다라마바사아자차"}, {27, "충전"}});
  GpsRowText kind = GpsRowText::None;
  EXPECT_EQ("서울-0020,f1,f2,가나다라마바사아자,f1400,f1700,f21,f22,충", gpsRowOf(line, &kind));
  EXPECT_EQ(GpsRowText::NonAscii, kind);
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

TEST(GpsRow, EmptyChargingStateEndsWithComma) {
  const std::string row = gpsRowOf(record(28, {{27, ""}}));
  EXPECT_EQ("f0,f1,f2,f1500,f1400,f1700,f21,f22,", row);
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
