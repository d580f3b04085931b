/*
 * Turns the rows of a GPS file into stops, and reads and writes stops as CSV lines. StopFinder
 * takes rows in file order. add keeps a stretch's candidate start A and the previous taken row,
 * and records a stop when a driving row follows A by more than the session gap. endStretch closes
 * a stretch when the vehicle changes or at finish. finish then gives each stop the charging
 * sessions of its stretch, using binary searches and running sums. readStops parses a stops file
 * back into FleetStops, and stopLine writes one stop in the table's column order.
 */
#include "core/places/stops.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/error.h"
#include "core/places/csv_line.h"
#include "core/records/event_file_reader.h"
#include "core/summary/distance.h"
#include "core/text/strings.h"
#include "core/values/parse.h"

namespace core {

// The sentinel date is parsed once; add and the inline checks leave out any row dated on or before
// it.
StopFinder::StopFinder(const EventOptions& options)
    : options_(options), sentinel_(parseDate(kSentinelDate)) {}

void StopFinder::add(const EventRow& row) {
  // lastTaken_ is set even for a row that is left out, so addQuiet also ignores the quiet rows
  // that follow it.
  lastTaken_ = row.date > sentinel_;
  if (!lastTaken_) return;
  Point point;
  point.instant = row.instant;
  point.date = row.date;
  point.time = row.time;
  point.lat = row.lat;
  point.lon = row.lon;
  point.soc = row.soc;
  point.line = static_cast<std::int32_t>(row.line);
  // A NaN latitude marks the point unread; readLastRow later fills its position, state of charge
  // and time.
  point.unread = std::isnan(row.lat);
  // A new vehicle closes the open stretch first, so this row opens the next one.
  if (open_ && row.vehicle != vehicleId_) endStretch();
  if (!open_) {
    open_ = true;
    vehicleId_ = row.vehicle;
    vehicle_ =
        EventVehicle{std::string(row.carNo), std::string(row.region), std::string(row.usage)};
    seenDrive_ = false;
    a_ = point;
    gapSinceA_ = 0;
    // Both stop indices start at the current count; endStretch sets endStop, so the stretch owns
    // the half-open range of stops added in between.
    stretch_ = Stretch{point.line, point.line, stops_.size(), stops_.size()};
  } else {
    // gapSinceA_ is the longest step between consecutive taken rows since A, and it drops to 0
    // whenever A moves.
    gapSinceA_ = std::max(gapSinceA_, point.instant - prev_.instant);
  }
  // With sessionGap 300 and A at instant 1000, a driving row at 1400 is 400 > 300 later, so it
  // records a 400-second stop; a driving row at 1200 only moves A.
  if (row.gpsSpeed > options_.minSpeed) {
    if (!seenDrive_) {
      // The stretch before its first drive counts when it lasts SessionGap.
      if (point.line != a_.line && point.instant - a_.instant >= options_.sessionGap) {
        addStop(a_, point);
      }
    } else if (point.instant - a_.instant > options_.sessionGap) {
      addStop(a_, point);
    }
    seenDrive_ = true;
    // Each driving row becomes A, so a stop always begins at the last driving row before it.
    a_ = point;
    gapSinceA_ = 0;
  }
  prev_ = point;
}

void StopFinder::readLastRow(double lat, double lon, double soc, double time) {
  if (!open_) return;
  prev_.lat = lat;
  prev_.lon = lon;
  prev_.soc = soc;
  prev_.time = time;
  prev_.unread = false;
  // a_ is a copy, so when A is this same row it must take the values just read too.
  if (a_.line == prev_.line) a_ = prev_;
}

void StopFinder::addStop(const Point& a, const Point& b) {
  Stop stop;
  stop.vehicle = vehicle_;
  stop.startDate = a.date;
  stop.startTime = a.time;
  stop.endDate = b.date;
  stop.endTime = b.time;
  stop.seconds = b.instant - a.instant;
  stop.lat = a.lat;
  stop.lon = a.lon;
  stop.move = GetDistanceLatLongitude(a.lat, a.lon, b.lat, b.lon);
  stop.socStart = a.soc;
  stop.socEnd = b.soc;
  // The gap already includes the step to B, because add updates gapSinceA_ before it calls
  // addStop.
  stop.gap = gapSinceA_;
  stop.firstLine = a.line;
  stop.lastLine = b.line;
  stops_.push_back(std::move(stop));
}

void StopFinder::endStretch() {
  if (!open_) return;
  if (!seenDrive_) {
    addStop(a_, prev_);  // a stretch without drives is one stop
  } else if (prev_.line != a_.line && prev_.instant - a_.instant >= options_.sessionGap) {
    addStop(a_, prev_);
  }
  stretch_.lastLine = prev_.line;
  stretch_.endStop = stops_.size();
  stretches_.push_back(stretch_);
  // Clearing open_ makes a second call do nothing.
  open_ = false;
}

void StopFinder::finish(std::span<const ChargingSession> sessions) {
  endStretch();
  // Per stretch, its sessions' first-row instants in order with the running
  // sum of their gains, so that each stop counts its own by two searches.
  struct Start {
    std::int32_t line;
    std::int64_t instant;
    double gained;
  };
  std::vector<Start> all;
  all.reserve(sessions.size());
  for (const ChargingSession& s : sessions) {
    all.push_back({s.span.firstLine, instantOf(s.span.startDate, s.span.startTime),
                   s.span.socEnd - s.span.socStart});
  }
  // Sorting by first line puts each stretch's sessions in one run, which two bounds on [firstLine,
  // lastLine] find.
  std::sort(all.begin(), all.end(), [](const Start& x, const Start& y) { return x.line < y.line; });
  std::vector<Start> starts;
  std::vector<double> gainedBefore;
  for (const Stretch& stretch : stretches_) {
    const auto first =
        std::lower_bound(all.begin(), all.end(), stretch.firstLine,
                         [](const Start& s, std::int32_t line) { return s.line < line; });
    const auto last =
        std::upper_bound(first, all.end(), stretch.lastLine,
                         [](std::int32_t line, const Start& s) { return line < s.line; });
    starts.assign(first, last);
    if (starts.empty()) continue;
    std::sort(starts.begin(), starts.end(),
              [](const Start& x, const Start& y) { return x.instant < y.instant; });
    // gainedBefore[k] holds the gain of the first k sessions; with gains 5 and 3 it is [0, 5, 8],
    // so a stop holding only the second gets 8 - 5 = 3.
    gainedBefore.assign(1, 0.0);
    for (const Start& s : starts) gainedBefore.push_back(gainedBefore.back() + s.gained);
    for (std::size_t i = stretch.firstStop; i < stretch.endStop; ++i) {
      Stop& stop = stops_[i];
      const std::int64_t a = instantOf(stop.startDate, stop.startTime);
      const std::int64_t b = instantOf(stop.endDate, stop.endTime);
      // from is the first session at or after A and to is the first after B, so both ends of [A,
      // B] are included.
      const auto from =
          std::lower_bound(starts.begin(), starts.end(), a,
                           [](const Start& s, std::int64_t t) { return s.instant < t; });
      const auto to =
          std::upper_bound(starts.begin(), starts.end(), b,
                           [](std::int64_t t, const Start& s) { return t < s.instant; });
      // A stop with no session in range keeps charges and socCharged at 0.
      if (to <= from) continue;
      stop.charges = to - from;
      stop.socCharged = gainedBefore[to - starts.begin()] - gainedBefore[from - starts.begin()];
    }
  }
}

void readStops(const std::string& path, std::vector<FleetStop>& out) {
  EventFileReader reader(path, kStopsTable);
  // Column indices are looked up by name once, before any row is read.
  auto column = [](std::string_view name) { return columnIndex(kStopsTable, name); };
  const std::size_t carNo = column("CarNO"), region = column("Region"), usage = column("Usage");
  const std::size_t startDate = column("StartDate"), startTime = column("StartTime");
  const std::size_t endDate = column("EndDate"), endTime = column("EndTime");
  const std::size_t seconds = column("Seconds"), lat = column("Lat"), lon = column("Lon");
  const std::size_t move = column("Move"), socStart = column("SOCstart");
  const std::size_t socEnd = column("SOCend"), charges = column("Charges");
  const std::size_t socCharged = column("SOCcharged"), gap = column("Gap");
  const std::size_t gpsFile = column("GPS-File"), first = column("GPS-str");
  const std::size_t last = column("GPS-end");
  // The text must match the digit shape and also parse; either failure throws with the path and
  // the line number.
  auto value = [&](std::size_t field, std::string_view shape,
                   bool (*parse)(std::string_view, double&), std::string_view what) {
    const std::string& text = reader.text(field);
    double result = 0;
    if (!hasShape(text, shape) || !parse(text, result)) {
      throw Error(path + ":" + std::to_string(reader.lineNo()) + ": '" + text +
                  "' is not a valid " + std::string(what));
    }
    return result;
  };
  while (reader.next()) {
    FleetStop s;
    Stop& stop = s.stop;
    stop.vehicle = {reader.text(carNo), reader.text(region), reader.text(usage)};
    stop.startDate = value(startDate, "9999-99-99", tryParseDate, "date");
    stop.startTime = value(startTime, "99:99:99", tryParseTime, "time");
    stop.endDate = value(endDate, "9999-99-99", tryParseDate, "date");
    stop.endTime = value(endTime, "99:99:99", tryParseTime, "time");
    stop.seconds = reader.integer(seconds);
    stop.lat = reader.real(lat);
    stop.lon = reader.real(lon);
    stop.move = reader.real(move);
    stop.socStart = reader.real(socStart);
    stop.socEnd = reader.real(socEnd);
    stop.charges = reader.integer(charges);
    stop.socCharged = reader.real(socCharged);
    stop.gap = reader.integer(gap);
    stop.firstLine = static_cast<std::int32_t>(reader.integer(first));
    stop.lastLine = static_cast<std::int32_t>(reader.integer(last));
    s.gpsFile = reader.text(gpsFile);
    out.push_back(std::move(s));
  }
}

std::string stopsHeader() { return headerOf(kStopsTable); }

std::string stopLine(const Stop& stop, std::string_view gpsFile, std::optional<StopPlace> place) {
  places_detail::CsvLine line;
  // The first field is the first character of carNo, and it is empty when carNo is empty.
  line.text(std::string_view(stop.vehicle.carNo).substr(0, 1))
      .text(stop.vehicle.carNo)
      .text(stop.vehicle.region)
      .text(stop.vehicle.usage)
      .date(stop.startDate)
      .time(stop.startTime)
      .date(stop.endDate)
      .time(stop.endTime)
      .number(stop.seconds)
      .fixed(stop.lat, 6)
      .fixed(stop.lon, 6)
      .fixed(stop.move, 3)
      .soc(stop.socStart)
      .soc(stop.socEnd)
      .number(stop.charges)
      .soc(stop.socCharged)
      .number(stop.gap);
  // Without a place, two empty fields keep the column count of the table.
  if (place) {
    line.number(place->place).number(place->base ? 1 : 0);
  } else {
    line.text("").text("");
  }
  line.text(gpsFile).number(stop.firstLine).number(stop.lastLine);
  return line.done();
}

}  // namespace core
