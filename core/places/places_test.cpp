/*
 * Tests stops and places from end to end: tablesOf feeds GPS rows through DriveEvents and
 * StopFinder, links the resulting stops with makePlaces, and renders both tables with stopLine and
 * placeLine so that each case can be compared as literal CSV text. Other tests check the header
 * lines, that stop lines read back by readStops render identically, that stops fall between
 * DriveEvents' drives on random rows, and that grid linking in linkPositions groups positions as a
 * brute-force pairwise linker does. The last test covers the error for a radius that is not above
 * zero.
 */
#include "core/places/places.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/drives/drive_events.h"
#include "core/places/stops.h"
#include "core/summary/distance.h"
#include "core/values/parse.h"
#include "tests/testing.h"

namespace core {
namespace {

// One processed row of a GPS file at longitude 127.
struct Row {
  // Must be "VIN" followed by a number, because carNoOf drops the first three characters: "VIN1"
  // becomes CarNO "101.0001".
  const char* vehicle;  // field 0
  const char* date;
  const char* time;
  double lat;
  // tablesOf divides by 3.6 to get metres per second, the unit of MinSpeed (5 km/h = 5 / 3.6).
  double kmh;  // GPS speed
  double soc;
  // Copied into the row's charging field; the cases use "N" and "C".
  const char* flag;
};

// The vehicle index's columns of a vehicle identifier "VIN<n>".
std::string carNoOf(std::string_view vehicle) { return "101.000" + std::string(vehicle.substr(3)); }

// Lines without line breaks: stops in StopFinder's order, places in Place order.
struct Tables {
  std::vector<std::string> stops, places;
};

// The stops and places of `rows`, read as lines 1, 2, ... of the GPS file
// of the log "A1", with MinSpeed 5 km/h and SessionGap 300 s: the rows go to
// DriveEvents and StopFinder as the drives step gives them, the sessions
// of DriveEvents to StopFinder::finish.
Tables tablesOf(const std::vector<Row>& rows, double radius) {
  // MinSpeed of 5 km/h given in metres per second, and SessionGap of 300 s, as the comment above
  // states.
  const EventOptions options{5 / 3.6, 1, 300};
  DriveEvents events(options);
  StopFinder finder(options);
  // Reserved up front so that pushing never reallocates, which keeps each string in one place
  // while later rows are added and anything that refers to an earlier row's CarNO stays valid.
  std::vector<std::string> carNos;
  carNos.reserve(rows.size());
  // Counts from 1, so the GPS-str and GPS-end columns match row positions: in the midnight case,
  // "2,5" runs from the second row to the fifth.
  std::int32_t line = 0;
  for (const Row& r : rows) {
    carNos.push_back(carNoOf(r.vehicle));
    DayRow row;
    row.line = ++line;
    row.vehicle = r.vehicle;
    row.carNo = carNos.back();
    row.region = "광주";
    row.usage = "택시";
    row.date = parseDate(r.date);
    row.time = parseTime(r.time);
    row.lat = r.lat;
    row.lon = 127;
    row.gpsSpeed = r.kmh / 3.6;
    row.soc = r.soc;
    row.charging = r.flag;
    // Both consumers receive every row in the same order, DriveEvents as an EventRow built from
    // the DayRow.
    events.add(EventRow(row));
    finder.addRow(row);
  }
  // DriveEvents has to finish before its sessions are read, because StopFinder::finish needs the
  // complete set of sessions.
  events.finish(line);
  finder.finish(events.sessions());
  std::vector<FleetStop> fleet;
  // Every stop gets the GPS file "A1", which appears in the GPS-File column and acts as the third
  // key when numbering places.
  for (const Stop& s : finder.stops()) fleet.push_back({s, "A1"});
  // stopPlaces is indexed like fleet, so entry i gives the Place and Base of fleet[i].
  const FleetPlaces places = makePlaces(fleet, radius);
  Tables tables;
  for (std::size_t i = 0; i < fleet.size(); ++i) {
    tables.stops.push_back(stopLine(fleet[i].stop, fleet[i].gpsFile, places.stopPlaces[i]));
  }
  for (const Place& p : places.places) tables.places.push_back(placeLine(p));
  return tables;
}

// Metres along the meridian from latitude 37.5 to 37.5009 at equal
// longitude: 0.0009 degrees x 6371 km x pi / 180 = 100.0754 m.
const double kStepOf0_0009 = GetDistanceLatLongitude(37.5, 127, 37.5009, 127);

TEST(Places, HandWorkedCases) {
  // The "exactly PlaceRadius apart" case uses this distance as its radius; the check confirms that
  // 0.0009 degrees of latitude is the stated number of metres.
  ASSERT_NEAR(100.0754, kStepOf0_0009, 1e-4);
  // One hand-worked case: a name for SCOPED_TRACE, the GPS rows, the PlaceRadius in metres, and
  // the expected stop and place lines.
  struct Case {
    const char* name;
    std::vector<Row> rows;
    double radius;
    std::vector<std::string> stops, places;
  };
  // Stop columns: Groups,CarNO,Region,Usage,StartDate,StartTime,EndDate,
  // EndTime,Seconds,Lat,Lon,Move,SOCstart,SOCend,Charges,SOCcharged,Gap,
  // Place,Base,GPS-File,GPS-str,GPS-end. Place columns: Place,Lat,Lon,
  // Radius,Stops,Vehicles,Charges,SOCcharged,Hours,FirstDate,LastDate,BaseOf.
  // 0.001 degrees of latitude are 111.195 m.
  const Case cases[] = {
      {"a stop across midnight",
       {{"VIN1", "2021-03-01", "23:00:00", 37.500, 30, 60, "N"},
        {"VIN1", "2021-03-01", "23:00:10", 37.501, 30, 59.5, "N"},  // A: the drive's last row
        {"VIN1", "2021-03-01", "23:30:00", 37.501, 0, 59.5, "N"},   // 1790 s on
        {"VIN1", "2021-03-02", "06:00:00", 37.501, 0, 59, "N"},     // 23400 s on: the gap
        {"VIN1", "2021-03-02", "07:00:00", 37.502, 30, 58.9, "N"},  // B: the next drive's first
        {"VIN1", "2021-03-02", "07:00:10", 37.503, 30, 58.8, "N"}},
       100,
       // 7 h 59 min 50 s; moved 0.001 degrees while parked.
       {"1,101.0001,광주,택시,2021-03-01,23:00:10,2021-03-02,07:00:00,28790,37.501000,127.000000,"
        "111.195,59.5,58.9,0,0,23400,1,1,A1,2,5"},
       // 28790 s = 7.997 h.
       {"1,37.501000,127.000000,0.0,1,1,0,0,8.00,2021-03-01,2021-03-02,1"}},
      {"a stretch without drives is one stop, however short",
       {{"VIN1", "2021-03-01", "10:00:00", 37.5, 0, 50, "N"},
        {"VIN1", "2021-03-01", "10:01:00", 37.5, 0, 50, "N"},
        {"VIN1", "2021-03-01", "10:03:00", 37.5, 0, 49.9, "N"}},
       100,
       {"1,101.0001,광주,택시,2021-03-01,10:00:00,2021-03-01,10:03:00,180,37.500000,127.000000,"
        "0.000,50,49.9,0,0,120,1,1,A1,1,3"},
       {"1,37.500000,127.000000,0.0,1,1,0,0,0.05,2021-03-01,2021-03-01,1"}},
      {"before the first drive 299 s, no stop; after the last exactly SessionGap, a stop",
       {{"VIN1", "2021-03-01", "10:00:00", 37.500, 0, 50, "N"},
        {"VIN1", "2021-03-01", "10:04:59", 37.500, 30, 50, "N"},
        {"VIN1", "2021-03-01", "10:05:09", 37.501, 30, 49.8, "N"},
        {"VIN1", "2021-03-01", "10:10:09", 37.501, 0, 49.8, "N"}},
       100,
       {"1,101.0001,광주,택시,2021-03-01,10:05:09,2021-03-01,10:10:09,300,37.501000,127.000000,"
        "0.000,49.8,49.8,0,0,300,1,1,A1,3,4"},
       {"1,37.501000,127.000000,0.0,1,1,0,0,0.08,2021-03-01,2021-03-01,1"}},
      {"before the first drive exactly SessionGap, a stop",
       {{"VIN1", "2021-03-01", "10:00:00", 37.5, 0, 50, "N"},
        {"VIN1", "2021-03-01", "10:05:00", 37.5, 30, 50, "N"}},
       100,
       {"1,101.0001,광주,택시,2021-03-01,10:00:00,2021-03-01,10:05:00,300,37.500000,127.000000,"
        "0.000,50,50,0,0,300,1,1,A1,1,2"},
       {"1,37.500000,127.000000,0.0,1,1,0,0,0.08,2021-03-01,2021-03-01,1"}},
      {"stops exactly PlaceRadius apart link, a little more apart do not",
       {{"VIN1", "2021-03-01", "08:00:00", 37.5, 0, 70, "N"},
        {"VIN1", "2021-03-01", "09:00:00", 37.5, 0, 70, "N"},
        {"VIN2", "2021-03-01", "08:00:00", 37.5009, 0, 70, "N"},
        {"VIN2", "2021-03-01", "09:00:00", 37.5009, 0, 70, "N"},
        {"VIN3", "2021-03-01", "08:00:00", 37.501801, 0, 70, "N"},  // 0.000901 degrees on
        {"VIN3", "2021-03-01", "09:00:00", 37.501801, 0, 70, "N"}},
       kStepOf0_0009,
       {"1,101.0001,광주,택시,2021-03-01,08:00:00,2021-03-01,09:00:00,3600,37.500000,127.000000,"
        "0.000,70,70,0,0,3600,1,1,A1,1,2",
        "1,101.0002,광주,택시,2021-03-01,08:00:00,2021-03-01,09:00:00,3600,37.500900,127.000000,"
        "0.000,70,70,0,0,3600,1,1,A1,3,4",
        "1,101.0003,광주,택시,2021-03-01,08:00:00,2021-03-01,09:00:00,3600,37.501801,127.000000,"
        "0.000,70,70,0,0,3600,2,1,A1,5,6"},
       // Equal start instants: numbered by CarNO. Centre 37.50045, 50.04 m from each.
       {"1,37.500450,127.000000,50.0,2,2,0,0,2.00,2021-03-01,2021-03-01,2",
        "2,37.501801,127.000000,0.0,1,1,0,0,1.00,2021-03-01,2021-03-01,1"}},
      {"a chain of three stops each within the radius of the next is one place",
       {{"VIN1", "2021-03-01", "08:00:00", 37.5, 0, 70, "N"},
        {"VIN1", "2021-03-01", "09:00:00", 37.5, 0, 70, "N"},
        {"VIN2", "2021-03-01", "08:00:00", 37.5008, 0, 70, "N"},  // 88.956 m from each end
        {"VIN2", "2021-03-01", "09:00:00", 37.5008, 0, 70, "N"},
        {"VIN3", "2021-03-01", "08:00:00", 37.5016, 0, 70, "N"},  // 177.912 m from the first
        {"VIN3", "2021-03-01", "09:00:00", 37.5016, 0, 70, "N"}},
       100,
       {"1,101.0001,광주,택시,2021-03-01,08:00:00,2021-03-01,09:00:00,3600,37.500000,127.000000,"
        "0.000,70,70,0,0,3600,1,1,A1,1,2",
        "1,101.0002,광주,택시,2021-03-01,08:00:00,2021-03-01,09:00:00,3600,37.500800,127.000000,"
        "0.000,70,70,0,0,3600,1,1,A1,3,4",
        "1,101.0003,광주,택시,2021-03-01,08:00:00,2021-03-01,09:00:00,3600,37.501600,127.000000,"
        "0.000,70,70,0,0,3600,1,1,A1,5,6"},
       {"1,37.500800,127.000000,89.0,3,3,0,0,3.00,2021-03-01,2021-03-01,3"}},
      {"a tie for a base goes to the lower place, not the one seen first",
       {{"VIN1", "2021-03-01", "08:00:00", 37.50, 0, 80, "N"},
        {"VIN1", "2021-03-01", "09:00:00", 37.50, 40, 80, "N"},
        {"VIN1", "2021-03-01", "09:00:10", 37.51, 40, 79, "N"},
        {"VIN1", "2021-03-01", "10:00:10", 37.51, 0, 79, "N"},
        {"VIN2", "2021-03-01", "10:30:00", 37.51, 0, 60, "N"},
        {"VIN2", "2021-03-01", "11:30:00", 37.51, 40, 60, "N"},
        {"VIN2", "2021-03-01", "11:30:10", 37.50, 40, 59, "N"},
        {"VIN2", "2021-03-01", "12:30:10", 37.50, 0, 59, "N"}},
       100,
       {"1,101.0001,광주,택시,2021-03-01,08:00:00,2021-03-01,09:00:00,3600,37.500000,127.000000,"
        "0.000,80,80,0,0,3600,1,1,A1,1,2",
        "1,101.0001,광주,택시,2021-03-01,09:00:10,2021-03-01,10:00:10,3600,37.510000,127.000000,"
        "0.000,79,79,0,0,3600,2,0,A1,3,4",
        "1,101.0002,광주,택시,2021-03-01,10:30:00,2021-03-01,11:30:00,3600,37.510000,127.000000,"
        "0.000,60,60,0,0,3600,2,0,A1,5,6",
        "1,101.0002,광주,택시,2021-03-01,11:30:10,2021-03-01,12:30:10,3600,37.500000,127.000000,"
        "0.000,59,59,0,0,3600,1,1,A1,7,8"},
       {"1,37.500000,127.000000,0.0,2,2,0,0,2.00,2021-03-01,2021-03-01,2",
        "2,37.510000,127.000000,0.0,2,2,0,0,2.00,2021-03-01,2021-03-01,0"}},
      {"a session starting at A or at B counts",
       {{"VIN1", "2021-03-01", "08:00:00", 37.5, 30, 50, "N"},
        {"VIN1", "2021-03-01", "08:00:10", 37.5, 30, 50, "C"},  // A; session 1 (+10) starts
        {"VIN1", "2021-03-01", "08:05:10", 37.5, 0, 55, "C"},
        {"VIN1", "2021-03-01", "08:10:10", 37.5, 0, 60, "C"},
        {"VIN1", "2021-03-01", "09:00:00", 37.5, 30, 60, "N"},  // B
        {"VIN1", "2021-03-01", "09:00:10", 37.5, 30, 60, "N"},  // A
        {"VIN1", "2021-03-01", "10:00:00", 37.5, 30, 60, "C"},  // B; session 2 (+2.5) starts
        {"VIN1", "2021-03-01", "10:04:59", 37.5, 0, 62.5, "C"}},
       100,
       {"1,101.0001,광주,택시,2021-03-01,08:00:10,2021-03-01,09:00:00,3590,37.500000,127.000000,"
        "0.000,50,60,1,10,2990,1,1,A1,2,5",
        "1,101.0001,광주,택시,2021-03-01,09:00:10,2021-03-01,10:00:00,3590,37.500000,127.000000,"
        "0.000,60,60,1,2.5,3590,1,1,A1,6,7"},
       // 7180 s = 1.994 h.
       {"1,37.500000,127.000000,0.0,2,1,2,12.5,1.99,2021-03-01,2021-03-01,1"}},
      {"a change of vehicle inside a file ends one stretch and begins the next",
       {{"VIN1", "2021-03-01", "08:00:00", 37.500, 30, 50, "N"},
        {"VIN1", "2021-03-01", "08:00:10", 37.500, 30, 50, "N"},  // A
        {"VIN1", "2021-03-01", "08:20:00", 37.500, 0, 49, "N"},   // B: VIN1's last row
        {"VIN2", "2021-03-01", "07:00:00", 37.600, 0, 90, "N"},   // 240 s before its drive
        {"VIN2", "2021-03-01", "07:04:00", 37.600, 30, 90, "N"},
        {"VIN2", "2021-03-01", "07:04:10", 37.601, 30, 89.9, "N"},  // A
        {"VIN2", "2021-03-01", "07:30:00", 37.601, 30, 89, "N"}},   // B
       100,
       {"1,101.0001,광주,택시,2021-03-01,08:00:10,2021-03-01,08:20:00,1190,37.500000,127.000000,"
        "0.000,50,49,0,0,1190,2,1,A1,2,3",
        "1,101.0002,광주,택시,2021-03-01,07:04:10,2021-03-01,07:30:00,1550,37.601000,127.000000,"
        "0.000,89.9,89,0,0,1550,1,1,A1,6,7"},
       // VIN2's stop starts first. 1550 s = 0.431 h, 1190 s = 0.331 h.
       {"1,37.601000,127.000000,0.0,1,1,0,0,0.43,2021-03-01,2021-03-01,1",
        "2,37.500000,127.000000,0.0,1,1,0,0,0.33,2021-03-01,2021-03-01,1"}},
  };
  // Each case runs independently through a fresh DriveEvents and StopFinder in tablesOf, so no
  // state carries from one case to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Tables tables = tablesOf(c.rows, c.radius);
    // Compares whole vectors, so a missing or extra stop fails just as a wrong field does.
    EXPECT_EQ(c.stops, tables.stops);
    EXPECT_EQ(c.places, tables.places);
  }
}

// Checks the column names and shows how a default Stop renders when no StopPlace is passed.
TEST(Places, HeadersNameTheColumns) {
  EXPECT_EQ(
      "Groups,CarNO,Region,Usage,StartDate,StartTime,EndDate,EndTime,Seconds,Lat,Lon,Move,"
      "SOCstart,SOCend,Charges,SOCcharged,Gap,Place,Base,GPS-File,GPS-str,GPS-end",
      stopsHeader());
  EXPECT_EQ(
      "Place,Lat,Lon,Radius,Stops,Vehicles,Charges,SOCcharged,Hours,FirstDate,LastDate,BaseOf",
      placesHeader());
  // Every other field keeps its default: date 0 prints as 1899-12-30, and the Place and Base
  // columns are empty.
  Stop stop;
  stop.vehicle = {"101.0001", "광주", "택시"};
  // The GPS file "A,1" contains a comma, so the expected line quotes it.
  EXPECT_EQ(
      "1,101.0001,광주,택시,1899-12-30,00:00:00,1899-12-30,00:00:00,0,0.000000,0.000000,"
      "0.000,0,0,0,0,0,,,\"A,1\",0,0",
      stopLine(stop, "A,1"));
}

// Round trip: lines written by stopLine, read by readStops and rendered again must match character
// for character.
TEST(Places, StopsReadBackAsWritten) {
  testing_util::TempDir dir;
  Stop stop;
  stop.vehicle = {"101.0001", "광주", "택시"};
  stop.startDate = parseDate("2021-03-01");
  stop.startTime = parseTime("23:00:10");
  stop.endDate = parseDate("2021-03-02");
  stop.endTime = parseTime("07:00:00");
  stop.seconds = 28790;
  stop.lat = 37.501;
  // Six decimals close to the antimeridian must survive the round trip unchanged.
  stop.lon = -179.999999;
  stop.move = 111.195;
  stop.socStart = 59.5;
  // Three decimals, the most a state of charge keeps, so the value prints as "58.875" and reads
  // back exactly.
  stop.socEnd = 58.875;
  stop.charges = 2;
  stop.socCharged = 12.5;
  stop.gap = 23400;
  stop.firstLine = 2;
  stop.lastLine = 5;
  // The second line's GPS file contains both a comma and quotes, testing CSV quoting both ways,
  // and it carries a Place and Base.
  const std::vector<std::string> lines = {stopLine(stop, "Idata 1/A1"),
                                          stopLine(stop, "A,\"1\"", StopPlace{3, true})};
  const std::string path = dir.file("A1_Stops.csv");
  // Lines end in CRLF, as the written files do.
  testing_util::writeFile(path, stopsHeader() + "\r\n" + lines[0] + "\r\n" + lines[1] + "\r\n");
  std::vector<FleetStop> read;
  readStops(path, read);
  ASSERT_EQ(2u, read.size());
  EXPECT_EQ("A,\"1\"", read[1].gpsFile);
  // Rendering what was read reproduces the written line, so every field parsed back to a value
  // that formats identically.
  EXPECT_EQ(lines[0], stopLine(read[0].stop, read[0].gpsFile));
  EXPECT_EQ(lines[1], stopLine(read[1].stop, read[1].gpsFile, StopPlace{3, true}));

  testing_util::writeFile(path, stopsHeader() + "\r\n" + lines[0] + "\r\n" +
                                    "1,101.0001,광주,택시,2021-3-01,23:00:10,2021-03-02,07:00:00,"
                                    "1,0,0,0,0,0,0,0,0,,,A1,1,2\r\n");
  testing_util::expectError([&] { readStops(path, read); },
                            path + ":3: '2021-3-01' is not a valid date");
}

// Whether StopFinder's drives are those of DriveEvents: on random rows of
// one vehicle, each two consecutive drives have a stop from the last row of
// the first to the first row of the second.
TEST(Places, StopsLieBetweenTheDrivesOfDriveEvents) {
  // A fixed seed makes every run see the same rows.
  std::mt19937 random(7);
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE(run);
    const EventOptions options{5 / 3.6, 1, 300};
    DriveEvents events(options);
    StopFinder finder(options);
    DayRow row;
    row.vehicle = "VIN1";
    row.carNo = "101.0001";
    row.charging = "N";
    // Seconds since day zero; below, the date is whole days and the time is the day's fraction.
    double instant = parseDate("2021-03-01") * 86400;
    for (std::int32_t line = 1; line <= 2000; ++line) {
      // Gaps of 1 to 400 s fall on both sides of the 300 s SessionGap.
      instant += std::uniform_int_distribution<int>(1, 400)(random);
      row.line = line;
      row.date = std::floor(instant / 86400);
      row.time = (instant - row.date * 86400) / 86400;
      row.lat = 37.5 + std::uniform_real_distribution<double>(0, 0.01)(random);
      row.lon = 127;
      // 10 m/s is above MinSpeed (5 / 3.6 m/s), and 0 is below it, so drives start and end at
      // random.
      row.gpsSpeed = std::bernoulli_distribution(0.3)(random) ? 10 : 0;
      events.add(EventRow(row));
      finder.addRow(row);
    }
    events.finish(2000);
    finder.finish(events.sessions());
    const std::vector<Drive>& drives = events.drives();
    // At least three drives give at least two gaps between drives to compare.
    ASSERT_GT(drives.size(), 2u);
    std::vector<std::pair<std::int32_t, std::int32_t>> between, found;
    for (std::size_t k = 1; k < drives.size(); ++k) {
      between.emplace_back(drives[k - 1].span.lastLine, drives[k].span.firstLine);
    }
    for (const Stop& s : finder.stops()) {
      // Drops stops before the first drive and after the last one, since no pair of drives
      // encloses them.
      if (s.firstLine >= drives.front().span.lastLine &&
          s.lastLine <= drives.back().span.firstLine) {
        found.emplace_back(s.firstLine, s.lastLine);
      }
    }
    EXPECT_EQ(between, found);
  }
}

