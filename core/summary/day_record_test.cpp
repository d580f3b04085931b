/*
 * Checks the day-record functions against fixed values: the widths of the record's columns against
 * the header, exact formatted text, charge-flag parsing and the rules of accumulateRow.
 * AccumulateTest starts a day at a known point, and each following row comes one second later and
 * a given number of degrees north, so every step's length and time are known in advance.
 */
#include "core/summary/day_record.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/records/day_record_format.h"
#include "core/values/format.h"
#include "core/values/parse.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;

// Empty fields are kept: n commas give n+1 parts, so a blank column still counts toward the total.
std::vector<std::string> splitOnCommas(std::string_view line) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t comma; (comma = line.find(',', start)) != std::string_view::npos;
       start = comma + 1) {
    parts.emplace_back(line.substr(start, comma - start));
  }
  parts.emplace_back(line.substr(start));
  return parts;
}

// Only the vehicle texts and the position are set, which are the parts formatDayRecord takes from
// the closing row.
DayRow closingRow() {
  DayRow row;
  row.carNo = "123.4567";
  row.region = "Seoul";
  row.usage = "Taxi";
  row.lat = 37.6;
  row.lon = 127.1;
  return row;
}

// The header names the columns of a record: as many names as a record has
// fields, each name as wide as its column where the column has a fixed width.
TEST(DayRecord, HeaderNamesEveryColumnOfARecord) {
  DayState state(parseDate("1999-12-31"));
  state.PrevDate = parseDate("2021-03-01");
  const std::vector<std::string> names = splitOnCommas(kOutHeader);
  const std::vector<std::string> columns =
      splitOnCommas(formatDayRecord(state, closingRow(), "A123"));
  ASSERT_EQ(21u, names.size());
  ASSERT_EQ(names.size(), columns.size());
  // The columns from Dates to fChrTime and from GPS-str to GPS-Lon line up
  // with their names.
  for (std::size_t i : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18}) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(names[i].size(), columns[i].size());
  }
}

TEST(DayRecord, FormatsTheColumns) {
  DayState state(parseDate("1999-12-31"));
  state.PrevDate = parseDate("2021-03-01");
  state.DistGPS = 1234.5;
  state.DistCan = 2000.49;
  state.MaxR = 812.5;
  // 3725 s is 1 h 2 min 5 s, so it prints as 01:02:05 and as 0.04311343 days.
  state.RunTime = 3725.0 / 86400;  // 01:02:05
  state.RunStart = parseTime("08:00:01");
  state.ChrTime = 0.5;
  state.ChrStart = -1;
  state.SOCstr = 80.5;
  state.SOCend = 61.4;
  state.GPSstr = 12;
  state.GPSend = 86411;
  // The expected line shows the rounding: 1234.5 gives 1235, 812.5 gives 813, 2000.49 gives 2000
  // and 80.5 gives 81. ChrStart -1 prints as 00:00:00, and ChrTime 0.5 as 12:00:00.
  EXPECT_EQ(
      "  1, 123.4567, 2021-03-01,    1235,    2000,   813, 01:02:05, 08:00:01, 12:00:00, "
      "00:00:00,0.04311343,0.50000000,    81,    61,            A123,      12,   86411,"
      "37.600000,127.100000,Seoul,Taxi",
      formatDayRecord(state, closingRow(), "A123"));
}

TEST(DayRecord, LongValuesAreWrittenWhole) {
  DayState state(parseDate("1999-12-31"));
  state.PrevDate = parseDate("2021-03-01");
  DayRow row = closingRow();
  row.carNo = "";
  const std::string record =
      formatDayRecord(state, row, "a/very/long/listed/name/of/the/vehicle/log");
  // An empty carNo leaves its group and car columns blank at full width, and a GPS-File name wider
  // than its column is written without being cut.
  EXPECT_EQ(0u, record.rfind("   ,         , 2021-03-01,", 0)) << record;
  EXPECT_NE(std::string::npos, record.find(",a/very/long/listed/name/of/the/vehicle/log,"));
}

