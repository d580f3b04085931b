/*
 * Tests the loading of the merged event files through loadBigData, which the tests show fills
 * BigData and then the event tables beside it. The fixture writes a one-line legacy-encoded
 * BigData file and merged Drives, Charges and Quality files into a temporary folder. load() runs
 * the import and renders the returned tables as "<table> <rows>;". The checks cover stored types,
 * NULL for empty fields, the indexes, a failed load leaving the previous tables in place, and the
 * dropping of a table whose file is gone.
 */
#include "core/store/load_event_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/records/day_record_format.h"
#include "core/records/event_tables.h"
#include "core/store/load_big_data.h"
#include "core/text/code_page.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::sqlText;
using testing_util::TempDir;
using testing_util::writeFile;

const std::string kBigHeader = mergedTableHeader();
const std::string kBigLine =
    "    1,  1, 157.0018, 2021-03-01,      33,      40,    34, 00:00:03, 08:00:01, 00:00:00,"
    " 00:00:00,0.00003472,0.00000000,    80,    79,            A1,       1,       9,37.500000,"
    "127.000000,광주,택시";

// Every line gets a CRLF ending, including the last one.
std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class LoadEventTables : public ::testing::Test {
 protected:
  LoadEventTables() {
    // Only BigData is passed through encodeLegacy; the merged event files are written as given.
    writeFile(dir_.file("BigData_ANSI.csv"), encodeLegacy(crlf({kBigHeader, kBigLine})));
    // The first drive quotes "A1, B" so its comma stays inside one field, and it ends with an
    // empty last field. The second drive leaves SOCper100km empty and fills the last field with
    // end.
    writeFile(dir_.file("BigDrives.csv"),
              crlf({headerOf(kDrivesTable),
                    "1,157.0018,2021-03-01,08:00:01,2021-03-01,08:05:03,302,4,33.358,40.000,43.2,"
                    "80,79.8,0.2,599.55,37.500100,127.000000,37.500500,127.000000,\"A1, B\",2,5,"
                    "광주,택시,",
                    "1,157.0018,2021-03-01,09:00:00,2021-03-01,09:00:01,1,2,0.000,0.000,36.0,80,"
                    "79,1,,37.500000,127.000000,37.500000,127.000000,A1,6,7,광주,택시,end"}));
    // The charge spans midnight, from 23:58:00 to 00:01:00 of the next day, which is 180 seconds.
    writeFile(dir_.file("BigCharges.csv"),
              crlf({headerOf(kChargesTable),
                    "1,157.0018,2021-03-01,23:58:00,2021-03-02,00:01:00,180,4,50,53,3,37.500000,"
                    "127.000000,A1,1,4,광주,택시,both"}));
    // BigQuality.csv loads into the table named DayQuality.
    writeFile(
        dir_.file("BigQuality.csv"),
        crlf({headerOf(kQualityTable), "1,157.0018,2021-03-01,7,56995,3,2,A1,1,7,광주,택시"}));
  }

  std::string load() {
    std::vector<LoadedTable> events;
    loadBigData(dir_.file("BigData_ANSI.csv"), db(), &events);
    std::string text;
    // For example, two drives give "Drives 2;".
    for (const LoadedTable& t : events) text += t.table + " " + std::to_string(t.rows) + ";";
    return text;
  }
  std::string db() const { return dir_.file("BigData.db"); }

  TempDir dir_;
};