// Single linkage by brute force: every pair.
std::vector<std::int32_t> linkByEveryPair(const std::vector<Position>& p, double radius) {
  // Unions below attach one root to the other without regard to index; the numbering loop then
  // removes any dependence on which root survives.
  std::vector<std::size_t> parent(p.size());
  std::iota(parent.begin(), parent.end(), std::size_t{0});
  auto find = [&](std::size_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  for (std::size_t i = 0; i < p.size(); ++i) {
    for (std::size_t j = i + 1; j < p.size(); ++j) {
      // The same distance function and the same "at most radius" test as linkPositions, so results
      // on the boundary must agree.
      if (GetDistanceLatLongitude(p[i].lat, p[i].lon, p[j].lat, p[j].lon) <= radius) {
        parent[find(i)] = find(j);
      }
    }
  }
  std::vector<std::int32_t> group(p.size()), number(p.size(), -1);
  std::int32_t next = 0;
  // Numbers groups by first position, as linkPositions does, so the two vectors can be compared
  // directly with no relabelling.
  for (std::size_t i = 0; i < p.size(); ++i) {
    std::int32_t& n = number[find(i)];
    if (n < 0) n = next++;
    group[i] = n;
  }
  return group;
}

TEST(Places, GridLinkingEqualsLinkingEveryPair) {
  struct Area {
    const char* name;
    double lat, lon;
  };
  // Each area stresses a part of the grid: wide columns near the poles, positions on the poles
  // themselves, and column wrap at the antimeridian.
  const Area areas[] = {
      {"equator, prime meridian", 0, 0},     {"Korea", 37.5, 127},   {"high latitude", 80, 10},
      {"beside the north pole", 89.9995, 0}, {"south pole", -90, 0}, {"antimeridian", 10, 180},
      {"antimeridian far south", -70, -180},
  };
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(-1, 1);
  // Two radii give two cell sizes, so rows, column counts and reaches differ between the runs.
  for (double radius : {100.0, 2500.0}) {
    SCOPED_TRACE(radius);
    const double degrees = radius / (6371000 * 0.017453292519943295769);
    std::vector<Position> positions;
    for (const Area& area : areas) {
      // About 350 positions within six radii, some in pairs a radius apart.
      const double lonScale = 1 / std::max(1e-9, std::cos(area.lat * 0.017453292519943295769));
      for (int i = 0; i < 350; ++i) {
        Position p;
        p.lat = std::clamp(area.lat + 6 * degrees * unit(random), -90.0, 90.0);
        // Caps the spread at 180 degrees, which near the poles would otherwise exceed the whole
        // circle.
        p.lon = area.lon + std::min(180.0, 6 * degrees * lonScale) * unit(random);
        // Wraps the longitude back into -180 up to below 180.
        if (p.lon >= 180) p.lon -= 360;
        if (p.lon < -180) p.lon += 360;
        positions.push_back(p);
        // Every tenth position gets a partner one radius north along its meridian, which puts
        // pairs right on the linking boundary.
        if (i % 10 == 0 && p.lat + degrees <= 90) positions.push_back({p.lat + degrees, p.lon});
      }
    }
    // Positions exactly on the poles and at longitude -180, the grid's extreme rows and first
    // column.
    positions.push_back({90, 0});
    positions.push_back({90, 123});
    positions.push_back({-90, -180});
    const std::vector<std::int32_t> expected = linkByEveryPair(positions, radius);
    EXPECT_EQ(expected, linkPositions(positions, radius));
    // Not all in one group nor all apart: the case links something.
    const std::int32_t groups = *std::max_element(expected.begin(), expected.end()) + 1;
    // Checks that the data is neither all one group nor all singletons, so a matching result
    // actually tests the linking.
    EXPECT_GT(groups, 20);
    EXPECT_LT(static_cast<std::size_t>(groups), positions.size() / 2);
  }
}

TEST(Places, RadiusMustBePositive) {
  // An empty input still triggers the check, because the radius is tested before any linking.
  const std::vector<Position> none;
  testing_util::expectError([&] { linkPositions(none, 0); },
                            "PlaceRadius must be more than 0 metres: 0");
  // Trailing zeros are trimmed from the rounded radius, so -5 appears as "-5" rather than
  // "-5.000".
  testing_util::expectError([&] { linkPositions(none, -5); },
                            "PlaceRadius must be more than 0 metres: -5");
}

}  // namespace
}  // namespace core
