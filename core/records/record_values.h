#ifndef VOLTARYN_CORE_RECORDS_RECORD_VALUES_H_
#define VOLTARYN_CORE_RECORDS_RECORD_VALUES_H_

#include <string>
#include <string_view>

#include "core/error.h"

namespace core {

// The numbers that a GPS row carries into the day record, and the range in
// which each must lie. The ranges keep every column of the day record a
// finite number that the database reads back: positions are places on the
// earth, so a great-circle step or reach stays below 20,016 km; a state of
// charge fits the six characters of "%6.0f" with its sign; a vehicle speed
// of at most 4,000 km/h held for all 86,400 seconds of a day gives at most
// 96,000,000 m, which fits the eight characters of "%8.0f" and a 32-bit
// integer; a GPS speed is compared only, and keeps at most five characters
// in the GPS file.
struct RecordValue {
  std::string_view name;  // as the message names it
  double low;
  double high;
};

inline constexpr RecordValue kLatitude{"latitude", -90, 90};
inline constexpr RecordValue kLongitude{"longitude", -180, 180};
inline constexpr RecordValue kGpsSpeed{"GPS speed", -99999, 99999};
inline constexpr RecordValue kStateOfCharge{"state of charge", -99999, 99999};
inline constexpr RecordValue kVehicleSpeed{"vehicle speed", -4000, 4000};

// "'<text>' is out of range for the <name> (<low> to <high>)".
inline std::string outOfRangeText(const RecordValue& kind, std::string_view text) {
  const auto whole = [](double v) { return std::to_string(static_cast<long long>(v)); };
  return "'" + std::string(text) + "' is out of range for the " + std::string(kind.name) + " (" +
         whole(kind.low) + " to " + whole(kind.high) + ")";
}

// Returns `value`, read from `text`, when it lies in the range of `kind`.
// Throws Error outOfRangeText(kind, text) otherwise.
inline double checkedRecordValue(const RecordValue& kind, std::string_view text, double value) {
  if (!(value >= kind.low && value <= kind.high)) throw Error(outOfRangeText(kind, text));
  return value;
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
