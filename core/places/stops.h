#ifndef VOLTARYN_CORE_PLACES_STOPS_H_
#define VOLTARYN_CORE_PLACES_STOPS_H_

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/drives/drive_events.h"
#include "core/records/event_tables.h"
#include "core/summary/day_record.h"

namespace core {

// The time a vehicle is not driving, from row A to row B of its GPS file
// (doc/places_and_energy.md). A is the last row of a drive or the first
// processed row of a stretch, B the first row of the next drive or the
// stretch's last processed row.
struct Stop {
  EventVehicle vehicle;                      // of the stretch's first row
  double startDate = 0, startTime = 0;       // A's
  double endDate = 0, endTime = 0;           // B's
  std::int64_t seconds = 0;                  // B's instant minus A's
  double lat = 0, lon = 0;                   // A's position
  double move = 0;                           // metres, great-circle A to B
  double socStart = 0, socEnd = 0;           // A's, B's
  std::int64_t charges = 0;                  // sessions whose first row's instant lies in [A, B]
  double socCharged = 0;                     // the sum of their SOCgained
  std::int64_t gap = 0;                      // longest time between consecutive rows from A to B
  std::int32_t firstLine = 0, lastLine = 0;  // GPS-str, GPS-end: A's and B's lines
};

// Finds the stops of one GPS file from the rows the drives step processes,
// given in file order through addRow, as DriveEvents takes them. A row
// drives when its GPS speed is above options.minSpeed, and two consecutive
// driving rows more than options.sessionGap seconds apart end one drive and
// begin the next: the drives of DriveEvents with the same options. Rows of a
// day dated 1999-12-31 or earlier belong to no day record and are left out,
// as they belong to no drive. A row whose vehicle identifier (field 0)
// differs from the previous taken row's ends a stretch and begins the next;
// the file's first row begins one and finish() ends the last. The vehicle
// columns of a stop are those of its stretch's first row.
class StopFinder {
 public:
  explicit StopFinder(const EventOptions& options);

  // Adds the next processed row, read whole.
  void addRow(const DayRow& row) { add(EventRow(row)); }
  // Adds the next processed row, whose instant is given. A caller that
  // reads rows only as far as DriveEvents needs them may leave a row's
  // position unread (NaN) when it does not drive; its time and state of
  // charge are then unread too (any value). The first row of a stretch
  // (opensStretch) must come read. Before the row after one left unread is
  // added, when needsLastRow() says so, and before finish(), the caller
  // reads that row's position, state of charge and time into readLastRow().
  void add(const EventRow& row);
  // Adds the next processed row, of the vehicle identifier and date of the
  // row added before it, that does not drive, at `instant` on `line`: as
  // add() takes it with its position unread, in a few steps.
  void addQuiet(std::int64_t instant, std::int32_t line) {
    if (!lastTaken_) return;
    gapSinceA_ = std::max(gapSinceA_, instant - prev_.instant);
    prev_.instant = instant;
    prev_.line = line;
    prev_.unread = true;
  }
  // Whether `row` begins a stretch: its day is taken and its vehicle
  // identifier differs from the previous taken row's, or no row was taken.
  bool opensStretch(const DayRow& row) const {
    return row.date > sentinel_ && !(open_ && row.vehicle == vehicleId_);
  }
  // Whether the last taken row came unread and must be read before `next`
  // is added (next may end its stretch, or be left out and leave it the
  // last row); with no row, before finish().
  bool needsLastRow(const DayRow& next) const {
    return lastRowUnread() && (next.date <= sentinel_ || next.vehicle != vehicleId_);
  }
  bool lastRowUnread() const { return open_ && prev_.unread; }
  // The position, state of charge and time of the last taken row.
  void readLastRow(double lat, double lon, double soc, double time);
  // The end of the file: ends the open stretch and counts into each stop
  // the charging sessions of the file (DriveEvents::sessions()) whose first
  // row lies in the stop's stretch and whose first row's instant lies in
  // [A, B], with the sum of their SOCgained. Call once, after the last row.
  void finish(std::span<const ChargingSession> sessions);

  const std::vector<Stop>& stops() const { return stops_; }

 private:
  struct Point {
    std::int64_t instant = 0;
    double date = 0, time = 0, lat = 0, lon = 0, soc = 0;
    std::int32_t line = 0;
    bool unread = false;  // lat, lon, soc and time not given
  };
  struct Stretch {
    std::int32_t firstLine = 0, lastLine = 0;
    std::size_t firstStop = 0, endStop = 0;  // its stops in stops_
  };

  void addStop(const Point& a, const Point& b);
  void endStretch();

  EventOptions options_;
  double sentinel_;
  bool open_ = false;
  bool lastTaken_ = false;  // the row added last was taken: its day is one
  std::string vehicleId_;
  EventVehicle vehicle_;
  bool seenDrive_ = false;
  Point a_;     // the stop candidate's A: the stretch's first row or the last driving row
  Point prev_;  // the previous taken row
  std::int64_t gapSinceA_ = 0;
  Stretch stretch_;
  std::vector<Stretch> stretches_;
  std::vector<Stop> stops_;
};

// The file beside a log and the merged file of stops: kStopsTable
// (core/records/event_tables.h); Place and Base are empty in the former and
// filled in the latter.

// The place of a stop and whether it is the base of the stop's vehicle.
struct StopPlace {
  std::int32_t place = 0;
  bool base = false;
};

// A stop with the GPS-File column of its log, as places are made from the
// stops of every log that a merge list names.
struct FleetStop {
  Stop stop;
  std::string gpsFile;
};

// Appends the stops of the stops file `path` (a log's "<base>_Stops.csv" or
// the merged "BigStops.csv") to `out`, each with its GPS-File column; Place
// and Base are not read. Throws EventFileReader's Errors and "<path>:<line>:
// '<text>' is not a valid date" ("... time") for a date or time column
// that is not "yyyy-mm-dd" or "hh:nn:ss".
void readStops(const std::string& path, std::vector<FleetStop>& out);

// The header line and a stop's line (no line break), in the conventions of
// the drives step's files: UTF-8, fields by RFC 4180, dates "yyyy-mm-dd",
// times "hh:nn:ss", positions with six decimals, Move in metres with three,
// states of charge as the GPS file gives them (at most three decimals).
// Place and Base are empty without `place`; Base is 1 or 0.
std::string stopsHeader();
std::string stopLine(const Stop& stop, std::string_view gpsFile,
                     std::optional<StopPlace> place = std::nullopt);

}  // namespace core

#endif  // VOLTARYN_CORE_PLACES_STOPS_H_
