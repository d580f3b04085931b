#include "core/records/event_file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/event_rows.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::crlfLines;
using testing_util::eventRow;
using testing_util::expectError;
using testing_util::TempDir;
using testing_util::writeFile;

// Every line the reader gives, as "<line>:<CarNO>|<GPS-str>|<SOCper100km>".
std::string readAll(const std::string& path) {
  EventFileReader reader(path, kDrivesTable);
  const std::size_t car = columnIndex(kDrivesTable, "CarNO");
  const std::size_t first = columnIndex(kDrivesTable, "GPS-str");
  const std::size_t soc = columnIndex(kDrivesTable, "SOCper100km");
  std::string text;
  while (reader.next()) {
    text += std::to_string(reader.lineNo()) + ":" + reader.text(car) + "|" +
            std::to_string(reader.integer(first)) + "|" + reader.text(soc) + ";";
  }
  return text;
}

TEST(EventFileReader, ReadsEveryEventWithItsLine) {
  TempDir dir;
  const std::string path = dir.file("A_Drives.csv");
  const std::string header = headerOf(kDrivesTable);
  const std::string row1 = eventRow(kDrivesTable, {{"CarNO", "\"1, 2\""}, {"GPS-str", "12"}});
  const std::string row2 = eventRow(kDrivesTable, {{"SOCper100km", ""}, {"GPS-str", "-3"}});
  struct Case {
    const char* name;
    std::string bytes;
    std::string events;
  };
  const Case cases[] = {
      {"only the header", crlfLines({header}), ""},
      {"header without a line end", header, ""},
      {"two events", crlfLines({header, row1, row2}), "2:1, 2|12|1.5;3:a|-3|;"},
      {"blank lines passed over, still counted", crlfLines({header, "", row1, "", row2, ""}),
       "3:1, 2|12|1.5;5:a|-3|;"},
      {"last line without a line end", crlfLines({header, row1}) + row2, "2:1, 2|12|1.5;3:a|-3|;"},
      {"1A as the very last byte", crlfLines({header, row1}) + "\x1A", "2:1, 2|12|1.5;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path, c.bytes);
    EXPECT_EQ(c.events, readAll(path));
  }
}

TEST(EventFileReader, ADamagedFileNamesItsLine) {
  TempDir dir;
  const std::string path = dir.file("A_Drives.csv");
  const std::string header = headerOf(kDrivesTable);
  const std::string row = eventRow(kDrivesTable);
  const std::string columns = std::to_string(kDrivesTable.columns.size());
  const std::string shortRow = row.substr(0, row.rfind(','));
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;  // after "<path>:"
  };
  const Case cases[] = {
      {"empty file", "", "1: the header is not that of table Drives"},
      {"another table's header", crlfLines({headerOf(kChargesTable), row}),
       "1: the header is not that of table Drives"},
      {"a field short", crlfLines({header, row, shortRow}),
       "3: " + columns + " fields expected, found " +
           std::to_string(kDrivesTable.columns.size() - 1)},
      {"a field more", crlfLines({header, row + ",x"}),
       "2: " + columns + " fields expected, found " +
           std::to_string(kDrivesTable.columns.size() + 1)},
      {"text in an integer column",
       crlfLines({header, eventRow(kDrivesTable, {{"GPS-end", "9x"}})}),
       "2: '9x' is not a valid integer value"},
      {"a real in an integer column",
       crlfLines({header, eventRow(kDrivesTable, {{"Rows", "4.5"}})}),
       "2: '4.5' is not a valid integer value"},
      {"a word in a real column",
       crlfLines({header, eventRow(kDrivesTable, {{"MaxSpeed", "fast"}})}),
       "2: 'fast' is not a valid floating point value"},
      {"a quote not closed", crlfLines({header, eventRow(kDrivesTable, {{"CarNO", "\"1"}})}),
       "2: a quoted field is not closed"},
      {"1A inside a line", crlfLines({header, row}) + row.substr(0, 20) + "\x1A" + crlfLines({row}),
       "3: byte 1A (end of text) inside the table"},
      {"1A at the start of a line", crlfLines({header, row}) + "\x1A" + crlfLines({row, row}),
       "3: byte 1A (end of text) inside the table"},
      {"1A inside the header", header.substr(0, 10) + "\x1A" + crlfLines({row}),
       "1: byte 1A (end of text) inside the table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path, c.bytes);
    expectError([&] { readAll(path); }, path + ":" + c.message);
  }
}

TEST(EventFileReader, ColumnsByName) {
  EXPECT_EQ(0u, columnIndex(kDrivesTable, "Groups"));
  EXPECT_EQ(kQualityTable.columns.size() - 1, columnIndex(kQualityTable, "Usage"));
  expectError([] { columnIndex(kChargesTable, "DistGPS"); }, "Table Charges has no column DistGPS");
}

}  // namespace
}  // namespace core
