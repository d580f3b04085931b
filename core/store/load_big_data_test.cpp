/*
 * Exercises loadBigData and parseBigDataLine on files written as the merge writes them:
 * legacy-encoded CRLF lines behind the merged header. The tests pin the declared column type of
 * every field and the trimming of padding. They show that a reload replaces the table and that
 * TableQuery reads what was loaded. They also check that each kind of bad line reports its file
 * and line while the earlier table stays intact, and how a byte 1A is treated.
 */
#include "core/store/load_big_data.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/error.h"
#include "core/records/day_record_format.h"
#include "core/store/big_data_store.h"
#include "core/text/code_page.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;
using testing_util::TempDir;

// The header comes from the same function the merge uses, so checkHeader sees exactly the expected
// column names.
const std::string kHeader = mergedTableHeader();

// Day records as the merge writes them: fixed-width columns padded on the left.
const std::string kLine1 =
    "    1,  9, 957.0236, 2021-01-05,   12345,   13000,  2500, 01:02:03, 08:00:00, 00:00:00,"
    " 00:00:00,0.04309028,0.00000000,    85,    60,  Idata 1/A123,       1,    5000,37.123456,"
    "127.654321,광주,택시";
// The "good" line of the failure cases. "    5001,    5001" occurs only once in it, so it can be
// altered.
const std::string kLine2 =
    "    2,  2, 212.0012, 2021-01-06,       0,       0,     0, 00:00:00, 00:00:00, 01:00:00,"
    " 23:00:00,0.00000000,0.04166667,    40,    90,          B7,    5001,    5001,35.100000,"
    "126.900000,군산,자가용";

// Every line, the last included, ends with CRLF, and the whole text is encoded to the legacy code
// page as the loader expects.
std::string fileBytes(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return encodeLegacy(text);
}

std::string query(const std::string& dbPath, const std::string& sql) {
  return testing_util::sqlText(dbPath, sql);
}

TEST(LoadBigData, LoadsTypedTrimmedRows) {
  TempDir dir;
  testing_util::writeFile(dir.file("BigData_ANSI.csv"), fileBytes({kHeader, kLine1, kLine2}));
  std::string db = dir.file("BigData.db");
  // The count excludes the header line.
  EXPECT_EQ(2u, loadBigData(dir.file("BigData_ANSI.csv"), db));
  EXPECT_EQ("2", query(db, "SELECT count(*) FROM BigData"));
  EXPECT_EQ("1|9|957.0236|2021-01-05|Idata 1/A123|광주|택시",
            query(db,
                  "SELECT No, Groups, CarNO, Dates, \"GPS-File\", Region, Usage"
                  " FROM BigData WHERE No = 1"));
  // The type of every column of row 2 is pinned; its zero numbers stay integer and its zero-time
  // texts stay text.
  EXPECT_EQ(
      "integer|integer|text|text|integer|integer|integer|text|text|text|text|real|real|integer|"
      "integer|text|integer|integer|real|real|text|text",
      query(db,
            "SELECT typeof(No), typeof(Groups), typeof(CarNO), typeof(Dates), typeof(DistGPS),"
            " typeof(DistCan), typeof(MaxR), typeof(RunTime), typeof(RunStart), typeof(ChrTime),"
            " typeof(ChrStart), typeof(fRuntime), typeof(fChrTime), typeof(SOCstr),"
            " typeof(SOCend), typeof(\"GPS-File\"), typeof(\"GPS-str\"), typeof(\"GPS-end\"),"
            " typeof(\"GPS-Lat\"), typeof(\"GPS-Lon\"), typeof(Region), typeof(Usage)"
            " FROM BigData WHERE No = 2"));
  // "126.900000" comes back as 126.9 and "5001" as a bare number, showing both were stored as
  // numbers, not as the padded text.
  EXPECT_EQ("0.04166667|23:00:00|5001|126.9",
            query(db,
                  "SELECT fChrTime, ChrStart, \"GPS-end\", \"GPS-Lon\" FROM BigData"
                  " WHERE No = 2"));
  // Loading again replaces the table.
  testing_util::writeFile(dir.file("BigData_ANSI.csv"), fileBytes({kHeader, kLine2}));
  EXPECT_EQ(1u, loadBigData(dir.file("BigData_ANSI.csv"), db));
  // Only No 2 remains after the reload, so the first load's rows were dropped.
  EXPECT_EQ("2", query(db, "SELECT group_concat(No) FROM BigData"));
}

