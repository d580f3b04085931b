#include "core/export/route_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/records/event_tables.h"
#include "tests/event_rows.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::crlfLines;
using testing_util::eventRow;
using testing_util::expectError;
using testing_util::TempDir;

// Two days of one vehicle: one row on 03-01, three on 03-02.
const char* kGpsFile =
    "KEV-2021-0020Z,2021-03-01,23:59:59,37.501234,127.032198,13.45,81.5,48,N\r\n"
    "KEV-2021-0020Z,2021-03-02,00:00:01,37.5,127.25,0.00,81.0,0,N\r\n"
    "KEV-2021-0020Z,2021-03-02,00:00:02,37.501,127.251,1.20,81.0,4,N\r\n"
    "KEV-2021-0020Z,2021-03-02,08:30:00,-33.25,-70.5,0.00,80.5,0,C\r\n";

TEST(RouteExport, ReadsTheRowsOfOneDay) {
  TempDir dir;
  const std::string path = dir.file("A_GPS.csv");
  testing_util::writeFile(path, kGpsFile);
  const DayRoute route = readDayRoute(path, "2021-03-02");
  EXPECT_EQ("KEV-2021-0020Z", route.vehicle);
  ASSERT_EQ(3u, route.points.size());
  EXPECT_EQ("08:30:00", route.points[2].time);
  EXPECT_DOUBLE_EQ(-33.25, route.points[2].latitude);
  EXPECT_DOUBLE_EQ(-70.5, route.points[2].longitude);
}

// 03-01 has one row, so the GeoJSON geometry is a Point in [longitude, latitude] order. GPX is
// checked only by substring.
TEST(RouteExport, OnePointIsAPoint) {
  TempDir dir;
  const std::string path = dir.file("A_GPS.csv");
  testing_util::writeFile(path, kGpsFile);
  const DayRoute route = readDayRoute(path, "2021-03-01");
  EXPECT_EQ(
      "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":"
      "{\"vehicle\":\"KEV-2021-0020Z\",\"date\":\"2021-03-01\",\"times\":"
      "[\"2021-03-01T23:59:59+09:00\"]},\"geometry\":{\"type\":\"Point\",\"coordinates\":"
      "[127.032198,37.501234]}}]}\n",
      routeGeoJson(route));
  const std::string gpx = routeGpx(route);
  EXPECT_NE(std::string::npos, gpx.find("<trkpt lat=\"37.501234\" lon=\"127.032198\">"
                                        "<time>2021-03-01T23:59:59+09:00</time></trkpt>"));
}

