#ifndef VOLTARYN_CORE_RECORDS_RECORD_VALUES_H_
#define VOLTARYN_CORE_RECORDS_RECORD_VALUES_H_

#include <string>
#include <string_view>

#include "core/error.h"

namespace core {

// The numbers that a GPS row carries into the day record (GPS fields 3 to
// 7), and what the record needs of them. The daily summary reads each by the
// real rule (core/values/parse.h), which gives finite values only; a text of
// that form whose value no double holds ("1e30800", a latitude of 1e308 after
// the two zeros of the cut rule) is not finite. Latitude, longitude and GPS
// speed need nothing more: a great-circle step or reach stays within 20,016
// km whatever the degrees, a GPS speed is only compared, and GPS-Lat and
// GPS-Lon are REAL columns of the database. The state of charge is printed
// "%6.0f" into SOCstr and SOCend, and the vehicle speeds of a day add up to
// DistCan, "%8.0f"; all three are INTEGER columns, which the database reads
// as 32-bit integers, as it reads DistGPS.

// "'<text>' is not a finite number": a text of the real form whose value is
// too large for a double.
inline std::string notFiniteText(std::string_view text) {
  return "'" + std::string(text) + "' is not a finite number";
}

// True when `value` printed "%N.0f" (halves away from zero) is an integer
// that a 32-bit column holds, -2147483648 to 2147483647.
inline bool printsAsInteger(double value) { return value > -2147483648.5 && value < 2147483647.5; }

// Returns `value`, the state of charge read from `text`, when SOCstr and
// SOCend print it as a 32-bit integer. Throws Error "'<text>' is out of
// range for the state of charge (-2147483648 to 2147483647)".
inline double checkedStateOfCharge(std::string_view text, double value) {
  if (!printsAsInteger(value)) {
    throw Error("'" + std::string(text) +
                "' is out of range for the state of charge (-2147483648 to 2147483647)");
  }
  return value;
}

// Checks the day's DistCan right after the vehicle speed `text` was added to
// it. Throws Error "'<text>' takes the day's DistCan beyond 2147483647 m"
// when it no longer prints as a 32-bit integer.
inline void checkDistCan(std::string_view text, double distCan) {
  if (!printsAsInteger(distCan)) {
    throw Error("'" + std::string(text) + "' takes the day's DistCan beyond 2147483647 m");
  }
}

// Checks the day's DistGPS right after a GPS step was added to it. Throws
// Error "the step to this row takes the day's DistGPS beyond 2147483647 m"
// when it no longer prints as a 32-bit integer (a step is below 23 m, so
// only a day of some hundred million rows gets there).
inline void checkDistGps(double distGps) {
  if (!printsAsInteger(distGps)) {
    throw Error("the step to this row takes the day's DistGPS beyond 2147483647 m");
  }
}

// Returns `text` when it can stand in a field of a comma-separated record
// as it is: a comma or a double quote would split or shift the fields of
// the day record and of the merged table. Blanks are allowed. Throws Error
// "'<text>' holds a comma or a double quote".
inline std::string_view checkedRecordText(std::string_view text) {
  if (text.find_first_of(",\"") != std::string_view::npos) {
    throw Error("'" + std::string(text) + "' holds a comma or a double quote");
  }
  return text;
}

}  // namespace core

#endif  // VOLTARYN_CORE_RECORDS_RECORD_VALUES_H_