TEST_F(LoadEventTables, LoadsTheMergedFilesBesideTheTableWithTypesAndIndexes) {
  // The order follows kStoredEventTables.
  EXPECT_EQ("Drives 2;Charges 1;DayQuality 1;", load());
  EXPECT_EQ("1", sqlText(db(), "SELECT count(*) FROM BigData"));
  // typeof shows that the column types decide storage. GPS-str is stored as integer, StartTime as
  // text and DistGPS as real, and the empty SOCper100km of the second drive is stored as null.
  EXPECT_EQ(
      "integer|text|real|real|real|text|integer\n"
      "integer|text|real|real|null|text|integer",
      sqlText(db(),
              "SELECT typeof(Groups), typeof(StartTime), typeof(DistGPS), typeof(SOCused),"
              " typeof(SOCper100km), typeof(\"GPS-File\"), typeof(\"GPS-str\") FROM Drives"));
  // The quoted field keeps its comma, and the Korean region text comes back unchanged.
  EXPECT_EQ("A1, B|599.55|광주\nA1|NULL|광주",
            sqlText(db(), "SELECT \"GPS-File\", SOCper100km, Region FROM Drives ORDER BY rowid"));
  EXPECT_EQ("NULL\nend", sqlText(db(), "SELECT Cut FROM Drives ORDER BY rowid"));
  // The file holds 3, but SOCgained reads back as 3.0 because its column is real.
  EXPECT_EQ("3.0|180|both", sqlText(db(), "SELECT SOCgained, Seconds, Cut FROM Charges"));
  EXPECT_EQ("56995", sqlText(db(), "SELECT LongestGap FROM DayQuality"));
  // Only CarDate indexes appear because none of these tables has a Place column.
  EXPECT_EQ("Charges_CarDate|Charges\nDayQuality_CarDate|DayQuality\nDrives_CarDate|Drives",
            sqlText(db(),
                    "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index'"
                    " ORDER BY name"));
  // The index columns are CarNO and then the table's date column, which for Drives is StartDate.
  EXPECT_EQ("0|CarNO\n1|StartDate",
            sqlText(db(), "SELECT seqno, name FROM pragma_index_info('Drives_CarDate')"));
}

// Drives comes before DayQuality and is rewritten here with a header only. If it still holds 2
// rows after the error, the failed load changed no table.
TEST_F(LoadEventTables, ABadLineKeepsEveryEarlierTable) {
  load();
  struct Case {
    const char* name;
    std::string quality;  // the second line of BigQuality.csv
    std::string message;
  };
  const std::string file = dir_.file("BigQuality.csv");
  const Case cases[] = {
      {"a field short", "1,157.0018,2021-03-01,7,56995,3,2,A1,1,7,광주",
       file + ":2: 12 fields expected, found 11"},
      {"not a number", "1,157.0018,2021-03-01,seven,56995,3,2,A1,1,7,광주,택시",
       file + ":2: 'seven' is not a valid integer value"},
      {"broken quotes", "1,157.0018,2021-03-01,7,56995,3,2,\"A1,1,7,광주,택시",
       file + ":2: a quoted field is not closed"},
      {"another header", "", file + ":1: the header is not that of table DayQuality"},
      {"1A inside the table", "1,157.0018,2021-03-01,7\x1A,56995,3,2,A1,1,7,광주,택시\r\n1",
       file + ":2: byte 1A (end of text) inside the table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty case text selects a file whose header is that of another table.
    writeFile(file, c.quality.empty() ? crlf({"Groups,CarNO"})
                                      : crlf({headerOf(kQualityTable), c.quality}));
    // The drives are replaced by a file of one line, which must not be loaded.
    writeFile(dir_.file("BigDrives.csv"), crlf({headerOf(kDrivesTable)}));
    testing_util::expectError([&] { load(); }, c.message);
    EXPECT_EQ("2", sqlText(db(), "SELECT count(*) FROM Drives"));
    EXPECT_EQ("1", sqlText(db(), "SELECT count(*) FROM DayQuality"));
  }
}

// The second load runs without BigCharges.csv, so Charges is dropped and a query on it fails with
// SQLite's own message.
TEST_F(LoadEventTables, ATableWithoutItsFileIsDropped) {
  load();
  std::filesystem::remove(dir_.file("BigCharges.csv"));
  EXPECT_EQ("Drives 2;DayQuality 1;", load());
  EXPECT_EQ("no such table: Charges", sqlText(db(), "SELECT count(*) FROM Charges"));
}

}  // namespace
}  // namespace core
