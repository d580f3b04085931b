/*
 * Reads GPS CSV rows into routes in three ways: one calendar day, one line range, or many line
 * spans in a single pass. A RouteRows minimum speed can leave out the slow rows. simplifyTrack can
 * thin the points, and routeGpx or routeGeoJson renders them as text that writeRoute stores
 * through a StagedFile. Each reader checks a row's field count before it uses any field, converts
 * the row with readPoint through reader.atRow, and takes the route's vehicle and date from the
 * first point it keeps. driveLines finds a drive's GPS-str and GPS-end in a drives file and
 * returns them with an origin prefix, in the form readLineRoute takes.
 */
#include "core/export/route_export.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/error.h"
#include "core/gps/gps_reader.h"
#include "core/records/event_file_reader.h"
#include "core/records/event_tables.h"
#include "core/store/value.h"
#include "core/text/paths.h"
#include "core/text/staged_file.h"
#include "core/text/strings.h"
#include "core/values/parse.h"

namespace core {

namespace {

// The offset of Korea's time, in which the loggers write their clock.
constexpr std::string_view kKoreaOffset = "+09:00";

// A latitude or longitude that GPX and GeoJSON can carry.
double coordinate(std::string_view text, double limit, const char* what) {
  // The limit is inclusive: 90 passes as a latitude, while 90.0001 and 181 (a longitude) fail like
  // unparsable text.
  double value = 0;
  if (!tryParseReal(text, value) || std::fabs(value) > limit) {
    throw Error("'" + std::string(text) + "' is not a " + what);
  }
  return value;
}

// The point of the reader's current row. The time goes into the route as
// written, so it must have the shape hh:nn:ss.
RoutePoint readPoint(const GpsReader& row) {
  // The date field is copied unchecked. readDayRoute has already matched it against a validated
  // date, and readLineRoute takes whatever the row holds.
  RoutePoint point;
  point.latitude = coordinate(row.text(GpsField::Lat), 90, "latitude");
  point.longitude = coordinate(row.text(GpsField::Lon), 180, "longitude");
  point.date = std::string(row.text(GpsField::Date));
  point.time = std::string(row.text(GpsField::Time));
  // The shape test runs first, so "8:00" gets the shape message. tryParseTime then rejects values
  // of the right shape such as 99:99:99, 23:60:00 and 24:00:00; its parsed number is not used.
  if (!hasShape(point.time, "99:99:99")) throw Error("time '" + point.time + "' is not hh:nn:ss");
  double time = 0;
  if (!tryParseTime(point.time, time)) throw Error("time '" + point.time + "' is not a valid time");
  return point;
}

// numberText fills the buffer and returns the length it wrote, so the text is the short form the
// tests expect, such as 127.25 and 37.501234.
void appendNumber(std::string& out, double value) {
  char buffer[32];
  out.append(buffer, numberText(value, buffer));
}

std::string jsonString(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

// 2021-03-01 and 23:59:59 give 2021-03-01T23:59:59+09:00. No conversion is made, because the time
// is already local Korean time.
std::string isoTime(const RoutePoint& point) {
  return point.date + "T" + point.time + std::string(kKoreaOffset);
}

// GeoJSON positions put longitude before latitude, the reverse of the GPX attributes.
void appendPosition(std::string& out, const RoutePoint& point) {
  out += '[';
  appendNumber(out, point.longitude);
  out += ',';
  appendNumber(out, point.latitude);
  out += ']';
}

// Whether the reader's current row is taken by `rows`.
bool taken(const GpsReader& row, const RouteRows& rows) {
  // The comparison is strict, so a row whose speed equals minSpeed is left out. The speed field is
  // read only when a minimum is set, so an unparsable speed fails only under filtering.
  return !rows.minSpeed || row.real(GpsField::GpsSpeed) > *rows.minSpeed;
}

// " faster than 5 km/h" for a MinSpeed of 5 / 3.6 m/s; empty for every row.
std::string speedWords(const RouteRows& rows) {
  if (!rows.minSpeed) return "";
  char number[32];
  // The m/s value is turned back into km/h for the message: 5 / 3.6 gives "5", and 1.2 gives
  // "4.32".
  return " faster than " + std::string(number, numberText(*rows.minSpeed * 3.6, number)) + " km/h";
}

// Metres on a plane through a reference point: x east, y north.
struct PlanePoint {
  double x = 0;
  double y = 0;
};

// The distance from `p` to the segment from `a` to `b`.
double segmentDistance(PlanePoint p, PlanePoint a, PlanePoint b) {
  // Projects p onto the line through a and b. Clamping t to [0, 1] measures points beyond either
  // end to the nearer endpoint: with a=(0,0), b=(100,0) and p=(-30,0), t clamps to 0 and the
  // result is 30. When a equals b, length2 is 0, t stays 0, and the result is the distance to a.
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = 0;
  if (length2 > 0) t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

// The match is exact and case-sensitive, unlike routeFormatOfName.
RouteFormat parseRouteFormat(std::string_view text) {
  if (text == "gpx") return RouteFormat::Gpx;
  if (text == "geojson") return RouteFormat::GeoJson;
  throw Error("Unknown route format '" + std::string(text) + "' (gpx or geojson)");
}

std::optional<RouteFormat> routeFormatOfName(std::string_view path) {
  const std::string_view extension = extensionOf(path);
  if (equalsIgnoringCase(extension, ".gpx")) return RouteFormat::Gpx;
  // ".json" is also taken as GeoJSON.
  if (equalsIgnoringCase(extension, ".geojson") || equalsIgnoringCase(extension, ".json")) {
    return RouteFormat::GeoJson;
  }
  return std::nullopt;
}

DayRoute readDayRoute(const std::string& gpsPath, std::string_view date, const RouteRows& rows) {
  // Both date checks run before the file is opened, so a bad date is reported even when the file
  // is missing.
  if (!hasShape(date, "9999-99-99")) {
    throw Error("Not a date (yyyy-mm-dd): '" + std::string(date) + "'");
  }
  double day = 0;
  if (!tryParseDate(date, day)) throw Error("'" + std::string(date) + "' is not a valid date");
  DayRoute route;
  route.date = date;
  if (!fileExists(gpsPath)) throw Error("GPS file not found: \"" + gpsPath + "\"");
  GpsReader reader(gpsPath);
  bool dayHasRows = false;
  while (reader.next()) {
    // A row with a field more or less has its fields shifted, whatever day
    // its field 1 names.
    reader.checkFieldCount();
    // The match is on the raw text, which is safe here because the date has passed both checks
    // above.
    if (reader.text(GpsField::Date) != date) continue;
    // This is set before the speed filter, so the final error names the speed only when the day
    // had rows but none were fast enough.
    dayHasRows = true;
    if (!taken(reader, rows)) continue;
    route.points.push_back(reader.atRow([&] { return readPoint(reader); }));
    // The vehicle comes from the first kept row, not from the first row of the day.
    if (route.points.size() == 1) route.vehicle = reader.text(GpsField::Vehicle);
  }
  if (route.points.empty()) {
    throw Error("No GPS rows of " + route.date + (dayHasRows ? speedWords(rows) : "") + " in \"" +
                gpsPath + "\"");
  }
  return route;
}

DayRoute readLineRoute(const std::string& gpsPath, std::int64_t firstLine, std::int64_t lastLine,
                       const RouteRows& rows, const std::string& origin) {
  // The checks run in this order, so for -5..2 the start is reported, not the span.
  if (firstLine < 1) {
    throw Error(origin + "GPS-str " + std::to_string(firstLine) +
                " is not a line of a GPS file (lines count from 1)");
  }
  if (lastLine < firstLine) {
    throw Error(origin + "GPS-end " + std::to_string(lastLine) + " is before GPS-str " +
                std::to_string(firstLine));
  }
  if (!fileExists(gpsPath)) throw Error("GPS file not found: \"" + gpsPath + "\"");
  DayRoute route;
  GpsReader reader(gpsPath);
  bool linesRead = false;
  // next() has already read the first line past lastLine when the loop stops. That is why lineNo()
  // exceeds lastLine afterwards whenever the file is long enough.
  while (reader.next() && reader.lineNo() <= lastLine) {
    // Lines before the span are skipped before the field-count check, so damage outside the span
    // is ignored here.
    if (reader.lineNo() < firstLine) continue;
    reader.checkFieldCount();
    linesRead = true;
    if (!taken(reader, rows)) continue;
    route.points.push_back(reader.atRow([&] { return readPoint(reader); }));
    if (route.points.size() == 1) {
      route.vehicle = reader.text(GpsField::Vehicle);
      // The route's date is the first kept point's date, even if later lines cross midnight.
      route.date = route.points.front().date;
    }
  }
  const std::string span = std::to_string(firstLine) + "-" + std::to_string(lastLine);
  // Because firstLine <= lastLine, no line read means the file ended before firstLine; for a
  // 4-line file, 5-6 lands here.
  if (!linesRead) throw Error(origin + "No GPS rows at lines " + span + " of \"" + gpsPath + "\"");
  // The loop read past lastLine unless the file ended first: then lineNo()
  // is the file's line count.
  if (reader.lineNo() < lastLine) {
    throw Error(origin + "GPS-end " + std::to_string(lastLine) + " lies past the end of \"" +
                gpsPath + "\" (" + std::to_string(reader.lineNo()) + " lines)");
  }
  if (route.points.empty()) {
    // Unlike the errors above, this message carries no origin prefix.
    throw Error("No GPS rows at lines " + span + speedWords(rows) + " in \"" + gpsPath + "\"");
  }
  return route;
}

std::vector<DayRoute> readLineRoutes(const std::string& gpsPath, std::span<const LineSpan> spans,
                                     const RouteRows& rows) {
  // Results are indexed like spans, whatever order the spans come in. An empty span list returns
  // at once, without checking that the file exists.
  std::vector<DayRoute> routes(spans.size());
  if (spans.empty()) return routes;
  if (!fileExists(gpsPath)) throw Error("GPS file not found: \"" + gpsPath + "\"");
  std::vector<std::size_t> order(spans.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return spans[a].first < spans[b].first; });
  // Reading stops after the greatest last line; if every last is 0 or less, no row is read.
  std::int64_t end = 0;
  for (const LineSpan& span : spans) end = std::max(end, span.last);
  std::vector<std::size_t> active;
  std::size_t next = 0;
  GpsReader reader(gpsPath);
  while (reader.next() && reader.lineNo() <= end) {
    const std::int64_t line = reader.lineNo();
    while (next < order.size() && spans[order[next]].first <= line) active.push_back(order[next++]);
    // Spans that ended before this line leave; a span is therefore active for exactly its lines
    // first..last.
    std::erase_if(active, [&](std::size_t i) { return spans[i].last < line; });
    // Lines outside every span skip the field-count check.
    if (active.empty()) continue;
    reader.checkFieldCount();
    if (!taken(reader, rows)) continue;
    // Each row is parsed once and copied into every overlapping span's route. Spans past the
    // file's end simply stay empty or short, with no error.
    const RoutePoint point = reader.atRow([&] { return readPoint(reader); });
    for (const std::size_t i : active) {
      DayRoute& route = routes[i];
      if (route.points.empty()) {
        route.vehicle = reader.text(GpsField::Vehicle);
        route.date = point.date;
      }
      route.points.push_back(point);
    }
  }
  return routes;
}

DriveLines driveLines(const std::string& drivesPath, long long number) {
  if (!fileExists(drivesPath)) throw Error("Drives file not found: \"" + drivesPath + "\"");
  EventFileReader reader(drivesPath, kDrivesTable);
  const std::size_t first = columnIndex(kDrivesTable, "GPS-str");
  const std::size_t last = columnIndex(kDrivesTable, "GPS-end");
  long long drives = 0;
  while (reader.next()) {
    // Counts each row that next() yields, from 1. Rows after the wanted drive are never read, so
    // damage there is not seen.
    if (++drives != number) continue;
    std::string origin = placeText(drivesPath, reader.lineNo());
    for (const std::size_t column : {first, last}) {
      // Checks for emptiness before integer(), so a blank field gets "<column> is empty" rather
      // than a parse error.
      if (reader.text(column).empty()) {
        throw Error(origin + std::string(kDrivesTable.columns[column].name) + " is empty");
      }
    }
    return {reader.integer(first), reader.integer(last), std::move(origin)};
  }
  throw Error("No drive " + std::to_string(number) + " in \"" + drivesPath + "\" (" +
              std::to_string(drives) + " drives)");
}

std::vector<RoutePoint> simplifyTrack(const std::vector<RoutePoint>& points, double metres) {
  // Tracks with 0, 1 or 2 points come back unchanged, because endpoints are always kept.
  if (points.size() < 3) return points;
  constexpr double kEarthRadius = 6371000;  // metres, as the daily summary's distance
  constexpr double kRadians = 3.14159265358979323846 / 180;
  // Metres per degree: north is about 111,195 m. East is scaled by the cosine of the first point's
  // latitude, so it is smaller away from the equator.
  const double east = kEarthRadius * kRadians * std::cos(points.front().latitude * kRadians);
  const double north = kEarthRadius * kRadians;
  std::vector<PlanePoint> plane;
  plane.reserve(points.size());
  for (const RoutePoint& point : points) {
    plane.push_back({(point.longitude - points.front().longitude) * east,
                     (point.latitude - points.front().latitude) * north});
  }
  // Spans still to look at, kept on a stack: a day of 86,000 rows could
  // nest too deep for recursion.
  std::vector<bool> keep(points.size(), false);
  keep.front() = keep.back() = true;
  // The stack holds index pairs of kept endpoints. Only pairs with at least one point between them
  // are pushed, so the scan below always sees an interior point.
  std::vector<std::pair<std::size_t, std::size_t>> spans = {{0, points.size() - 1}};
  while (!spans.empty()) {
    const auto [first, last] = spans.back();
    spans.pop_back();
    // Starting below zero means a point at distance 0 is still chosen. Ties go to the earliest
    // index because the comparison is strict.
    double farthest = -1;
    std::size_t at = first;
    for (std::size_t i = first + 1; i < last; ++i) {
      const double distance = segmentDistance(plane[i], plane[first], plane[last]);
      if (distance > farthest) {
        farthest = distance;
        at = i;
      }
    }
    // A farthest distance exactly equal to the tolerance drops the whole span's interior.
    if (farthest <= metres) continue;
    keep[at] = true;
    if (at - first > 1) spans.emplace_back(first, at);
    if (last - at > 1) spans.emplace_back(at, last);
  }
  // Copies the kept points in index order, so order and times are preserved.
  std::vector<RoutePoint> kept;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (keep[i]) kept.push_back(points[i]);
  }
  return kept;
}

std::string routeGpx(const DayRoute& route) {
  std::string name;
  // The name is escaped once and used for both the metadata and the track name; `a"<b>` becomes
  // a&quot;&lt;b&gt;.
  appendMarkupEscaped(name, route.vehicle + " " + route.date);
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"Voltaryn\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
      "  <metadata><name>" +
      name + "</name></metadata>\n  <trk>\n    <name>" + name + "</name>\n    <trkseg>\n";
  for (const RoutePoint& point : route.points) {
    out += "      <trkpt lat=\"";
    appendNumber(out, point.latitude);
    out += "\" lon=\"";
    appendNumber(out, point.longitude);
    out += "\"><time>" + isoTime(point) + "</time></trkpt>\n";
  }
  return out + "    </trkseg>\n  </trk>\n</gpx>\n";
}

std::string routeGeoJson(const DayRoute& route) {
  std::string out = "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",";
  out += "\"properties\":{\"vehicle\":" + jsonString(route.vehicle) +
         ",\"date\":" + jsonString(route.date) + ",\"times\":[";
  // "times" runs parallel to the coordinates, one entry per point in the same order.
  for (std::size_t i = 0; i < route.points.size(); ++i) {
    if (i > 0) out += ',';
    out += jsonString(isoTime(route.points[i]));
  }
  out += "]},\"geometry\":";
  // Exactly one point gives a Point geometry; any other count gives a LineString.
  if (route.points.size() == 1) {
    out += "{\"type\":\"Point\",\"coordinates\":";
    appendPosition(out, route.points.front());
  } else {
    out += "{\"type\":\"LineString\",\"coordinates\":[";
    for (std::size_t i = 0; i < route.points.size(); ++i) {
      if (i > 0) out += ',';
      appendPosition(out, route.points[i]);
    }
    out += ']';
  }
  // Closes the geometry, the feature, the features array and the collection.
  return out + "}}]}\n";
}

void writeRoute(const DayRoute& route, RouteFormat format, const std::string& path) {
  StagedFile file(path);
  // Any format other than Gpx takes the GeoJSON builder. The whole text is built before it is
  // appended, and commit comes last.
  file.append(format == RouteFormat::Gpx ? routeGpx(route) : routeGeoJson(route));
  file.commit();
}

}  // namespace core
