/*
 * Tests DriveEvents and its line writers by feeding hand-made rows through eventsOf, which builds
 * each DayRow with fixed vehicle columns and finishes the file. The rendered session, drive and
 * quality lines are compared whole, so the expected texts pin the column order. Further checks
 * cover how sessions and drives split at SessionGap, which GPS steps count toward a drive's
 * distance, the Cut column at the ends of the file's days, and that each line has as many fields
 * as its header.
 */
#include "core/drives/drive_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/csv_record.h"
#include "core/values/parse.h"

namespace core {
namespace {

constexpr double kStep = 11.1195;  // metres from latitude 37.5 to 37.5001 at equal longitude

// One row of the test GPS file; longitude is always 127, and vehicleSpeed defaults to 0, so such
// rows add no CAN distance.
struct Row {
  const char* date;
  const char* time;
  double lat;
  double gpsSpeed;  // m/s
  double soc;
  const char* flag;
  double vehicleSpeed = 0;  // km/h
};

// The events of `rows`, read as lines 1, 2, ... of a GPS file at longitude
// 127, with MinSpeed 5 km/h and SessionGap 300 s.
DriveEvents eventsOf(const std::vector<Row>& rows) {
  // MinSpeed 5 km/h is about 1.389 m/s; a SampleInterval of 1 makes each driving row add its
  // vehicle speed / 3.6 metres to distCan.
  DriveEvents events(EventOptions{5 / 3.6, 1, 300});
  std::int32_t line = 0;
  for (const Row& r : rows) {
    DayRow row;
    // Lines are numbered from 1, so a row's position in `rows` plus one is its GPS-str or GPS-end.
    row.line = ++line;
    row.carNo = "157.0018";
    row.region = "광주";
    row.usage = "택시";
    row.date = parseDate(r.date);
    row.time = parseTime(r.time);
    row.lat = r.lat;
    row.lon = 127;
    row.gpsSpeed = r.gpsSpeed;
    row.soc = r.soc;
    row.vehicleSpeed = r.vehicleSpeed;
    row.charging = r.flag;
    // Every field is filled, so none of the NaN rules for unread fields come into play here.
    events.add(EventRow(row));
  }
  // With no rows, line stays 0 and finish still closes whatever is open.
  events.finish(line);
  return events;
}

std::vector<std::string> sessionLines(const DriveEvents& events) {
  std::vector<std::string> lines;
  for (const ChargingSession& s : events.sessions()) lines.push_back(sessionLine(s, "A1"));
  return lines;
}

// The seventh field of a session line is its seconds and the eighth its row count. For example,
// 23:58:00 to 00:01:00 gives 180 s over 4 rows, and the session carries on across midnight because
// instants count days as well as times.
TEST(DriveEvents, ChargingSessionsAreTheChargingRowsSplitAtLongGaps) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::vector<std::string> sessions;
  };
  const Case cases[] = {
      {"across midnight",
       {{"2021-03-01", "23:58:00", 37.5, 0, 50, "C"},
        {"2021-03-01", "23:59:00", 37.5, 0, 51, "C"},
        {"2021-03-02", "00:00:00", 37.5, 0, 52.5, "C"},
        {"2021-03-02", "00:01:00", 37.5, 0, 53, "C"}},
       {"1,157.0018,2021-03-01,23:58:00,2021-03-02,00:01:00,180,4,50,53,3,37.500000,127.000000,"
        "A1,1,4,광주,택시,both"}},
      {"a gap of exactly SessionGap keeps one session",
       {{"2021-03-01", "10:00:00", 37.5, 0, 50, "C"},
        {"2021-03-01", "10:05:00", 37.5, 0, 50.1, "C"}},
       {"1,157.0018,2021-03-01,10:00:00,2021-03-01,10:05:00,300,2,50,50.1,0.1,37.500000,"
        "127.000000,A1,1,2,광주,택시,both"}},
      {"one second more splits it",
       {{"2021-03-01", "10:00:00", 37.5, 0, 50, "C"}, {"2021-03-01", "10:05:01", 37.5, 0, 51, "C"}},
       {"1,157.0018,2021-03-01,10:00:00,2021-03-01,10:00:00,0,1,50,50,0,37.500000,127.000000,A1,1,"
        "1,광주,택시,start",
        "1,157.0018,2021-03-01,10:05:01,2021-03-01,10:05:01,0,1,51,51,0,37.500000,127.000000,A1,2,"
        "2,광주,택시,end"}},
      {"N and - inside a charge: only the C rows count",
       {{"2021-03-01", "10:00:00", 37.5, 0, 50, "C"},
        {"2021-03-01", "10:01:00", 37.5, 0, 60, "N"},
        {"2021-03-01", "10:02:00", 37.5, 0, 70, "-"},
        {"2021-03-01", "10:03:00", 37.5, 0, 55, "C"}},
       {"1,157.0018,2021-03-01,10:00:00,2021-03-01,10:03:00,180,2,50,55,5,37.500000,127.000000,A1,"
        "1,4,광주,택시,both"}},
      {"a day with one row",
       {{"2021-03-01", "10:00:00", 37.5, 0, 50, "C"}},
       {"1,157.0018,2021-03-01,10:00:00,2021-03-01,10:00:00,0,1,50,50,0,37.500000,127.000000,A1,1,"
        "1,광주,택시,both"}},
      {"no GPS rows", {}, {}},
      {"a day of 1999-12-31 or earlier has no day record, so no session",
       {{"1999-12-31", "10:00:00", 37.5, 0, 50, "C"}, {"1999-12-31", "10:01:00", 37.5, 0, 51, "C"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SCOPED_TRACE tags any failure with the case's name.
    EXPECT_EQ(c.sessions, sessionLines(eventsOf(c.rows)));
  }
}

// The 200/9 m limit is about 22.22 m, so the 0.0002 degree step of about 22.24 m is rejected, and
// so is the jump to 37.6.
TEST(DriveEvents, DrivesSumTheSummarysAcceptedSteps) {
  // Parked, then driving north 0.0001 degrees a second, a step of 0.0002
  // degrees that the summary rejects, a stop of 300 s at a standstill, then a
  // stop of 301 s; the last drive crosses midnight.
  const DriveEvents events = eventsOf({
      {"2021-03-01", "08:00:00", 37.5000, 0, 80, "N"},
      {"2021-03-01", "08:00:01", 37.5001, 10, 80, "N", 36},  // step from the parked row
      {"2021-03-01", "08:00:02", 37.5002, 10, 79.9, "N", 36},
      {"2021-03-01", "08:00:03", 37.5004, 12, 79.9, "N", 36},  // 22.24 m: rejected
      {"2021-03-01", "08:05:03", 37.5005, 10, 79.8, "N", 36},  // 300 s later: same drive
      {"2021-03-01", "08:10:04", 37.5006, 10, 79.8, "N", 36},  // 301 s later: a new drive
      {"2021-03-01", "23:59:59", 37.6000, 10, 70, "N"},        // far away: rejected
      {"2021-03-02", "00:00:00", 37.6001, 10, 70, "N"},        // starts a day: no step
      {"2021-03-02", "00:00:01", 37.6002, 10, 69, "N"},
  });
  ASSERT_EQ(3u, events.drives().size());
  const Drive& first = events.drives()[0];
  EXPECT_EQ(4, first.span.rows);
  EXPECT_EQ(302, first.span.seconds);
  EXPECT_EQ(2, first.span.firstLine);
  EXPECT_EQ(5, first.span.lastLine);
  EXPECT_NEAR(3 * kStep, first.distGps, 0.001);
  // 36 km/h is 10 m/s, times 1 s, over 4 rows: 40 m.
  EXPECT_NEAR(40.0, first.distCan, 1e-9);
  EXPECT_NEAR(12.0, first.maxSpeed, 1e-12);
  const Drive& second = events.drives()[1];
  EXPECT_EQ(1, second.span.rows);
  EXPECT_NEAR(kStep, second.distGps, 0.001);
  const Drive& third = events.drives()[2];
  EXPECT_EQ(3, third.span.rows);
  EXPECT_EQ(2, third.span.seconds);
  // Only the step within 2021-03-02 counts: the step to 23:59:59 is far
  // longer than 200/9 m, and the row at midnight starts a day.
  EXPECT_NEAR(kStep, third.distGps, 0.001);

  EXPECT_EQ(
      "1,157.0018,2021-03-01,08:00:01,2021-03-01,08:05:03,302,4,33.358,40.000,43.2,80,79.8,0.2,"
      "599.55,37.500100,127.000000,37.500500,127.000000,\"A1, B\",2,5,광주,택시,",
      driveLine(first, "A1, B"));

  ASSERT_EQ(2u, events.days().size());
  // Day one has 7 rows. Its longest gap is 08:10:04 to 23:59:59, which is 56995 s. Three gaps
  // exceed 60 s (300, 301, 56995), and two steps are rejected.
  EXPECT_EQ("1,157.0018,2021-03-01,7,56995,3,2,A1,1,7,광주,택시",
            qualityLine(events.days()[0], "A1"));
  EXPECT_EQ("1,157.0018,2021-03-02,2,1,0,0,A1,8,9,광주,택시", qualityLine(events.days()[1], "A1"));
}

// Both rows share one position and have no vehicle speed, so both distances are 0 and the
// charge-per-distance field is left empty.
TEST(DriveEvents, ADriveWithoutDistanceHasNoChargePerDistance) {
  const DriveEvents events = eventsOf({{"2021-03-01", "08:00:00", 37.5, 10, 80, "N"},
                                       {"2021-03-01", "08:00:01", 37.5, 10, 79, "N"}});
  ASSERT_EQ(1u, events.drives().size());
  EXPECT_EQ(
      "1,157.0018,2021-03-01,08:00:00,2021-03-01,08:00:01,1,2,0.000,0.000,36.0,80,79,1,,"
      "37.500000,127.000000,37.500000,127.000000,A1,1,2,광주,택시,both",
      driveLine(events.drives()[0], "A1"));
}

// The Cut of each drive and each session, in file order.
std::vector<std::string> cutsOf(const DriveEvents& events, bool drives) {
  // Cut is the last field of both line kinds, so splitting each line and taking its back yields
  // it.
  std::vector<std::string> cuts;
  std::vector<std::string> fields;
  const auto add = [&](const std::string& line) {
    splitCsvRecord(line, fields);
    cuts.push_back(fields.back());
  };
  if (drives) {
    for (const Drive& d : events.drives()) add(driveLine(d, "A1"));
  } else {
    for (const ChargingSession& s : events.sessions()) add(sessionLine(s, "A1"));
  }
  return cuts;
}

// An event that holds the first or the last processed row of the file's
// days may have begun before the log or gone on after it.
TEST(DriveEvents, EventsAtTheEndsOfTheFileAreCut) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::vector<std::string> drives, sessions;
  };
  // A parked row placed first keeps later events from holding the file's first processed row.
  const Row parked{"2021-03-01", "07:00:00", 37.5, 0, 50, "N"};
  // In the 1999 cases the 1999 row belongs to no day, so the first or last row of the file's days
  // is the 2021 row next to it.
  const Case cases[] = {
      {"rows before and after: not cut",
       {parked,
        {"2021-03-01", "08:00:00", 37.5, 10, 50, "N"},
        {"2021-03-01", "09:00:00", 37.5, 0, 50, "C"},
        {"2021-03-01", "10:00:00", 37.5, 0, 50, "N"}},
       {""},
       {""}},
      {"the first row",
       {{"2021-03-01", "08:00:00", 37.5, 10, 50, "C"},
        {"2021-03-01", "09:00:00", 37.5, 0, 50, "N"}},
       {"start"},
       {"start"}},
      {"the last row", {parked, {"2021-03-01", "08:00:00", 37.5, 10, 50, "C"}}, {"end"}, {"end"}},
      {"both ends",
       {{"2021-03-01", "08:00:00", 37.5, 0, 50, "C"}, {"2021-03-01", "08:01:00", 37.5, 0, 51, "C"}},
       {},
       {"both"}},
      {"still open at the end, but parked rows follow it",
       {parked,
        {"2021-03-01", "08:00:00", 37.5, 10, 50, "C"},
        {"2021-03-01", "08:01:00", 37.5, 0, 50, "N"}},
       {""},
       {""}},
      {"split at a gap: only the later part reaches the end",
       {parked,
        {"2021-03-01", "08:00:00", 37.5, 0, 50, "C"},
        {"2021-03-01", "09:00:00", 37.5, 0, 60, "C"}},
       {},
       {"", "end"}},
      {"a day of 1999 before the first day: its rows are in no day",
       {{"1999-12-31", "07:00:00", 37.5, 0, 50, "N"},
        {"2021-03-01", "08:00:00", 37.5, 0, 50, "C"},
        {"2021-03-01", "08:30:00", 37.5, 0, 50, "N"}},
       {},
       {"start"}},
      {"a day of 1999 after the last day",
       {parked,
        {"2021-03-01", "08:00:00", 37.5, 10, 50, "N"},
        {"1999-12-31", "08:00:01", 37.5, 10, 50, "N"}},
       {"end"},
       {}},
      {"across midnight, the first row of the second day is no end",
       {parked,
        {"2021-03-01", "23:59:59", 37.5, 10, 50, "N"},
        {"2021-03-02", "00:00:00", 37.5, 10, 50, "N"},
        {"2021-03-02", "00:10:00", 37.5, 0, 50, "N"}},
       {""},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DriveEvents events = eventsOf(c.rows);
    EXPECT_EQ(c.drives, cutsOf(events, true));
    EXPECT_EQ(c.sessions, cutsOf(events, false));
  }
}

// A file name with quotes and a comma checks that quoted fields come back whole when split.
TEST(DriveEvents, EveryLineHasItsHeadersColumns) {
  const DriveEvents events = eventsOf({{"2021-03-01", "08:00:00", 37.5, 10, 80, "C", 20},
                                       {"2021-03-01", "08:00:01", 37.5001, 10, 79, "C", 20}});
  ASSERT_EQ(1u, events.drives().size());
  ASSERT_EQ(1u, events.sessions().size());
  ASSERT_EQ(1u, events.days().size());
  const std::string gpsFile = "A \"1\", B";
  const std::pair<std::string, std::string> files[] = {
      {drivesHeader(), driveLine(events.drives()[0], gpsFile)},
      {chargesHeader(), sessionLine(events.sessions()[0], gpsFile)},
      {qualityHeader(), qualityLine(events.days()[0], gpsFile)},
  };
  std::vector<std::string> names, fields;
  for (const auto& [header, line] : files) {
    SCOPED_TRACE(header);
    splitCsvRecord(header, names);
    splitCsvRecord(line, fields);
    ASSERT_EQ(names.size(), fields.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Only GPS-File, CarNO and Usage are compared by value; every other field is compared with
      // itself, so for those columns only the count in the ASSERT above is checked.
      const std::string& expected = names[i] == "GPS-File" ? gpsFile
                                    : names[i] == "CarNO"  ? std::string("157.0018")
                                    : names[i] == "Usage"  ? std::string("택시")
                                                           : fields[i];
      EXPECT_EQ(expected, fields[i]) << names[i];
    }
  }
}

}  // namespace
}  // namespace core
