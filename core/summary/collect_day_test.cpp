#include "core/summary/collect_day.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/progress.h"
#include "core/records/day_record_format.h"
#include "core/vehicles/vehicle_index.h"
#include "tests/quick_gps_rows.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::CollectingSink;
using testing_util::expectError;
using testing_util::readFile;
using testing_util::TempDir;
using testing_util::writeFile;

const std::string kHeader(kOutHeader);

// A GPS row of vehicle slot 20 (car number 123.4567, Seoul, Taxi).
std::string row(const std::string& date, const std::string& time, const std::string& lat,
                const std::string& lon, const std::string& speed, const std::string& soc,
                const std::string& vehicleSpeed, const std::string& flag) {
  return "KEV-2021-0020Z," + date + "," + time + "," + lat + "," + lon + "," + speed + "," + soc +
         "," + vehicleSpeed + "," + flag;
}

// A stationary row at 37.5, 127.0 with the given date, time and flag.
std::string still(const std::string& date, const std::string& time, const std::string& soc = "80",
                  const std::string& flag = "N") {
  return row(date, time, "37.500000", "127.000000", "0.00", soc, "0", flag);
}

class CollectDayTest : public ::testing::Test {
 protected:
  CollectDayTest() {
    // What a load of the vehicle index sets.
    index_.set(20, "123.4567", "Seoul", "Taxi");
    options_.header = kOutHeader;
    options_.sampleSeconds = (std::uint64_t{1} << 60) - 1;
    options_.sampleInterval = 1;
    options_.minSpeed = minSpeedOf("5");
    options_.gpsFileText = "A123";
  }

  void writeGps(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    writeFile(gps_, bytes);
  }

  void collect() { CollectDay(log_, options_, index_, sink_); }