TEST(RouteExport, SeveralPointsAreALine) {
  DayRoute route{
      "a\"<b>",
      "2021-03-02",
      {{37.5, 127.25, "2021-03-02", "00:00:01"}, {37.501, 127.251, "2021-03-02", "00:00:02"}}};
  const std::string json = routeGeoJson(route);
  EXPECT_NE(
      std::string::npos,
      json.find("{\"type\":\"LineString\",\"coordinates\":[[127.25,37.5],[127.251,37.501]]}"));
  EXPECT_NE(std::string::npos, json.find(R"("vehicle":"a\"\u003cb\u003e")"));
  EXPECT_NE(std::string::npos, routeGpx(route).find("<name>a&quot;&lt;b&gt; 2021-03-02</name>"));
}

TEST(RouteExport, Errors) {
  TempDir dir;
  const std::string path = dir.file("A_GPS.csv");
  testing_util::writeFile(path, std::string(kGpsFile) +
                                    "KEV-2021-0020Z,2021-03-03,08:00:00,north,127.0,0,0,0,N\r\n"
                                    "KEV-2021-0020Z,2021-03-04,8:00,37.0,127.0,0,0,0,N\r\n"
                                    "KEV-2021-0020Z,2021-03-05,08:00:00,37.0,181,0,0,0,N\r\n"
                                    "KEV-2021-0020Z,2021-03-06,99:99:99,37.0,127.0,0,0,0,N\r\n"
                                    "KEV-2021-0020Z,2021-03-07,23:60:00,37.0,127.0,0,0,0,N\r\n"
                                    "KEV-2021-0020Z,2021-03-08,24:00:00,37.0,127.0,0,0,0,N\r\n");
  struct Case {
    const char* name;
    std::string date;
    std::string message;
  };
  // Shape and calendar errors come without a path, because they fail before the file is read.
  // 2020-02-29 passes the date checks and fails only for lack of rows.
  const Case cases[] = {
      {"day without rows", "2021-03-09", "No GPS rows of 2021-03-09 in \"" + path + "\""},
      {"not a date", "2021-3-1", "Not a date (yyyy-mm-dd): '2021-3-1'"},
      {"latitude", "2021-03-03", path + ":5: 'north' is not a latitude"},
      {"time", "2021-03-04", path + ":6: time '8:00' is not hh:nn:ss"},
      {"longitude out of range", "2021-03-05", path + ":7: '181' is not a longitude"},
      {"time of no day", "2021-03-06", path + ":8: time '99:99:99' is not a valid time"},
      {"minute 60", "2021-03-07", path + ":9: time '23:60:00' is not a valid time"},
      {"hour 24", "2021-03-08", path + ":10: time '24:00:00' is not a valid time"},
      {"30 February", "2021-02-30", "'2021-02-30' is not a valid date"},
      {"29 February of a common year", "2021-02-29", "'2021-02-29' is not a valid date"},
      {"month 13", "2021-13-01", "'2021-13-01' is not a valid date"},
      {"29 February of a leap year", "2020-02-29", "No GPS rows of 2020-02-29 in \"" + path + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectError([&] { readDayRoute(path, c.date); }, c.message);
  }
  // A valid date with a missing file reaches the existence check.
  expectError([&] { readDayRoute(dir.file("none.csv"), "2021-03-01"); },
              "GPS file not found: \"" + dir.file("none.csv") + "\"");
  expectError([] { parseRouteFormat("kml"); }, "Unknown route format 'kml' (gpx or geojson)");
}

TEST(RouteExport, ADriveIsItsLinesAcrossMidnight) {
  TempDir dir;
  const std::string path = dir.file("A_GPS.csv");
  testing_util::writeFile(path, kGpsFile);
  const DayRoute route = readLineRoute(path, 1, 3);
  EXPECT_EQ("2021-03-01", route.date);
  ASSERT_EQ(3u, route.points.size());
  EXPECT_NE(std::string::npos, routeGpx(route).find("<time>2021-03-02T00:00:02+09:00</time>"));
  EXPECT_EQ(1u, readLineRoute(path, 4, 4).points.size());

  const std::string drives = dir.file("A_Drives.csv");
  testing_util::writeFile(
      drives,
      headerOf(kDrivesTable) + "\r\n" +
          "1,1.0001,2021-03-01,23:59:59,2021-03-02,00:00:02,3,3,11.1,0,48.4,81.5,81,0.5,4504.50,"
          "37.5,127.0,37.501,127.251,\"A, 1\",1,3,서울,택시,start\r\n"
          "1,1.0001,2021-03-02,08:30:00,2021-03-02,08:30:00,0,1,0,0,0,80.5,80.5,0,,-33.25,-70.5,"
          "-33.25,-70.5,A,4,x,서울,택시,\r\n");
  const DriveLines lines = driveLines(drives, 1);
  EXPECT_EQ(1, lines.first);
  EXPECT_EQ(3, lines.last);
  EXPECT_EQ(drives + ":2: ", lines.origin);
  expectError([&] { driveLines(drives, 2); }, drives + ":3: 'x' is not a valid integer value");
  expectError([&] { driveLines(dir.file("B_Drives.csv"), 1); },
              "Drives file not found: \"" + dir.file("B_Drives.csv") + "\"");
}

// Lines that are not those of the GPS file are refused, naming the line of
// the drives file that gives them, never drawn as part of a route.
TEST(RouteExport, LinesOutsideTheGpsFileAreRefused) {
  TempDir dir;
  const std::string path = dir.file("A_GPS.csv");
  testing_util::writeFile(path, kGpsFile);  // 4 lines
  // Any prefix text works as an origin; it is prepended verbatim to every span error.
  const std::string origin = "A_Drives.csv:5: ";
  struct Case {
    const char* name;
    std::int64_t first, last;
    std::string message;
  };
  // The file has 4 lines: 2-9 and 4-5 fail at the end check even though their first lines exist,
  // while 5-6 reads no line at all.
  const Case cases[] = {
      {"start before the first line", -5, 2,
       origin + "GPS-str -5 is not a line of a GPS file (lines count from 1)"},
      {"start 0", 0, 2, origin + "GPS-str 0 is not a line of a GPS file (lines count from 1)"},
      {"end before start", 3, 2, origin + "GPS-end 2 is before GPS-str 3"},
      {"end past the file's end", 2, 9,
       origin + "GPS-end 9 lies past the end of \"" + path + "\" (4 lines)"},
      {"end one past the file's end", 4, 5,
       origin + "GPS-end 5 lies past the end of \"" + path + "\" (4 lines)"},
      {"start past the file's end", 5, 6, origin + "No GPS rows at lines 5-6 of \"" + path + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectError([&] { readLineRoute(path, c.first, c.last, {}, origin); }, c.message);
  }
  // Without an origin the message starts bare.
  expectError([&] { readLineRoute(path, 2, 9); },
              "GPS-end 9 lies past the end of \"" + path + "\" (4 lines)");
}

TEST(RouteExport, DriveLinesOfADamagedDrivesFile) {
  TempDir dir;
  const std::string drives = dir.file("A_Drives.csv");
  const std::string header = headerOf(kDrivesTable);
  // A valid row whose GPS-str is 1 and GPS-end is 3.
  const std::string good = eventRow(kDrivesTable, {{"GPS-str", "1"}, {"GPS-end", "3"}});
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;  // after "<drives>:"
  };
  // Each message follows "<drives>:". A damaged row before drive 2 fails at its own line, because
  // every row up to the wanted drive is read.
  const Case cases[] = {
      {"empty file", "", "1: the header is not that of table Drives"},
      {"a field short before the drive", crlfLines({header, good.substr(0, good.rfind(',')), good}),
       "2: " + std::to_string(kDrivesTable.columns.size()) + " fields expected, found " +
           std::to_string(kDrivesTable.columns.size() - 1)},
      {"no GPS-end", crlfLines({header, good, eventRow(kDrivesTable, {{"GPS-end", ""}})}),
       "3: GPS-end is empty"},
      {"1A inside the drive's line", crlfLines({header, good}) + good.substr(0, 9) + "\x1A" + good,
       "3: byte 1A (end of text) inside the table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_util::writeFile(drives, c.bytes);
    expectError([&] { driveLines(drives, 2); }, drives + ":" + c.message);
  }
  testing_util::writeFile(drives, crlfLines({header, good, "", good}));
  EXPECT_EQ(drives + ":4: ", driveLines(drives, 2).origin);
  expectError([&] { driveLines(drives, 3); }, "No drive 3 in \"" + drives + "\" (2 drives)");
}

TEST(RouteExport, MovingTakesTheDrivingRows) {
  TempDir dir;
  const std::string path = dir.file("A_GPS.csv");
  testing_util::writeFile(path, std::string(kGpsFile) +
                                    "KEV-2021-0020Z,2021-03-03,08:00:00,37.0,127.0,1.38,0,0,N\r\n"
                                    "KEV-2021-0020Z,2021-03-04,08:00:00,37.0,127.0,fast,0,0,N\r\n");
  // 5 km/h is 1.3888... m/s: 1.20 and 0.00 do not drive, 13.45 does.
  const RouteRows moving{5 / 3.6};
  const DayRoute first = readDayRoute(path, "2021-03-01", moving);
  ASSERT_EQ(1u, first.points.size());
  EXPECT_EQ("23:59:59", first.points[0].time);
  // With 1 km/h the row of 1.20 m/s drives too; a speed equal to MinSpeed does not.
  const DayRoute slow = readDayRoute(path, "2021-03-02", RouteRows{1.2 - 1e-9});
  ASSERT_EQ(1u, slow.points.size());
  EXPECT_EQ("00:00:02", slow.points[0].time);
  EXPECT_EQ("KEV-2021-0020Z", slow.vehicle);
  expectError([&] { readDayRoute(path, "2021-03-02", RouteRows{1.2}); },
              "No GPS rows of 2021-03-02 faster than 4.32 km/h in \"" + path + "\"");
  // A day with rows but none fast names the speed; a day without rows (03-09) does not.
  expectError([&] { readDayRoute(path, "2021-03-03", moving); },
              "No GPS rows of 2021-03-03 faster than 5 km/h in \"" + path + "\"");
  expectError([&] { readDayRoute(path, "2021-03-09", moving); },
              "No GPS rows of 2021-03-09 in \"" + path + "\"");
  // The bad speed fails only when filtering; without a minimum the speed is never read.
  expectError([&] { readDayRoute(path, "2021-03-04", moving); },
              path + ":6: 'fast' is not a valid floating point value");
  EXPECT_EQ(1u, readDayRoute(path, "2021-03-04").points.size());  // every row: speed unread

  const DayRoute drive = readLineRoute(path, 1, 3, moving);
  ASSERT_EQ(1u, drive.points.size());
  EXPECT_EQ("2021-03-01", drive.date);
  // This message has no origin prefix, since none was passed.
  expectError([&] { readLineRoute(path, 2, 3, moving); },
              "No GPS rows at lines 2-3 faster than 5 km/h in \"" + path + "\"");
}

// Points east (x) and north (y) of 37.5 N 127 E in metres, one second apart.
std::vector<RoutePoint> track(std::initializer_list<std::pair<double, double>> metres) {
  // Uses the same radius and reference latitude as simplifyTrack, whose plane runs through the
  // first point. Offsets given in metres therefore come back as nearly the same metres.
  constexpr double kRadians = 3.14159265358979323846 / 180;
  constexpr double kNorth = 6371000 * kRadians;
  const double east = kNorth * std::cos(37.5 * kRadians);
  std::vector<RoutePoint> points;
  int second = 0;
  for (const auto& [x, y] : metres) {
    char time[16];
    // Each index gets a distinct time, so cases compare kept points by time.
    std::snprintf(time, sizeof time, "08:%02d:%02d", second / 60 % 60, second % 60);
    points.push_back({37.5 + y / kNorth, 127 + x / east, "2021-03-02", time});
    ++second;
  }
  return points;
}

TEST(RouteExport, SimplifyKeepsWhatLiesBeyondTheTolerance) {
  struct Case {
    const char* name;
    std::vector<RoutePoint> points;
    double metres;
    std::vector<std::size_t> kept;  // indexes into points
  };
  // Exactly 10 m goes and 10.01 m stays. On the out-and-back, the first and last points coincide,
  // so distances are to that point; the turn at 1000 m is kept and the 1 m offset beyond it is
  // not. The point behind the segment's start measures 30 m to that endpoint.
  const Case cases[] = {
      {"no point", {}, 5, {}},
      {"one point", track({{0, 0}}), 5, {0}},
      {"two points", track({{0, 0}, {100, 0}}), 5, {0, 1}},
      {"a straight road", track({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}), 1, {0, 4}},
      {"a corner", track({{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}}), 5, {0, 2, 4}},
      {"jitter within the tolerance",
       track({{0, 0}, {10, 3}, {20, -3}, {30, 3}, {40, 0}}),
       5,
       {0, 4}},
      {"the same jitter under a finer tolerance",
       track({{0, 0}, {10, 3}, {20, -3}, {30, 3}, {40, 0}}),
       2,
       {0, 1, 2, 3, 4}},
      {"exactly the tolerance goes", track({{0, 0}, {50, 10}, {100, 0}}), 10, {0, 2}},
      {"just beyond it stays", track({{0, 0}, {50, 10.01}, {100, 0}}), 10, {0, 1, 2}},
      {"out and back keeps the turn",
       track({{0, 0}, {500, 0}, {1000, 0}, {500, 1}, {0, 0}}),
       5,
       {0, 2, 4}},
      {"a point beyond the segment's end", track({{0, 0}, {-30, 0}, {100, 0}}), 5, {0, 1, 2}},
      {"parked: every point on one spot", track({{0, 0}, {0, 0}, {0, 0}, {0, 0}}), 1, {0, 3}},
      {"a loop back to its start",
       track({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 1}}),
       5,
       {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<RoutePoint> kept = simplifyTrack(c.points, c.metres);
    std::vector<std::string> times;
    for (const RoutePoint& point : kept) times.push_back(point.time);
    std::vector<std::string> expected;
    for (std::size_t i : c.kept) expected.push_back(c.points[i].time);
    EXPECT_EQ(expected, times);
  }
}

// A line of small zigzags (2.2 m): gone under a tolerance above them, every
// corner kept under one below. A day of rows nests no recursion.
TEST(RouteExport, SimplifyZigzags) {
  // Alternate points sit 0.00002° of latitude apart while longitude steps 0.00001°.
  const auto zigzag = [](int count) {
    std::vector<RoutePoint> points;
    for (int i = 0; i < count; ++i) {
      points.push_back({37.5 + (i % 2) * 0.00002, 127 + i * 0.00001, "2021-03-02", "08:00:00"});
    }
    return points;
  };
  // 86,400 points, a day of one-second rows, reduce to the two endpoints under 5 m. The explicit
  // stack handles this without deep recursion.
  EXPECT_EQ(2u, simplifyTrack(zigzag(86400), 5).size());
  // Under 1 m every zigzag corner exceeds the tolerance, so all 3000 points stay.
  EXPECT_EQ(3000u, simplifyTrack(zigzag(3000), 1).size());
}

// A row with a field more or less has its fields shifted, whatever day its
// field 1 names: every row of the file must have nine.
TEST(RouteExport, RowOfOtherThanNineFieldsFails) {
  TempDir dir;
  const std::string path = dir.file("A_GPS.csv");
  struct Case {
    const char* name;
    const char* row;
    const char* message;
  };
  const Case cases[] = {
      {"ten fields on the day", "KEV-2021-0020Z,2021-03-02,08:31:00,37.6,127.3,0.00,80.5,0,C,x",
       "a GPS row has 9 fields, this one 10"},
      {"blank in the vehicle", "KEV 2021-0020Z,2021-03-02,08:31:00,37.6,127.3,0.00,80.5,0,C",
       "a GPS row has 9 fields, this one 10"},
      {"eight fields on another day", "KEV-2021-0020Z,2021-03-05,08:31:00,37.6,127.3,0.00,80.5,0",
       "a GPS row has 9 fields, this one 8"},
      {"empty line", "", "a GPS row has 9 fields, this one 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_util::writeFile(path, std::string(kGpsFile) + c.row + "\r\n");
    expectError([&] { readDayRoute(path, "2021-03-02"); }, path + ":5: " + c.message);
  }
}

TEST(RouteExport, FormatOfAFileName) {
  struct Case {
    const char* path;
    RouteFormat format;
  };
  // Case does not matter, and dots in directory names do not confuse the match.
  const Case cases[] = {
      {"r.gpx", RouteFormat::Gpx},         {"out/r.GPX", RouteFormat::Gpx},
      {"r.geojson", RouteFormat::GeoJson}, {"r.GEOJSON", RouteFormat::GeoJson},
      {"r.json", RouteFormat::GeoJson},    {"a.b/r.Json", RouteFormat::GeoJson},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.format, routeFormatOfName(c.path));
  }
  // Only the final name's extension counts, so "a.gpx/r", "r.gpx.txt", "r.gpx." and "r.jsonl" give
  // no format.
  for (const char* path : {"r.kml", "r", "a.gpx/r", "r.gpx.txt", ".gpx/", "r.gpx.", "r.jsonl"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(std::nullopt, routeFormatOfName(path));
  }
}

}  // namespace
}  // namespace core
