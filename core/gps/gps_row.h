#ifndef VOLTARYN_CORE_GPS_GPS_ROW_H_
#define VOLTARYN_CORE_GPS_GPS_ROW_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

class CommaFields;

// The fields of a GPS row, in the order the row holds them (doc/gps_file.md).
enum class GpsField : std::size_t {
  Vehicle,       // 0, vehicle identifier
  Date,          // 1, yyyy-mm-dd
  Time,          // 2, hh:nn:ss
  Lat,           // 3, degrees
  Lon,           // 4, degrees
  GpsSpeed,      // 5, m/s
  Soc,           // 6, state of charge
  VehicleSpeed,  // 7, km/h
  Charging,      // 8, charging flag "C", "N" or "-"
};
inline constexpr std::size_t kGpsFieldCount = 9;

// One GPS row as read whole by GpsReader::readRow (core/gps/gps_reader.h).
// The texts are views into the reader's current line: valid until it reads
// the next one.
struct GpsRow {
  std::int64_t line = 0;      // line in the GPS file, from 1
  std::string_view vehicle;   // field 0, as written
  double date = 0;            // field 1, whole days since 1899-12-30
  double time = 0;            // field 2, fraction of a day
  double lat = 0;             // field 3, degrees
  double lon = 0;             // field 4, degrees
  double gpsSpeed = 0;        // field 5, m/s
  double soc = 0;             // field 6, state of charge
  double vehicleSpeed = 0;    // field 7, km/h
  std::string_view charging;  // field 8, as written
};

// What appendGpsRow appended: nothing (the record has no position), a row
// of ASCII text, or a row with other characters (UTF-8).
enum class GpsRowText { None, Ascii, NonAscii };

// Appends the GPS row of one vehicle-log record, given as its comma fields,
// to `out` (UTF-8, no line break); appends nothing and returns None when
// field 14 is exactly the text "0.0". The row is fields 0, 1,
// 2, 15, 14, 17, 21, 22 and the first character of 27 joined by ",", the
// latitude, longitude and speed cut by appendCut. Fields are taken in the
// order 14, 15, 17, 21, 22, 27, so a short record names the first missing
// one: throws Error "List index out of bounds (<n>)". `asciiRecord` says
// that the caller knows the record to hold only ASCII, so that the row need
// not be looked at again.
// The GPS fields that later steps read as numbers, 3 to 7 as the row holds
// them, are checked in that order by the rule of the day record
// (core/records/record_values.h): a text that is no number stays as it is,
// a number must be finite, and a state of charge must print as a 32-bit
// integer. Throws Error "'<text>' is not a finite number" or "'<text>' is
// out of range for the state of charge (-2147483648 to 2147483647)"; `out`
// then holds part of a row.
GpsRowText appendGpsRow(const CommaFields& record, std::string& out, bool asciiRecord = false);

// Appends `value` followed by "00", cut to its first `limit` characters;
// never rounds.
void appendCut(std::string& out, std::string_view value, int limit);

}  // namespace core

#endif  // VOLTARYN_CORE_GPS_GPS_ROW_H_