// An editor leaves a blank line after the last record; it is no record.
TEST(LoadBigData, TrailingBlankLineIsNoRecord) {
  TempDir dir;
  // The empty last element still gets a CRLF, giving a blank line after the last record that the
  // loader skips.
  testing_util::writeFile(dir.file("BigData_ANSI.csv"), fileBytes({kHeader, kLine1, kLine2, ""}));
  std::string db = dir.file("BigData.db");
  EXPECT_EQ(2u, loadBigData(dir.file("BigData_ANSI.csv"), db));
  EXPECT_EQ("1,2", query(db, "SELECT group_concat(No) FROM BigData"));
}

// What load-db writes is what the table query expects to read.
TEST(LoadBigData, TableQueryOpensLoadedTable) {
  TempDir dir;
  testing_util::writeFile(dir.file("BigData_ANSI.csv"), fileBytes({kHeader, kLine1, kLine2}));
  ASSERT_EQ(2u, loadBigData(dir.file("BigData_ANSI.csv"), dir.file("BigData.db")));
  Connection connection(dir.file("BigData.db"));
  TableQuery query(connection);
  query.open();
  ASSERT_EQ(2u, query.rowCount());
  EXPECT_EQ("957.0236", query.text(0, TableQuery::fieldIndex("CarNO")));
  EXPECT_EQ("2021-01-05", query.displayText(0, TableQuery::fieldIndex("Dates")));
  EXPECT_EQ("0.04309028", query.text(0, TableQuery::fieldIndex("fRuntime")));
  EXPECT_EQ("자가용", query.text(1, TableQuery::fieldIndex("Usage")));
  // The filter uses the same form that FilterSearchText builds.
  query.setFilter("(NO<10000) AND (Region LIKE '%군산%')");
  query.setFiltered(true);
  ASSERT_EQ(1u, query.rowCount());
  EXPECT_EQ("2", query.text(0, 0));
}

// `line` with the first `from` replaced by `to`.
std::string with(std::string line, const std::string& from, const std::string& to) {
  // `from` must occur in `line`: a failed find gives npos, and std::string::replace then throws
  // std::out_of_range.
  return line.replace(line.find(from), from.size(), to);
}