  // The lines of the day summary file, without their CR LF.
  std::vector<std::string> outLines() {
    std::vector<std::string> lines;
    const std::string bytes = readFile(out_);
    for (std::size_t start = 0; start < bytes.size();) {
      const std::size_t end = bytes.find("\r\n", start);
      lines.push_back(bytes.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  TempDir dir_;
  std::string log_ = dir_.file("A123.csv");
  std::string gps_ = dir_.file("A123_GPS.csv");
  std::string out_ = dir_.file("A123_Out.txt");
  VehicleIndex index_;
  DaySummaryOptions options_;
  CollectingSink sink_;
};

TEST_F(CollectDayTest, EmptyGpsFileGivesHeaderAlone) {
  writeGps({});
  collect();
  EXPECT_EQ((std::vector<std::string>{"--- Read : " + gps_, kHeader, "--- End Count : 0"}),
            sink_.lines);
  EXPECT_EQ(kHeader + "\r\n", readFile(out_));
}

TEST_F(CollectDayTest, TwoDaysWorkedThrough) {
  writeGps({
      row("2021-03-01", "08:00:00", "37.500000", "127.000000", "0.00", "80", "0", "N"),
      row("2021-03-01", "08:00:01", "37.500100", "127.000000", "5.00", "80", "36", "N"),
      row("2021-03-01", "08:00:02", "37.500300", "127.000000", "5.00", "81", "36", "C"),
      row("2021-03-02", "09:00:00", "37.600000", "127.100000", "0.00", "82", "0", "N"),
      row("2021-03-02", "09:00:01", "37.600000", "127.100000", "0.50", "82", "0", "-"),
  });
  collect();
  const std::string first =
      "  1, 123.4567, 2021-03-01,      11,      20,    33, 00:00:01, 08:00:01, 00:00:01, "
      "08:00:02,0.00001157,0.00001157,    80,    81,            A123,       1,       3,"
      "37.600000,127.100000,Seoul,Taxi";
  const std::string second =
      "  1, 123.4567, 2021-03-02,       0,       0,     0, 00:00:00, 00:00:00, 00:00:00, "
      "00:00:00,0.00000000,0.00000000,    82,    81,            A123,       4,       5,"
      "37.600000,127.100000,Seoul,Taxi";
  EXPECT_EQ(
      (std::vector<std::string>{"--- Read : " + gps_, kHeader, first, second, "--- End Count : 5"}),
      sink_.lines);
  EXPECT_EQ((std::vector<std::string>{kHeader, first, second}), outLines());
}

TEST_F(CollectDayTest, VehicleColumnsFollowTheIdentifierOfEachRow) {
  // The identifiers differ in one byte near their end only; each record
  // takes the vehicle of the row that closes it.
  index_.set(21, "765.4321", "Busan", "Bus");
  std::string other = still("2021-03-02", "08:00:00");
  other.replace(0, 14, "KEV-2021-0021Z");
  writeGps({still("2021-03-01", "08:00:00"), other, still("2021-03-03", "08:00:00")});
  collect();
  const std::vector<std::string> lines = outLines();
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ("  7, 765.4321, 2021-03-01,", lines[1].substr(0, 26));
  EXPECT_NE(std::string::npos, lines[1].find(",Busan,Bus"));
  EXPECT_EQ("  1, 123.4567, 2021-03-02,", lines[2].substr(0, 26));
  EXPECT_EQ("  1, 123.4567, 2021-03-03,", lines[3].substr(0, 26));
}

// A stop abandons the pass: the earlier day summary file stays byte for byte.
TEST_F(CollectDayTest, StopKeepsTheEarlierFile) {
  struct Case {
    const char* name;
    int stopAfterQuestions;
  };
  const Case cases[] = {{"before the first line", 0}, {"after a day", 2}, {"before the last", 3}};
  writeGps({still("2021-03-01", "08:00:00"), still("2021-03-01", "08:00:01"),
            still("2021-03-02", "08:00:00"), still("2021-03-02", "08:00:01")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(out_, "earlier\r\n");
    CollectingSink sink;
    sink.stopAfterQuestions = c.stopAfterQuestions;
    EXPECT_THROW(CollectDay(log_, options_, index_, sink), RunStopped);
    EXPECT_EQ("earlier\r\n", readFile(out_));
    EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(dir_.path()),
                               std::filesystem::directory_iterator()));
  }
  EXPECT_EQ(2, CollectDay(log_, options_, index_, sink_));  // day records written
}

TEST_F(CollectDayTest, SecondsOutsideTheSampleAreCountedNotProcessed) {
  writeGps({
      still("2021-03-01", "08:00:58"),
      still("2021-03-01", "08:00:60"),
      still("2021-03-01", "08:00:63"),
      still("2021-03-01", "08:00:99"),
      still("2021-03-01", "08:01:-1"),
      row("2021-03-01", "08:01:00", "37.500100", "127.000000", "5.00", "80", "0", "N"),
      still("2021-03-02", "08:01:61"),
  });
  collect();
  ASSERT_EQ(2u, outLines().size());
  const std::string record = outLines()[1];
  // One step of 11 m over five skipped lines: RunTime spans them (00:00:02).
  EXPECT_EQ(0u, record.find("  1, 123.4567, 2021-03-01,      11,       0,    11, 00:00:02,"))
      << record;
  EXPECT_NE(std::string::npos, record.find(",       1,       7,37.500100,127.000000,")) << record;
  EXPECT_EQ("--- End Count : 7", sink_.lines.back());
}

TEST_F(CollectDayTest, RowsFailingTheSecondsTestGiveNoRecord) {
  options_.sampleSeconds = 0;  // as before any index load
  writeGps({still("2021-03-01", "08:00:00"), still("2021-03-01", "08:00:01")});
  collect();
  EXPECT_EQ((std::vector<std::string>{kHeader}), outLines());
  EXPECT_EQ("--- End Count : 2", sink_.lines.back());
}

TEST_F(CollectDayTest, SingleRowDaysCarrySocEnd) {
  writeGps({
      still("2021-03-01", "08:00:00", "70"),
      still("2021-03-01", "08:00:01", "65"),
      still("2021-03-02", "08:00:00", "60"),
      still("2021-03-03", "08:00:00", "55", "-"),
      still("2021-03-03", "08:00:01", "50", "-"),
  });
  collect();
  const std::vector<std::string> lines = outLines();
  ASSERT_EQ(4u, lines.size());
  // SOCstr, SOCend of each day; the lone row of 03-02 and the "-" rows of
  // 03-03 leave the SOCend of 03-01.
  EXPECT_NE(std::string::npos, lines[1].find(",    70,    65,")) << lines[1];
  EXPECT_EQ(
      "  1, 123.4567, 2021-03-02,       0,       0,     0, 00:00:00, 00:00:00, 00:00:00, "
      "00:00:00,0.00000000,0.00000000,    60,    65,            A123,       3,       3,"
      "37.500000,127.000000,Seoul,Taxi",
      lines[2]);
  EXPECT_NE(std::string::npos, lines[3].find(",    55,    65,")) << lines[3];
}

TEST_F(CollectDayTest, ChargingFlagsCarryOverRows) {
  writeGps({
      still("2021-03-01", "08:00:00", "80", "N"),
      still("2021-03-01", "08:00:01", "80", "C"),
      still("2021-03-01", "08:00:02", "80", "x"),
      still("2021-03-01", "08:00:03", "80", "N"),
      still("2021-03-01", "08:00:04", "80", "x"),
  });
  collect();
  // Rows 2 and 3 charge: two seconds.
  EXPECT_NE(std::string::npos, outLines()[1].find(", 00:00:02, 00:00:00,0.00000000,0.00002315,"))
      << outLines()[1];
}

TEST_F(CollectDayTest, DatesUpToTheSentinelGiveNoRecord) {
  writeGps({still("1999-12-30", "08:00:00"), still("1999-12-31", "08:00:01"),
            still("1999-12-31", "08:00:02")});
  collect();
  EXPECT_EQ((std::vector<std::string>{kHeader}), outLines());
}

TEST_F(CollectDayTest, DateGoingBackStartsAnotherRecord) {
  writeGps({still("2021-03-02", "08:00:00"), still("2021-03-01", "08:00:01"),
            still("2021-03-02", "08:00:02")});
  collect();
  const std::vector<std::string> lines = outLines();
  ASSERT_EQ(4u, lines.size());
  EXPECT_NE(std::string::npos, lines[1].find(" 2021-03-02,")) << lines[1];
  EXPECT_NE(std::string::npos, lines[2].find(" 2021-03-01,")) << lines[2];
  EXPECT_NE(std::string::npos, lines[3].find(" 2021-03-02,")) << lines[3];
}

TEST_F(CollectDayTest, GpsFileColumnIsTheGivenText) {
  writeGps({still("2021-03-01", "08:00:00")});
  options_.gpsFileText = "B456";
  collect();
  EXPECT_NE(std::string::npos, outLines()[1].find(",            B456,"));
  options_.gpsFileText.clear();
  collect();
  EXPECT_NE(std::string::npos, outLines()[1].find(",    80,     0,                ,"))
      << outLines()[1];
}

TEST_F(CollectDayTest, MinSpeedDecidesWhichRowsDrive) {
  // 1 km/h: a GPS speed of 0.5 m/s drives, but RunStart needs more than 1.0.
  options_.minSpeed = minSpeedOf("1");
  writeGps({
      row("2021-03-01", "08:00:00", "37.500000", "127.000000", "0.50", "80", "0", "N"),
      row("2021-03-01", "08:00:01", "37.500100", "127.000000", "0.50", "80", "0", "N"),
  });
  collect();
  EXPECT_EQ(0u, outLines()[1].find("  1, 123.4567, 2021-03-01,      11,       0,    11, 00:00:01, "
                                   "00:00:00,"))
      << outLines()[1];
}

TEST(MinSpeed, SpeedBoxTextInKmhGivesMetresPerSecond) {
  EXPECT_DOUBLE_EQ(5 / 3.6, minSpeedOf("5"));
  EXPECT_DOUBLE_EQ(1 / 3.6, minSpeedOf(" 1"));
  EXPECT_DOUBLE_EQ(0, minSpeedOf("0"));
  expectError([] { minSpeedOf("fast"); }, "'fast' is not a valid floating point value");
}

TEST_F(CollectDayTest, EveryFiniteNumberOfTheCutRuleIsCarried) {
  // A latitude logged as 37 and a longitude as 127 are 3700 and 12700 in the
  // GPS file; a GPS speed of 1e308 stays 1e308. The record computes with
  // them as they stand, and a charge that prints as a 32-bit integer fits.
  writeGps({
      row("2021-03-01", "08:00:00", "3700", "12700", "0", "2147483647.4", "0", "N"),
      row("2021-03-01", "08:00:01", "3700.0001", "12700", "1e308", "-2147483648.4", "36", "N"),
  });
  collect();
  const std::vector<std::string> lines = outLines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(
      "  1, 123.4567, 2021-03-01,      11,      10,    11, 00:00:01, 08:00:01, 00:00:00, "
      "00:00:00,0.00001157,0.00000000,2147483647,-2147483648,            A123,       1,       2,"
      "3700.000100,12700.000000,Seoul,Taxi",
      lines[1]);
}

TEST_F(CollectDayTest, DistCanBeyond32BitsFailsAtTheRowThatTakesItThere) {
  // 4,000,000,000 km/h is 1,111,111,111 m a second: the day's second row
  // still fits, its third would print 2222222222. The day's first row adds
  // nothing, so that one never counts.
  const auto fast = [](const std::string& date, const std::string& time) {
    return row(date, time, "37.5", "127", "0", "80", "4000000000", "N");
  };
  writeFile(out_, "earlier\r\n");
  writeGps({fast("2021-03-01", "08:00:00"), fast("2021-03-01", "08:00:01"),
            fast("2021-03-02", "08:00:00"), fast("2021-03-02", "08:00:01"),
            fast("2021-03-02", "08:00:02"), fast("2021-03-02", "08:00:03")});
  expectError([&] { collect(); },
              gps_ + ":5: '4000000000' takes the day's DistCan beyond 2147483647 m");
  EXPECT_EQ("earlier\r\n", readFile(out_));
  ASSERT_EQ(3u, sink_.lines.size());
  EXPECT_NE(std::string::npos, sink_.lines[2].find(" 2021-03-01,       0,1111111111,"))
      << sink_.lines[2];
}

TEST_F(CollectDayTest, WhatTheGpsFileHoldsBeyondItsLinesIsAWarning) {
  // A 1A ends the GPS file; the day is summarised from the rows before it,
  // and the log says what was not read, before the last record.
  const std::string rest = still("2021-03-02", "08:00:00") + "\r\n";
  writeFile(gps_, still("2021-03-01", "08:00:00") + "\r\n" + still("2021-03-01", "08:00:01") +
                      "\r\n\x1A" + rest);
  collect();
  ASSERT_EQ(5u, sink_.lines.size());
  EXPECT_EQ("--- Warning : " + gps_ + ":3: byte 1A ends the text here; " +
                std::to_string(rest.size()) + " bytes after it not read",
            sink_.lines[2]);
  EXPECT_NE(std::string::npos, sink_.lines[3].find(" 2021-03-01,")) << sink_.lines[3];
  EXPECT_EQ("--- End Count : 2", sink_.lines[4]);
  EXPECT_EQ(2u, outLines().size());
}

TEST_F(CollectDayTest, MissingGpsFileFailsAfterTheReadLine) {
  writeFile(out_, "earlier\r\n");
  expectError([&] { collect(); }, "File not found");
  EXPECT_EQ((std::vector<std::string>{"--- Read : " + gps_}), sink_.lines);
  EXPECT_EQ("earlier\r\n", readFile(out_));
}

TEST_F(CollectDayTest, BadLinesFailAndKeepTheEarlierFile) {
  const std::string good = still("2021-03-01", "08:00:00");
  struct Case {
    const char* name;
    std::string line;
    const char* message;
  };
  const Case cases[] = {
      {"empty line", "", "List index out of bounds (2)"},
      {"two fields", "KEV-2021-0020Z,2021-03-01", "List index out of bounds (2)"},
      {"three fields", "KEV-2021-0020Z,2021-03-01,08:00:01", "List index out of bounds (3)"},
      {"six fields", "KEV-2021-0020Z,2021-03-01,08:00:01,37.5,127.0,0",
       "List index out of bounds (6)"},
      {"eight fields", "KEV-2021-0020Z,2021-03-01,08:00:01,37.5,127.0,0,80,0",
       "List index out of bounds (8)"},
      // A field more shifts the fields after it: the row cannot be told.
      {"ten fields", still("2021-03-01", "08:00:01") + ",x", "a GPS row has 9 fields, this one 10"},
      {"blank in the charge", "KEV-2021-0020Z,2021-03-01,08:00:01,37.5,127.0,0,8 0,0,N",
       "a GPS row has 9 fields, this one 10"},
      {"header line", kHeader, "'' is not a valid integer value"},
      {"seconds not a number", still("2021-03-01", "08:00:xx"),
       "'xx' is not a valid integer value"},
      {"identifier without number", "KEV,2021-03-01,08:00:01,37.5,127.0,0,80,0,N",
       "'' is not a valid integer value"},
      {"date", still("2021-02-30", "08:00:01"), "'2021-02-30' is not a valid date"},
      {"time", still("2021-03-01", "25:00:01"), "'25:00:01' is not a valid time"},
      {"latitude", row("2021-03-01", "08:00:01", "N37.5", "127", "0", "80", "0", "N"),
       "'N37.5' is not a valid floating point value"},
      {"vehicle speed", row("2021-03-01", "08:00:01", "37.5", "127", "0", "80", "", "N"),
       "'' is not a valid floating point value"},
      {"GPS speed that is no number",
       row("2021-03-01", "08:00:01", "37.5", "127", "D00", "80", "0", "N"),
       "'D00' is not a valid floating point value"},
      // Values that would write INF or hundreds of digits into the record.
      {"latitude cut from 1e308",
       row("2021-03-01", "08:00:01", "1e30800", "127", "0", "80", "0", "N"),
       "'1e30800' is not a valid floating point value"},
      {"charge -1e308", row("2021-03-01", "08:00:01", "37.5", "127", "0", "-1e308", "0", "N"),
       "'-1e308' is out of range for the state of charge (-2147483648 to 2147483647)"},
      {"charge that prints 2147483648",
       row("2021-03-01", "08:00:01", "37.5", "127", "0", "2147483647.5", "0", "N"),
       "'2147483647.5' is out of range for the state of charge (-2147483648 to 2147483647)"},
      {"charge that prints -2147483649",
       row("2021-03-01", "08:00:01", "37.5", "127", "0", "-2147483648.5", "0", "N"),
       "'-2147483648.5' is out of range for the state of charge (-2147483648 to 2147483647)"},
      {"vehicle speed 1e308", row("2021-03-01", "08:00:01", "37.5", "127", "0", "80", "1e308", "N"),
       "'1e308' takes the day's DistCan beyond 2147483647 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(out_, "earlier\r\n");
    writeGps({good, c.line, good});
    sink_.lines.clear();
    expectError([&] { collect(); }, gps_ + ":2: " + c.message);
    EXPECT_EQ("earlier\r\n", readFile(out_));
    EXPECT_EQ((std::vector<std::string>{"--- Read : " + gps_, kHeader}), sink_.lines);
  }
}

// Most rows are known by their bytes and read without the reader's split:
// the records must be those of every row read whole. With the identifier
// quoted, no row begins with the bytes of the row before, and the split
// gives the same fields; the rows that test the quick read, under every
// second and under the even seconds only.
TEST_F(CollectDayTest, RecordsAreThoseOfEveryRowReadWhole) {
  index_.set(18, "157.0018", "Gwangju", "Taxi");
  index_.set(19, "257.0019", "Seoul", "Private");
  std::vector<std::string> quoted;
  for (const std::string& line : testing_util::quickGpsRows()) {
    quoted.push_back("\"" + line.substr(0, line.find(',')) + "\"" + line.substr(line.find(',')));
  }
  for (const std::uint64_t seconds : {options_.sampleSeconds, std::uint64_t{0x5555555555555555}}) {
    SCOPED_TRACE(seconds == options_.sampleSeconds ? "every second" : "even seconds");
    options_.sampleSeconds = seconds;
    const auto records = [&](const std::vector<std::string>& rows) {
      writeGps(rows);
      sink_.lines.clear();
      collect();
      return std::make_pair(readFile(out_), sink_.lines);
    };
    const auto whole = records(quoted);
    ASSERT_GT(whole.second.size(), 5u);
    EXPECT_EQ(whole, records(testing_util::quickGpsRows()));
  }
}

// A row known by its bytes fails where and as the reader fails on it.
TEST_F(CollectDayTest, RowsKnownByTheirBytesFailAsTheReaderDoes) {
  struct Case {
    const char* name;
    std::string line;
    const char* message;
  };
  const Case cases[] = {
      {"latitude", row("2021-03-01", "08:00:02", "N37.5", "127", "0", "80", "0", "N"),
       "'N37.5' is not a valid floating point value"},
      {"longitude", row("2021-03-01", "08:00:02", "37.5", "", "0", "80", "0", "N"),
       "'' is not a valid floating point value"},
      {"GPS speed", row("2021-03-01", "08:00:02", "37.5", "127", "D00", "80", "0", "N"),
       "'D00' is not a valid floating point value"},
      {"charge", row("2021-03-01", "08:00:02", "37.5", "127", "0", "2147483647.5", "0", "N"),
       "'2147483647.5' is out of range for the state of charge (-2147483648 to 2147483647)"},
      {"vehicle speed", row("2021-03-01", "08:00:02", "37.5", "127", "0", "80", "x", "N"),
       "'x' is not a valid floating point value"},
      {"vehicle speed 1e308", row("2021-03-01", "08:00:02", "37.5", "127", "0", "80", "1e308", "N"),
       "'1e308' takes the day's DistCan beyond 2147483647 m"},
      {"ten fields", still("2021-03-01", "08:00:02") + ",x", "a GPS row has 9 fields, this one 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeGps({still("2021-03-01", "08:00:00"), still("2021-03-01", "08:00:01"), c.line});
    expectError([&] { collect(); }, gps_ + ":3: " + c.message);
  }
}

}  // namespace
}  // namespace core
