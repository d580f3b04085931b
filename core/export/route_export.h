#ifndef VOLTARYN_CORE_EXPORT_ROUTE_EXPORT_H_
#define VOLTARYN_CORE_EXPORT_ROUTE_EXPORT_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

struct RoutePoint {
  double latitude = 0;
  double longitude = 0;
  std::string date;  // yyyy-mm-dd
  std::string time;  // hh:nn:ss, Korea's time of day
};

// One vehicle day's GPS rows, or one drive's, in file order.
struct DayRoute {
  std::string vehicle;  // GPS field 0 of the first row
  std::string date;     // yyyy-mm-dd of the first row
  std::vector<RoutePoint> points;
};

enum class RouteFormat { Gpx, GeoJson };

// "gpx" or "geojson"; throws Error "Unknown route format '<text>' (gpx or
// geojson)".
RouteFormat parseRouteFormat(std::string_view text);

// The format that the extension of an output file's name asks for, compared
// without regard to case: ".gpx" GPX, ".geojson" and ".json" GeoJSON;
// nullopt for any other name, for the caller to ask or to choose.
std::optional<RouteFormat> routeFormatOfName(std::string_view path);

// Which rows of a route are taken: every row, or with `minSpeed` only the
// driving rows by the daily summary's rule, GPS speed (field 5, m/s) above
// MinSpeed; the parked rows, whose positions wander by metres, are left out.
struct RouteRows {
  std::optional<double> minSpeed;
};

// Every row of the GPS file whose date field is `date` (yyyy-mm-dd), read
// by GpsReader (core/gps/gps_reader.h), that `rows` takes. Throws Error:
// "Not a date (yyyy-mm-dd): '<date>'", "'<date>' is not a valid date" (no
// such day), "No GPS rows of <date> in \"<path>\"", "GPS file not found:
// \"<path>\"", "<path>:<line>: <why>" for any row whose field count is not
// nine ("a GPS row has 9 fields, this one <n>") and for a row of that day
// that does not read ("'<text>' is not a latitude", "... a longitude",
// "time '<text>' is not hh:nn:ss", "time '<text>' is not a valid time",
// with `minSpeed` "'<text>' is not a valid floating point value"), or the
// line reader's message; with `minSpeed` "No GPS rows of <date> faster than
// <km/h> km/h in \"<path>\"" when the day has rows but no driving row.
DayRoute readDayRoute(const std::string& gpsPath, std::string_view date,
                      const RouteRows& rows = {});

// The rows of GPS-file lines `firstLine` to `lastLine` (from 1), whatever
// their dates: the route of one drive or charging session (its GPS-str and
// GPS-end), that `rows` takes. Throws Error as readDayRoute for the rows,
// and for lines that are not those of the file, each message after
// `origin` (the place the lines were read from, "<file>:<line>: ", or
// empty): "GPS-str <first> is not a line of a GPS file (lines count from
// 1)", "GPS-end <last> is before GPS-str <first>", "No GPS rows at lines
// <first>-<last> of \"<path>\"" when the file ends before `firstLine`,
// "GPS-end <last> lies past the end of \"<path>\" (<n> lines)" when it ends
// before `lastLine`; with `minSpeed` "No GPS rows at lines <first>-<last>
// faster than <km/h> km/h in \"<path>\"" when none of them drives.
DayRoute readLineRoute(const std::string& gpsPath, std::int64_t firstLine, std::int64_t lastLine,
                       const RouteRows& rows = {}, const std::string& origin = {});

// Lines `first` to `last` (from 1) of a GPS file.
struct LineSpan {
  std::int64_t first = 0;
  std::int64_t last = 0;
};

// The rows of many spans of one GPS file, read in one pass: element i holds
// the points of the rows of spans[i] that `rows` takes (spans in any order,
// overlaps allowed), with
// `vehicle` and `date` of its first row. A span that lies past the file's
// end, or reaches past it, keeps the points the file holds. Throws Error
// "GPS file not found: \"<path>\"", or for a row of a span that does not
// read "<path>:<line>: <why>" as readLineRoute does.
std::vector<DayRoute> readLineRoutes(const std::string& gpsPath, std::span<const LineSpan> spans,
                                     const RouteRows& rows = {});

// The track thinned by Douglas-Peucker: the first and last points stay, and
// a point between two kept ones stays when it lies more than `metres` from
// the segment joining them (a point on a line or a jitter within the
// tolerance goes; a corner or a turning point stays). Distances are taken on
// a plane through the first point (east-west metres scaled by the cosine of
// its latitude, on the 6371 km sphere of the daily summary), exact to well
// below a metre over a day's drive. Points keep their order and times.
std::vector<RoutePoint> simplifyTrack(const std::vector<RoutePoint>& points, double metres);

// One drive's GPS-file lines, and the line of its drives file that gives
// them.
struct DriveLines {
  std::int64_t first = 0;  // GPS-str
  std::int64_t last = 0;   // GPS-end
  std::string origin;      // "<drives file>:<line>: ", as readLineRoute takes it
};

// The GPS-file lines of drive `number` (from 1, in file order) of the drives
// file `drivesPath` (<base>_Drives.csv), read by EventFileReader. Throws
// Error "Drives file not found: \"<path>\"", "No drive <n> in \"<path>\"
// (<count> drives)", or the reader's Error for a line up to the drive's that
// does not read ("<path>:1: the header is not that of table Drives", ...).
DriveLines driveLines(const std::string& drivesPath, long long number);

// The route as GPX 1.1: one track of one segment, a point per GPS row with
// its date and time as yyyy-mm-ddThh:nn:ss+09:00.
std::string routeGpx(const DayRoute& route);

// The route as GeoJSON (RFC 7946): a FeatureCollection of one Feature, a
// Point for a day of one row, else a LineString, positions [longitude,
// latitude]; the properties hold vehicle, date and the time of every
// position ("times", as in GPX).
std::string routeGeoJson(const DayRoute& route);

// Writes the route to `path` whole (staged writer). Throws Error as
// StagedFile::commit does.
void writeRoute(const DayRoute& route, RouteFormat format, const std::string& path);

}  // namespace core

#endif  // VOLTARYN_CORE_EXPORT_ROUTE_EXPORT_H_