TEST(LoadBigData, BadLinesKeepEarlierTable) {
  TempDir dir;
  std::string csv = dir.file("BigData_ANSI.csv");
  std::string db = dir.file("BigData.db");
  testing_util::writeFile(csv, fileBytes({kHeader, kLine1}));
  // This first load sets the table that every failing case below must leave unchanged.
  ASSERT_EQ(1u, loadBigData(csv, db));

  std::string badNumber = kLine2;
  // Eight characters, "    5001", become "    5OO1", turning the first of the two equal numbers
  // into letters.
  badNumber.replace(badNumber.find("    5001,    5001"), 8, "    5OO1");
  std::string badReal = kLine2;
  // The nine characters of "35.100000" are replaced by a text of the same length, so the field
  // count stays 22.
  badReal.replace(badReal.find("35.100000"), 9, "35.1OOOOO");
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string message;
  };
  const Case cases[] = {
      {"too few fields",
       {kHeader, kLine2, "    3,  9, 957.0236"},
       csv + ":3: 22 fields expected, found 3"},
      {"comma in a text", {kHeader, kLine2 + ",x"}, csv + ":2: 22 fields expected, found 23"},
      {"integer with letters",
       {kHeader, badNumber},
       csv + ":2: '5OO1' is not a valid integer value"},
      {"real with letters",
       {kHeader, badReal},
       csv + ":2: '35.1OOOOO' is not a valid floating point value"},
      {"not a merged table", {"Groups, CarNO", kLine1}, csv + ":1: 22 fields expected, found 2"},
      {"renamed column",
       {std::string(kHeader).replace(kHeader.find("Region"), 6, "Regio "), kLine1},
       csv + ":1: column 21 of the header is 'Regio', expected 'Region'"},
      {"empty file", {}, csv + ":1: the header line is missing"},
      {"not a number",
       {kHeader, with(kLine2, "35.100000", "nan")},
       csv + ":2: 'nan' is not a valid floating point value"},
      {"infinity",
       {kHeader, with(kLine2, "35.100000", "inf")},
       csv + ":2: 'inf' is not a valid floating point value"},
      {"too large a real",
       {kHeader, with(kLine2, "35.100000", "1e999")},
       csv + ":2: '1e999' is not a valid floating point value"},
      {"two signs",
       {kHeader, with(kLine2, "    5001,    5001", "    5001,     +-5")},
       csv + ":2: '+-5' is not a valid integer value"},
      {"integer beyond 32 bits",
       {kHeader, with(kLine2, "    5001,    5001", "    5001,2147483648")},
       csv + ":2: '2147483648' is not a valid integer value"},
      // A table once stopped silently at this byte, loading the rows before it.
      {"end mark before a line",
       {kHeader, kLine2, "\x1A" + kLine1},
       csv + ":3: byte 1A (end of text) inside the table"},
      {"end mark inside a line",
       {kHeader, with(kLine2, "군산", "군\x1A산"), kLine1},
       csv + ":2: byte 1A (end of text) inside the table"},
      {"end mark before a last line break",
       {kHeader, kLine2, "\x1A"},
       csv + ":3: byte 1A (end of text) inside the table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_util::writeFile(csv, fileBytes(c.lines));
    expectError([&] { loadBigData(csv, db); }, c.message);
    // After each failed load the table still holds only the row of the first load.
    EXPECT_EQ("1|957.0236", query(db, "SELECT No, CarNO FROM BigData"));
  }
  // A missing file fails in the line reader before any database work, with that reader's message.
  expectError([&] { loadBigData(dir.file("missing.csv"), db); }, "File not found");
}

TEST(LoadBigData, EndMarkAsTheLastByteEndsTheTable) {
  TempDir dir;
  const std::string csv = dir.file("BigData_ANSI.csv");
  // The 1A follows the last CRLF and is the very last byte, so both rows load.
  testing_util::writeFile(csv, fileBytes({kHeader, kLine1, kLine2}) + "\x1A");
  EXPECT_EQ(2u, loadBigData(csv, dir.file("BigData.db")));
}

TEST(LoadBigData, ParsesOneLine) {
  std::array<Value, 22> values;
  // Field 2 is an empty number and the last two fields are empty texts; "+2" and "127" in real
  // columns become doubles.
  parseBigDataLine("1,,a b ,x,-3,0,0,x,x,x,x,1e-3,+2,0,0,f,0,0,37.5,127,,", values);
  EXPECT_EQ(Value(std::int64_t{1}), values[0]);
  EXPECT_EQ(Value(std::monostate{}), values[1]);  // an empty number is NULL
  EXPECT_EQ(Value(std::string("a b")), values[2]);
  EXPECT_EQ(Value(std::int64_t{-3}), values[4]);
  EXPECT_EQ(Value(0.001), values[11]);
  EXPECT_EQ(Value(2.0), values[12]);
  EXPECT_EQ(Value(127.0), values[19]);
  EXPECT_EQ(Value(std::string()), values[21]);  // an empty text stays text
}

// load-db reads a line as the map pages read a day record: any blank (codes
// 1 to 32) at either end of a field is padding.
TEST(LoadBigData, PaddingIsAnyBlankAsForTheMapPages) {
  std::array<Value, 22> values;
  // \v, \f, \x01 and \x1f all fall within codes 1 to 32, so they are trimmed like spaces.
  parseBigDataLine("1,\v9\f,a b\x01,x,-3,0,0,x,x,x,x,1e-3,+2,0,0,f,0,0,37.5,127,\x1f,", values);
  EXPECT_EQ(Value(std::int64_t{9}), values[1]);
  EXPECT_EQ(Value(std::string("a b")), values[2]);
  EXPECT_EQ(Value(std::string()), values[20]);
}

}  // namespace
}  // namespace core
