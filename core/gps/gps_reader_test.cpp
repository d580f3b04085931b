#include "core/gps/gps_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/values/parse.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;
using testing_util::TempDir;
using testing_util::writeFile;

class GpsReaderTest : public ::testing::Test {
 protected:
  // Writes `lines` as the GPS file, each ended by CR LF.
  std::string write(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    writeFile(path_, bytes);
    return path_;
  }

  TempDir dir_;
  const std::string path_ = dir_.file("A1_GPS.csv");
};

TEST_F(GpsReaderTest, ReadsEveryFieldOfARow) {
  write({"KEV-2021-0020Z,2021-03-01,08:00:07,37.500100,127.00010,12.34,80,55.5,C"});
  GpsReader reader(path_);
  ASSERT_TRUE(reader.next());
  GpsRow row;
  reader.readRow(row);
  EXPECT_EQ(1, row.line);
  EXPECT_EQ("KEV-2021-0020Z", row.vehicle);
  EXPECT_EQ(parseDate("2021-03-01"), row.date);
  EXPECT_EQ(parseTime("08:00:07"), row.time);
  EXPECT_DOUBLE_EQ(37.5001, row.lat);
  EXPECT_DOUBLE_EQ(127.0001, row.lon);
  EXPECT_DOUBLE_EQ(12.34, row.gpsSpeed);
  EXPECT_DOUBLE_EQ(80, row.soc);
  EXPECT_DOUBLE_EQ(55.5, row.vehicleSpeed);
  EXPECT_EQ("C", row.charging);
  EXPECT_EQ(7, reader.secondOfMinute());
  EXPECT_EQ("37.500100", reader.text(GpsField::Lat));
  EXPECT_FALSE(reader.next());
}

// Every line is a row, an empty or a bad one too, in file order: a caller
// never loses one without a word.
TEST_F(GpsReaderTest, GivesEveryLineInOrderAndStartsAgainOnRewind) {
  write({"a,2021-03-01", "", "b,2021-03-02,x", "c"});
  GpsReader reader(path_);
  std::vector<std::string> seen;
  while (reader.next()) {
    seen.push_back(std::to_string(reader.lineNo()) + ":" + std::to_string(reader.fieldCount()));
  }
  EXPECT_EQ((std::vector<std::string>{"1:2", "2:0", "3:3", "4:1"}), seen);
  reader.rewind();
  EXPECT_EQ(0, reader.lineNo());
  ASSERT_TRUE(reader.next());
  EXPECT_EQ("a", reader.text(GpsField::Vehicle));
}

TEST_F(GpsReaderTest, RowFaultsNameTheFileAndLine) {
  const std::string good = "V,2021-03-01,08:00:01,37.5,127.0,0,80,0,N";
  struct Case {
    const char* name;
    std::string line;
    const char* message;
  };
  const Case cases[] = {
      {"ten fields", good + ",x", "a GPS row has 9 fields, this one 10"},
      {"eight fields", "V,2021-03-01,08:00:01,37.5,127.0,0,80,0", "List index out of bounds (8)"},
      {"empty line", "", "List index out of bounds (0)"},
      {"date", "V,2021-02-30,08:00:01,37.5,127.0,0,80,0,N", "'2021-02-30' is not a valid date"},
      {"time", "V,2021-03-01,25:00:01,37.5,127.0,0,80,0,N", "'25:00:01' is not a valid time"},
      {"latitude", "V,2021-03-01,08:00:01,N37.5,127.0,0,80,0,N",
       "'N37.5' is not a valid floating point value"},
      {"GPS speed too large", "V,2021-03-01,08:00:01,37.5,127.0,1e30800,80,0,N",
       "'1e30800' is not a valid floating point value"},
      {"charge beyond 32 bits", "V,2021-03-01,08:00:01,37.5,127.0,0,2147483647.5,0,N",
       "'2147483647.5' is out of range for the state of charge (-2147483648 to 2147483647)"},
      {"vehicle speed", "V,2021-03-01,08:00:01,37.5,127.0,0,80,,N",
       "'' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write({good, c.line});
    GpsReader reader(path_);
    GpsRow row;
    ASSERT_TRUE(reader.next());
    reader.readRow(row);
    ASSERT_TRUE(reader.next());
    expectError([&] { reader.readRow(row); }, path_ + ":2: " + c.message);
  }
}

TEST_F(GpsReaderTest, FieldFaultsNameTheFileAndLine) {
  write({"V,2021-03-01,08:00:xx,fast,127.0", "V,2021-03-01,08:00:01,37.5,127,0,80,0,N,x"});
  GpsReader reader(path_);
  ASSERT_TRUE(reader.next());
  expectError([&] { reader.secondOfMinute(); }, path_ + ":1: 'xx' is not a valid integer value");
  expectError([&] { reader.real(GpsField::Lat); },
              path_ + ":1: 'fast' is not a valid floating point value");
  expectError([&] { reader.text(GpsField::GpsSpeed); }, path_ + ":1: List index out of bounds (5)");
  expectError([&] { reader.checkFieldCount(); }, path_ + ":1: a GPS row has 9 fields, this one 5");
  ASSERT_TRUE(reader.next());
  EXPECT_EQ(10u, reader.fieldCount());
  // A field more shifts the others: none of them can be told.
  for (GpsField field : {GpsField::Vehicle, GpsField::Charging}) {
    expectError([&] { reader.text(field); }, path_ + ":2: a GPS row has 9 fields, this one 10");
  }
  expectError([&] { reader.real(GpsField::Lat); },
              path_ + ":2: a GPS row has 9 fields, this one 10");
  // Which rows to read is picked by the second, before the row is read.
  EXPECT_EQ(1, reader.secondOfMinute());
}

// A byte 1A ends the text: the row it cuts fails as what it is, whatever
// the reader asks of it.
TEST_F(GpsReaderTest, RowCutByA1AFailsAsWhatItIs) {
  const std::string cut =
      path_ + ":2: byte 1A (end of text) inside this line; 26 bytes after it not read";
  writeFile(path_, "V,2021-03-01,08:00:01,37.5,127.0,0,80,0,N\r\nV,2021-03-01,08:0\x1A" +
                       std::string("0:02,37.5,127.0,0,80,0,N\r\n"));
  GpsReader reader(path_);
  GpsRow row;
  ASSERT_TRUE(reader.next());
  reader.readRow(row);
  ASSERT_TRUE(reader.next());
  expectError([&] { reader.readRow(row); }, cut);
  expectError([&] { reader.text(GpsField::Lat); }, cut);
  expectError([&] { reader.checkFieldCount(); }, cut);
  expectError([&] { reader.secondOfMinute(); }, cut);
}

// The caller's own fault about a row gets the same place; one that has a
// place already keeps it as it is.
TEST_F(GpsReaderTest, AtRowPlacesTheCallersFaultsOnce) {
  write({"V,2021-03-01,08:00:01", "W"});
  GpsReader reader(path_);
  reader.next();
  reader.next();
  expectError([&] { reader.atRow([] { throw Error("too fast"); }); }, path_ + ":2: too fast");
  expectError([&] { reader.atRow([&] { reader.text(GpsField::Date); }); },
              path_ + ":2: List index out of bounds (1)");
}

TEST_F(GpsReaderTest, MissingFile) {
  expectError([&] { GpsReader reader(dir_.file("none_GPS.csv")); }, "File not found");
}

}  // namespace
}  // namespace core
