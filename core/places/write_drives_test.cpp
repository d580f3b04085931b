#include "core/places/write_drives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/drives/drive_events.h"
#include "core/gps/extract_gps.h"
#include "core/gps/gps_reader.h"
#include "core/places/stops.h"
#include "core/records/day_record_fields.h"
#include "core/records/day_record_format.h"
#include "core/records/event_tables.h"
#include "core/summary/collect_day.h"
#include "core/summary/vehicle_cache.h"
#include "core/text/csv_record.h"
#include "core/text/line_list.h"
#include "core/text/line_reader.h"
#include "core/values/parse.h"
#include "core/vehicles/vehicle_index.h"
#include "tests/quick_gps_rows.h"
#include "tests/testing.h"
#include "tools/demo_fleet/demo_fleet.h"

namespace core {
namespace {

using testing_util::CollectingSink;
using testing_util::readFile;
using testing_util::TempDir;
using testing_util::writeFile;

constexpr std::uint64_t kEverySecond = (std::uint64_t{1} << 60) - 1;

VehicleIndex demoIndex() {
  VehicleIndex index;
  index.set(18, "157.0018", "광주", "택시");
  return index;
}

// The rows of a CSV file the drives step wrote, each by column name.
struct CsvTable {
  explicit CsvTable(const std::string& path) {
    LineReader reader(path, LineEncoding::Utf8);
    std::vector<std::string> fields;
    while (!reader.atEnd()) {
      splitCsvRecord(reader.readLine(), fields);
      if (names.empty()) {
        names = fields;
      } else {
        rows.push_back(fields);
      }
    }
  }
  double number(std::size_t row, std::string_view name) const {
    for (std::size_t c = 0; c < names.size(); ++c) {
      if (names[c] == name) return parseReal(rows.at(row).at(c));
    }
    ADD_FAILURE() << "no column " << name;
    return 0;
  }
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> rows;
};

class WriteDrivesTest : public ::testing::Test {
 protected:
  EventOptions options() const {
    EventOptions o;
    o.minSpeed = 5 / 3.6;
    o.sampleInterval = 1;
    o.sampleSeconds = kEverySecond;
    return o;
  }
  TempDir dir_;
  VehicleIndex index_ = demoIndex();
  CollectingSink sink_;
};

TEST_F(WriteDrivesTest, DrivesAddUpToTheDayRecordsOfADemoLog) {
  const std::string log = dir_.file("V0018.csv");
  demo::writeVehicleLog(log, "VLT-EV-A-0018", 2021, 3, 1, 4, 7);
  ExtractGPS(log, sink_);
  DaySummaryOptions summary;
  summary.header = kOutHeader;
  summary.sampleSeconds = kEverySecond;
  summary.sampleInterval = 1;
  summary.minSpeed = 5 / 3.6;
  summary.gpsFileText = "V0018";
  CollectDay(log, summary, index_, sink_);
  const DrivesWritten written = WriteDrives(log, options(), "V0018", index_, sink_);

  LineList days;
  days.loadFromFile(dir_.file("V0018_Out.txt"));
  DayRecordFields fields;
  double dayDistance = 0;
  std::vector<std::pair<std::string, std::string>> dayLines;
  for (std::size_t i = 1; i < days.count(); ++i) {
    fields.split(days[i]);
    dayDistance += parseReal(fields.at(3));
    dayLines.emplace_back(fields.at(15), fields.at(16));
  }
  ASSERT_GE(days.count(), 5u);  // four days, and a drive or more each

  const CsvTable drives(dir_.file("V0018_Drives.csv"));
  ASSERT_EQ(static_cast<std::size_t>(written.drives), drives.rows.size());
  ASSERT_GT(drives.rows.size(), 4u);
  double driveDistance = 0;
  for (std::size_t i = 0; i < drives.rows.size(); ++i) driveDistance += drives.number(i, "DistGPS");
  // Each day record rounds its sum once, each drive to a millimetre.
  EXPECT_NEAR(dayDistance, driveDistance,
              0.5 * static_cast<double>(dayLines.size()) +
                  0.0005 * static_cast<double>(drives.rows.size()));
  EXPECT_GT(dayDistance, 10000);

  // One quality line per day record, over the same GPS-file lines.
  const CsvTable quality(dir_.file("V0018_Quality.csv"));
  ASSERT_EQ(dayLines.size(), quality.rows.size());
  for (std::size_t i = 0; i < dayLines.size(); ++i) {
    EXPECT_EQ(dayLines[i].first, quality.rows[i][8]) << "GPS-str of day " << i;
    EXPECT_EQ(dayLines[i].second, quality.rows[i][9]) << "GPS-end of day " << i;
  }
  const CsvTable charges(dir_.file("V0018_Charges.csv"));
  EXPECT_EQ(static_cast<std::size_t>(written.sessions), charges.rows.size());
  const std::string header = headerOf(kChargesTable) + "\r\n";
  EXPECT_EQ(header, readFile(dir_.file("V0018_Charges.csv")).substr(0, header.size()));
  ASSERT_GE(sink_.lines.size(), 2u);
  EXPECT_EQ("--- Quality File : " + dir_.file("V0018_Quality.csv") + " (4 lines)",
            sink_.lines[sink_.lines.size() - 2]);
  const CsvTable stops(dir_.file("V0018_Stops.csv"));
  EXPECT_EQ(static_cast<std::size_t>(written.stops), stops.rows.size());
  EXPECT_EQ("--- Stops File : " + dir_.file("V0018_Stops.csv") + " (" +
                std::to_string(stops.rows.size()) + " lines)",
            sink_.lines.back());
}

TEST_F(WriteDrivesTest, AFailureOrAStopLeavesTheEarlierFiles) {
  const std::string log = dir_.file("A.csv");
  writeFile(dir_.file("A_GPS.csv"),
            "VLT-EV-A-0018,2021-03-01,08:00:00,37.5,127.0,10.0,80,36,N\r\n"
            "VLT-EV-A-0018,2021-03-01,08:00:01,37.5001,127.0,10.0,80,36,N\r\n");
  const std::string good = readFile(dir_.file("A_GPS.csv"));
  WriteDrives(log, options(), "A", index_, sink_);
  const std::string before = readFile(dir_.file("A_Drives.csv"));
  ASSERT_NE(std::string::npos, before.find("\r\n1,157.0018,2021-03-01,08:00:00,"));

  // Each failure names its row: a position, a state of charge in a
  // continuing charging session, a vehicle identifier that the index cannot
  // read and the position before a drive.
  struct Failure {
    const char* rows;
    const char* message;
  };
  for (const Failure& f : {
           Failure{"VLT-EV-A-0018,2021-03-01,08:00:00,37.5,127.0,10.0,80,36,N\r\n"
                   "VLT-EV-A-0018,2021-03-01,08:00:01,north,127.0,10.0,80,36,N\r\n",
                   ":2: 'north' is not a valid floating point value"},
           Failure{"VLT-EV-A-0018,2021-03-01,08:00:00,37.5,127.0,0.0,80,0,C\r\n"
                   "VLT-EV-A-0018,2021-03-01,08:00:01,37.5,127.0,0.0,full,0,C\r\n",
                   ":2: 'full' is not a valid floating point value"},
           Failure{"VLT,2021-03-01,08:00:00,37.5,127.0,10.0,80,36,N\r\n",
                   ":1: '' is not a valid integer value"},
           // The position of a row that does not drive is read for the
           // driving row after it, and its failure names its own row.
           Failure{"VLT-EV-A-0018,2021-03-01,08:00:00,37.5,127.0,0.0,80,36,N\r\n"
                   "VLT-EV-A-0018,2021-03-01,08:00:01,north,127.0,0.0,80,36,N\r\n"
                   "VLT-EV-A-0018,2021-03-01,08:00:02,37.5,127.0,10.0,80,36,N\r\n",
                   ":2: 'north' is not a valid floating point value"},
           // The same on rows known by the bytes of the row before (the third).
           Failure{"VLT-EV-A-0018,2021-03-01,08:00:00,37.5,127.0,0.0,80,0,C\r\n"
                   "VLT-EV-A-0018,2021-03-01,08:00:01,37.5,127.0,0.0,80,0,C\r\n"
                   "VLT-EV-A-0018,2021-03-01,08:00:02,37.5,127.0,0.0,full,0,C\r\n",
                   ":3: 'full' is not a valid floating point value"},
           Failure{"VLT-EV-A-0018,2021-03-01,08:00:00,37.5,127.0,0.0,80,36,N\r\n"
                   "VLT-EV-A-0018,2021-03-01,08:00:01,37.5,127.0,0.0,80,36,N\r\n"
                   "VLT-EV-A-0018,2021-03-01,08:00:02,north,127.0,0.0,80,36,N\r\n"
                   "VLT-EV-A-0018,2021-03-01,08:00:03,37.5,127.0,10.0,80,36,N\r\n",
                   ":3: 'north' is not a valid floating point value"},
           Failure{"VLT-EV-A-0018,2021-03-01,08:00:00,37.5,127.0,0.0,80,36,N\r\n"
                   "VLT-EV-A-0018,2021-03-01,08:00:01,37.5,127.0,0.0,80,36,N\r\n"
                   "VLT-EV-A-0018,2021-03-01,08:00:02,37.5,127.0,1.0e,80,36,N\r\n",
                   ":3: '1.0e' is not a valid floating point value"},
           // The state of charge of a stretch's last row, a stop's B, read at
           // the file's end from the text kept of it.
           Failure{"VLT-EV-A-0018,2021-03-01,08:00:00,37.5,127.0,10.0,80,36,N\r\n"
                   "VLT-EV-A-0018,2021-03-01,08:00:01,37.5,127.0,0.0,80,36,N\r\n"
                   "VLT-EV-A-0018,2021-03-01,08:10:02,37.5,127.0,0.0,full,36,N\r\n",
                   ":3: 'full' is not a valid floating point value"},
       }) {
    writeFile(dir_.file("A_GPS.csv"), f.rows);
    testing_util::expectError([&] { WriteDrives(log, options(), "A", index_, sink_); },
                              dir_.file("A_GPS.csv") + f.message);
  }
  writeFile(dir_.file("A_GPS.csv"), good);  // asked twice, stopped before its second row
  testing_util::CollectingSink stopping;
  stopping.stopAfterQuestions = 1;
  EXPECT_THROW(WriteDrives(log, options(), "A", index_, stopping), RunStopped);
  EXPECT_EQ(before, readFile(dir_.file("A_Drives.csv")));
  testing_util::expectError([&] { WriteDrives(dir_.file("B.csv"), options(), "B", index_, sink_); },
                            "File not found");
}

// Rows that begin with the bytes of the row before are still held to the
// reader's split: one whose fields the split makes other than nine fails
// with the reader's own message, and one of nine fields with quotes is read.
TEST_F(WriteDrivesTest, RowsKnownByTheirBytesKeepTheReadersFields) {
  const std::string log = dir_.file("R.csv");
  const std::string first = "VLT-EV-A-0018,2021-03-01,08:00:00,37.5,127.0,0.0,80,0,N";
  const std::string next = "VLT-EV-A-0018,2021-03-01,08:00:01,";
  // The reader's message, as a step that picks each row by its second and
  // then reads it whole would give it.
  const auto readersMessage = [&]() -> std::string {
    GpsReader reader(dir_.file("R_GPS.csv"));
    DayRow row;
    try {
      while (reader.next()) {
        if ((kEverySecond >> reader.secondOfMinute() & 1) != 0) reader.readRow(row);
      }
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  };
  for (const std::string& second : {next + "37.5,127.0,0.0,80,0,N,9",     // ten fields
                                    next + "37.5,127.0,0.0,80,0",         // eight fields
                                    next + "37.5,127.0,\"0.0,80,0,N"}) {  // an open quote
    SCOPED_TRACE(second);
    writeFile(dir_.file("R_GPS.csv"), first + "\r\n" + second + "\r\n");
    const std::string message = readersMessage();
    ASSERT_NE(std::string::npos, message.find(":2: ")) << message;
    testing_util::expectError([&] { WriteDrives(log, options(), "R", index_, sink_); }, message);
  }
  // A vehicle that was quoted with a comma in it: the same bytes unquoted
  // are two fields.
  writeFile(dir_.file("R_GPS.csv"),
            "\"VLT-EV-A,0018\",2021-03-01,08:00:00,37.5,127.0,0.0,80,0,N\r\n"
            "\"VLT-EV-A,0018\",2021-03-01,08:00:01,37.5,127.0,0.0,80,0,N\r\n"
            "VLT-EV-A,0018,2021-03-01,08:00:02,37.5,127.0,0.0,80,0,N\r\n");
  const std::string message = readersMessage();
  ASSERT_NE(std::string::npos, message.find(":3: ")) << message;
  testing_util::expectError([&] { WriteDrives(log, options(), "R", index_, sink_); }, message);

  // Quotes and a blank that the split reads as nine fields.
  writeFile(dir_.file("R_GPS.csv"), first + "\r\n" + next + "37.5,127.0,\"0.0\",80, 0,N\r\n" +
                                        next.substr(0, 31) + "02,37.5,127.0,0.0,80,0,\"C\"\r\n");
  WriteDrives(log, options(), "R", index_, sink_);
  const CsvTable quality(dir_.file("R_Quality.csv"));
  ASSERT_EQ(1u, quality.rows.size());
  EXPECT_EQ(3, quality.number(0, "Rows"));
  const CsvTable charges(dir_.file("R_Charges.csv"));
  ASSERT_EQ(1u, charges.rows.size());
  EXPECT_EQ(3, charges.number(0, "GPS-str"));
}

// Times are read by the text they follow when they come one second apart:
// every minute, hour and day turn, a gap and a time of another form give the
// instants that the full rule gives.
TEST_F(WriteDrivesTest, InstantsAcrossMinutesHoursAndMidnight) {
  const std::string log = dir_.file("T.csv");
  std::string gps;
  int row = 0;
  for (const char* dateTime :
       {"2021-03-01,9:59:57", "2021-03-01,09:59:58", "2021-03-01,09:59:59", "2021-03-01,10:00:00",
        "2021-03-01,10:00:01", "2021-03-01,10:00:03", "2021-03-01,10:00:04", "2021-03-01,10:10:03",
        "2021-03-01,23:59:59", "2021-03-02,00:00:00", "2021-03-02,00:00:01",
        "2021-03-02,00:00:02"}) {
    gps += std::string("VLT-EV-A-0018,") + dateTime + ",37.5" + std::to_string(100 + row++) +
           ",127.0,10.0,80,36,N\r\n";
  }
  writeFile(dir_.file("T_GPS.csv"), gps);
  WriteDrives(log, options(), "T", index_, sink_);

  const CsvTable drives(dir_.file("T_Drives.csv"));
  ASSERT_EQ(3u, drives.rows.size());
  struct Expected {
    const char* start;
    double seconds, rows;
  };
  const Expected expected[] = {{"09:59:57", 7, 7}, {"10:10:03", 0, 1}, {"23:59:59", 3, 4}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(expected[i].start, drives.rows[i][3]) << "drive " << i;
    EXPECT_EQ(expected[i].seconds, drives.number(i, "Seconds")) << "drive " << i;
    EXPECT_EQ(expected[i].rows, drives.number(i, "Rows")) << "drive " << i;
  }
  const CsvTable quality(dir_.file("T_Quality.csv"));
  ASSERT_EQ(2u, quality.rows.size());
  EXPECT_EQ(9, quality.number(0, "Rows"));
  EXPECT_EQ(49796, quality.number(0, "LongestGap"));  // 10:10:03 to 23:59:59
  EXPECT_EQ(2, quality.number(0, "GapsOver60"));
  EXPECT_EQ(3, quality.number(1, "Rows"));
  EXPECT_EQ(1, quality.number(1, "LongestGap"));
}

// The step reads most rows only as far as the events need them; its files
// must be those of every processed row read whole. A demo log, with rows of
// a second vehicle, speeds on both sides of MinSpeed's whole part and
// charging sessions added, and the rows that test the quick read, under
// every second and under the even seconds only.
TEST_F(WriteDrivesTest, FilesAreThoseOfEveryRowReadWhole) {
  const std::string log = dir_.file("W.csv");
  demo::writeVehicleLog(log, "VLT-EV-A-0018", 2021, 3, 1, 3, 7);
  ExtractGPS(log, sink_);
  std::string extra;
  for (const char* row : {"VLT-EV-A-0019,2021-03-03,23:59:58,37.51,127.01,0.5,50,0,-",
                          "VLT-EV-A-0019,2021-03-03,23:59:59,37.51,127.01,1.9,50,3,-",
                          "VLT-EV-A-0019,2021-03-04,00:00:00,37.5101,127.01,1.0,50,3,C",
                          "VLT-EV-A-0019,2021-03-04,00:00:01,37.5102,127.01,01.3,50,3,C",
                          "VLT-EV-A-0019,2021-03-04,00:00:02,37.5103,127.01,.4,50,3,N",
                          "VLT-EV-A-0019,2021-03-04,00:00:03,37.5104,127.01,9.,50,3,N",
                          "VLT-EV-A-0018,2021-03-04,00:00:04,37.5105,127.01,0.2,50,3,N",
                          // Charging: a gap of exactly SessionGap, then one more second,
                          // a row that drives too, and rows of a date that opens no day.
                          "VLT-EV-A-0019,2021-03-04,00:00:05,37.5106,127.01,0.0,50,3,C",
                          "VLT-EV-A-0019,2021-03-04,00:00:06,37.5106,127.01,0.0,50,4,C",
                          "VLT-EV-A-0019,2021-03-04,00:05:06,37.5106,127.01,0.0,50,5,C",
                          "VLT-EV-A-0019,2021-03-04,00:10:07,37.5107,127.01,0.0,50,6,C",
                          "VLT-EV-A-0019,2021-03-04,00:10:08,37.5107,127.01,0.0,50,6.5,C",
                          "VLT-EV-A-0019,2021-03-04,00:10:09,37.5108,127.01,2.0,50,6.5,C",
                          "VLT-EV-A-0019,2021-03-04,00:10:10,37.5109,127.01,0.0,50,6.5,C",
                          "VLT-EV-A-0019,1999-12-31,00:10:11,37.5,127.0,0.0,50,7,C",
                          "VLT-EV-A-0019,1999-12-31,00:10:12,37.5,127.0,0.0,50,7,C",
                          "VLT-EV-A-0019,2021-03-04,00:10:13,37.5,127.0,0.0,50,8,C",
                          "VLT-EV-A-0019,2021-03-04,00:10:14,37.5,127.0,0.0,50,9,C",
                          // A stretch that ends on a quiet row, before rows of a
                          // date that opens no day and another vehicle.
                          "VLT-EV-A-0019,2021-03-04,00:10:15,37.52,127.02,0.0,50,9.5,-",
                          "VLT-EV-A-0019,1999-12-31,00:10:16,37.6,127.1,0.0,50,10,-",
                          "VLT-EV-A-0018,2021-03-04,00:10:17,37.53,127.03,0.0,50,11,-",
                          "VLT-EV-A-0018,2021-03-04,00:10:18,37.54,127.04,0.0,50,12,-"}) {
    extra += std::string(row) + "\r\n";
  }
  for (const std::string& row : testing_util::quickGpsRows()) extra += row + "\r\n";
  writeFile(dir_.file("W_GPS.csv"), readFile(dir_.file("W_GPS.csv")) + extra);
  index_.set(19, "257.0019", "서울", "자가용");

  for (const std::uint64_t seconds : {kEverySecond, std::uint64_t{0x5555555555555555}}) {
    SCOPED_TRACE(seconds == kEverySecond ? "every second" : "even seconds");
    EventOptions o = options();
    o.sampleSeconds = seconds;
    WriteDrives(log, o, "W", index_, sink_);

    GpsReader reader(dir_.file("W_GPS.csv"));
    VehicleCache vehicles(index_);
    DriveEvents events(o);
    StopFinder stops(o);
    while (reader.next()) {
      const std::int32_t second = reader.secondOfMinute();
      if ((seconds >> second & 1) == 0) continue;
      DayRow row;
      reader.readRow(row);
      vehicles.lookUp(row.vehicle, row);
      events.add(EventRow(row));
      stops.addRow(row);
    }
    events.finish(static_cast<std::int32_t>(reader.lineNo()));
    stops.finish(events.sessions());
    const auto expected = [](const std::string& header, const auto& items, auto line) {
      std::string text = header + "\r\n";
      for (const auto& item : items) text += line(item, "W") + "\r\n";
      return text;
    };
    ASSERT_GT(events.drives().size(), 3u);
    ASSERT_GT(events.sessions().size(), 1u);
    EXPECT_EQ(expected(drivesHeader(), events.drives(), driveLine),
              readFile(dir_.file("W_Drives.csv")));
    EXPECT_EQ(expected(chargesHeader(), events.sessions(), sessionLine),
              readFile(dir_.file("W_Charges.csv")));
    EXPECT_EQ(expected(qualityHeader(), events.days(), qualityLine),
              readFile(dir_.file("W_Quality.csv")));
    ASSERT_GT(stops.stops().size(), 3u);
    EXPECT_EQ(
        expected(stopsHeader(), stops.stops(),
                 [](const Stop& stop, std::string_view file) { return stopLine(stop, file); }),
        readFile(dir_.file("W_Stops.csv")));
  }
}

}  // namespace
}  // namespace core