TEST(DayRecord, ChargeFlag) {
  struct Case {
    const char* name;
    double before;
    const char* flag;
    double after;
  };
  const Case cases[] = {
      {"C charges", 0, "C", 1},           {"N does not", 1, "N", 0},
      {"minus has no state", 1, "-", -1}, {"x carries 1", 1, "x", 1},
      {"empty carries -1", -1, "", -1},   {"Ch is not C", 0, "Ch", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DayState state(0);
    state.ChargeFlag = c.before;
    setChargeFlag(state, c.flag);
    EXPECT_EQ(c.after, state.ChargeFlag);
  }
}

// A day started at 37.5, 127.0 at 08:00:00 with state of charge 80.
class AccumulateTest : public ::testing::Test {
 protected:
  AccumulateTest() : state_(parseDate("1999-12-31")) {
    start_.date = parseDate("2021-03-01");
    start_.time = parseTime("08:00:00");
    start_.lat = 37.5;
    start_.lon = 127.0;
    start_.soc = 80;
    // startDay copies LineNo into GPSstr, which is why GPSstr is 1. rememberRow then makes the
    // start row the previous row for the first step.
    state_.LineNo = 1;
    startDay(state_, start_);
    rememberRow(state_, start_);
  }

  // Only time, latitude, the speeds and soc differ from start_, so the step runs due north over
  // exactly one second.
  DayRow next(double dLat, double speed, double soc = 80, double vehicleSpeed = 0) {
    DayRow row = start_;
    row.time = parseTime("08:00:01");
    row.lat = start_.lat + dLat;
    row.gpsSpeed = speed;
    row.soc = soc;
    row.vehicleSpeed = vehicleSpeed;
    return row;
  }

  const double minSpeed_ = 5 / 3.6;
  DayRow start_;
  DayState state_;
};

TEST_F(AccumulateTest, StartOfDayResets) {
  EXPECT_EQ(-1, state_.RunStart);
  EXPECT_EQ(-1, state_.ChrStart);
  EXPECT_EQ(80, state_.SOCstr);
  EXPECT_EQ(1, state_.GPSstr);
  EXPECT_EQ(0, state_.SOCend);  // a starting row does not set it
}

TEST_F(AccumulateTest, StepOf00001DegreeCounts) {
  accumulateRow(state_, next(0.0001, 5), minSpeed_, 1);
  // 0.0001 degree of latitude on a 6371 km sphere is 6371000 × 0.0001 × pi/180 ≈ 11.119 m, under
  // the 22.222 m limit. One second of driving adds 1/86400 day.
  EXPECT_NEAR(11.119, state_.DistGPS, 0.001);
  EXPECT_NEAR(1.0 / 86400, state_.RunTime, 1e-12);
  EXPECT_NEAR(11.119, state_.MaxR, 0.001);
  EXPECT_EQ(parseTime("08:00:01"), state_.RunStart);
}

TEST_F(AccumulateTest, DistGpsBeyond32BitsFailsAtTheStepThatTakesItThere) {
  // DistGPS is printed "%8.0f" into a 32-bit column: a day of some hundred
  // million steps could pass it. 2147483636 m and a step of 11.119 m still
  // print 2147483647; the next step does not.
  state_.DistGPS = 2147483636;
  const DayRow first = next(0.0001, 5);
  // 2147483636 + 11.119 = 2147483647.119, which still prints as 2147483647.
  accumulateRow(state_, first, minSpeed_, 1);
  EXPECT_EQ("2147483647", formatFixed(state_.DistGPS, 0));
  // The next row is a further 0.0001 degree north of this one, so its step is again 11.119 m and
  // takes the sum to about 2147483658.
  rememberRow(state_, first);
  expectError([&] { accumulateRow(state_, next(0.0002, 5), minSpeed_, 1); },
              "the step to this row takes the day's DistGPS beyond 2147483647 m");
}

TEST_F(AccumulateTest, StepOf00002DegreeIsRejectedButReachGrows) {
  // 22.239 m is above kMaxStepMetres (200/9 ≈ 22.222 m), so no distance or time is added, yet MaxR
  // still takes the reach.
  accumulateRow(state_, next(0.0002, 5), minSpeed_, 1);
  EXPECT_EQ(0, state_.DistGPS);
  EXPECT_EQ(0, state_.RunTime);
  EXPECT_NEAR(22.239, state_.MaxR, 0.001);
}

TEST_F(AccumulateTest, StationaryDrivingRowOnlySetsRunStart) {
  // A zero step fails the step > 0 test. Speed 5 is still above 5/3.6, and above 1.0, so RunStart
  // is set.
  accumulateRow(state_, next(0, 5), minSpeed_, 1);
  EXPECT_EQ(0, state_.DistGPS);
  EXPECT_EQ(0, state_.RunTime);
  EXPECT_EQ(0, state_.MaxR);
  EXPECT_EQ(parseTime("08:00:01"), state_.RunStart);
}

TEST_F(AccumulateTest, StrictComparisons) {
  struct Case {
    const char* name;
    double speed;
    double minSpeed;
    bool distance;  // step taken
    bool runStart;
  };
  const Case cases[] = {
      {"speed equal to MinSpeed is not driving", 5 / 3.6, 5 / 3.6, false, false},
      {"speed of exactly 1.0 drives but sets no RunStart", 1.0, 1 / 3.6, true, false},
      {"speed above 1.0 sets RunStart", 1.01, 1 / 3.6, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case works on a copy of the fixture state, so one case cannot change the next.
    DayState state = state_;
    accumulateRow(state, next(0.0001, c.speed), c.minSpeed, 1);
    EXPECT_EQ(c.distance, state.DistGPS > 0);
    EXPECT_EQ(c.runStart, state.RunStart != -1);
  }
}

TEST_F(AccumulateTest, ChargingStartNeedsARise) {
  DayState state = state_;
  // PrevSOC is 80 from the fixture, and an equal value is no rise. Nothing calls rememberRow in
  // between, so 80.5 is also compared with 80.
  accumulateRow(state, next(0, 0, 80), minSpeed_, 1);
  EXPECT_EQ(-1, state.ChrStart);
  accumulateRow(state, next(0, 0, 80.5), minSpeed_, 1);
  EXPECT_EQ(parseTime("08:00:01"), state.ChrStart);
}

TEST_F(AccumulateTest, SampleIntervalCounts) {
  state_.ChargeFlag = 1;
  // 36 km/h is 10 m/s, or 20 m over 2 s. With ChargeFlag 1, ChrTime grows by those 2 s as a
  // fraction of a day.
  accumulateRow(state_, next(0, 0, 80, 36), minSpeed_, 2);
  EXPECT_DOUBLE_EQ(20, state_.DistCan);
  EXPECT_DOUBLE_EQ(2.0 / 86400, state_.ChrTime);
  EXPECT_EQ(80, state_.SOCend);
}

TEST_F(AccumulateTest, NoChargingStateKeepsSocEnd) {
  state_.SOCend = 55;
  state_.ChargeFlag = -1;
  // With ChargeFlag -1 SOCend stays 55. With 0 it follows the row's 70 but adds no charging time.
  accumulateRow(state_, next(0, 0, 70), minSpeed_, 1);
  EXPECT_EQ(55, state_.SOCend);
  state_.ChargeFlag = 0;
  accumulateRow(state_, next(0, 0, 70), minSpeed_, 1);
  EXPECT_EQ(70, state_.SOCend);
  EXPECT_EQ(0, state_.ChrTime);
}

}  // namespace
}  // namespace core
