#include "core/export/route_export.h"

#include <cmath>

#include "core/error.h"
#include "core/gps/gps_reader.h"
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
  double value = 0;
  if (!tryParseReal(text, value) || std::fabs(value) > limit) {
    throw Error("'" + std::string(text) + "' is not a " + what);
  }
  return value;
}

// The point of the reader's current row. The time goes into the route as
// written, so it must have the shape hh:nn:ss.
RoutePoint readPoint(const GpsReader& row) {
  RoutePoint point;
  point.latitude = coordinate(row.text(GpsField::Lat), 90, "latitude");
  point.longitude = coordinate(row.text(GpsField::Lon), 180, "longitude");
  point.time = std::string(row.text(GpsField::Time));
  if (!hasShape(point.time, "99:99:99")) throw Error("time '" + point.time + "' is not hh:nn:ss");
  double time = 0;
  if (!tryParseTime(point.time, time)) throw Error("time '" + point.time + "' is not a valid time");
  return point;
}

void appendNumber(std::string& out, double value) {
  char buffer[32];
  out.append(buffer, numberText(value, buffer));
}

std::string jsonString(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

std::string isoTime(const DayRoute& route, const RoutePoint& point) {
  return route.date + "T" + point.time + std::string(kKoreaOffset);
}

void appendPosition(std::string& out, const RoutePoint& point) {
  out += '[';
  appendNumber(out, point.longitude);
  out += ',';
  appendNumber(out, point.latitude);
  out += ']';
}

}  // namespace

RouteFormat parseRouteFormat(std::string_view text) {
  if (text == "gpx") return RouteFormat::Gpx;
  if (text == "geojson") return RouteFormat::GeoJson;
  throw Error("Unknown route format '" + std::string(text) + "' (gpx or geojson)");
}

std::optional<RouteFormat> routeFormatOfName(std::string_view path) {
  const std::string_view extension = extensionOf(path);
  if (equalsIgnoringCase(extension, ".gpx")) return RouteFormat::Gpx;
  if (equalsIgnoringCase(extension, ".geojson") || equalsIgnoringCase(extension, ".json")) {
    return RouteFormat::GeoJson;
  }
  return std::nullopt;
}

DayRoute readDayRoute(const std::string& gpsPath, std::string_view date) {
  if (!hasShape(date, "9999-99-99")) {
    throw Error("Not a date (yyyy-mm-dd): '" + std::string(date) + "'");
  }
  double day = 0;
  if (!tryParseDate(date, day)) throw Error("'" + std::string(date) + "' is not a valid date");
  DayRoute route;
  route.date = date;
  if (!fileExists(gpsPath)) throw Error("GPS file not found: \"" + gpsPath + "\"");
  GpsReader reader(gpsPath);
  while (reader.next()) {
    // A row with a field more or less has its fields shifted, whatever day
    // its field 1 names.
    reader.checkFieldCount();
    if (reader.text(GpsField::Date) != date) continue;
    route.points.push_back(reader.atRow([&] { return readPoint(reader); }));
    if (route.points.size() == 1) route.vehicle = reader.text(GpsField::Vehicle);
  }
  if (route.points.empty()) {
    throw Error("No GPS rows of " + route.date + " in \"" + gpsPath + "\"");
  }
  return route;
}

std::string routeGpx(const DayRoute& route) {
  std::string name;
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
    out += "\"><time>" + isoTime(route, point) + "</time></trkpt>\n";
  }
  return out + "    </trkseg>\n  </trk>\n</gpx>\n";
}

std::string routeGeoJson(const DayRoute& route) {
  std::string out = "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",";
  out += "\"properties\":{\"vehicle\":" + jsonString(route.vehicle) +
         ",\"date\":" + jsonString(route.date) + ",\"times\":[";
  for (std::size_t i = 0; i < route.points.size(); ++i) {
    if (i > 0) out += ',';
    out += jsonString(isoTime(route, route.points[i]));
  }
  out += "]},\"geometry\":";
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
  return out + "}}]}\n";
}

void writeRoute(const DayRoute& route, RouteFormat format, const std::string& path) {
  StagedFile file(path);
  file.append(format == RouteFormat::Gpx ? routeGpx(route) : routeGeoJson(route));
  file.commit();
}

}  // namespace core
