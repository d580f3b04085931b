#ifndef VOLTARYN_CORE_RECORDS_FILE_NAMES_H_
#define VOLTARYN_CORE_RECORDS_FILE_NAMES_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "core/text/paths.h"

namespace core {

// The names of the files derived from a vehicle log "<base>.csv": the GPS
// file and the day summary file beside it, and one map page per vehicle day
// in the log's folder. Every step that writes or reads them takes the name
// from here.

inline constexpr std::string_view kGpsFileSuffix = "_GPS.csv";
inline constexpr std::string_view kDaySummarySuffix = "_Out.txt";
inline constexpr std::string_view kMapPagePrefix = "Map_";
inline constexpr std::string_view kMapPageSuffix = ".html";

// "<base>_GPS.csv".
inline std::string gpsFileName(std::string_view base) {
  std::string name(base);
  name += kGpsFileSuffix;
  return name;
}

// "<base>_Out.txt".
inline std::string daySummaryFileName(std::string_view base) {
  std::string name(base);
  name += kDaySummarySuffix;
  return name;
}

// The GPS file of the vehicle log `log`: its name less the last four
// characters (".csv"), then "_GPS.csv".
inline std::string gpsFileOfLog(std::string_view log) {
  return gpsFileName(withoutLastFourCharacters(log));
}

// The day summary file of the vehicle log `log`, as gpsFileOfLog.
inline std::string daySummaryFileOfLog(std::string_view log) {
  return daySummaryFileName(withoutLastFourCharacters(log));
}

// "Map_<car>_<date>.html": the map page of one vehicle day.
inline std::string mapPageName(std::string_view car, std::string_view date) {
  std::string name(kMapPagePrefix);
  name += car;
  name += '_';
  name += date;
  name += kMapPageSuffix;
  return name;
}

// The group list of line `index` (from 0) of a merge list in `listFolder`,
// whose text is `item`: line i belongs to group i + 1 whatever its text
// says, and its group list "Idata_<i+1>_List.csv" lies beside the file the
// line names.
inline std::string groupListOf(const std::string& listFolder, std::string_view item,
                               std::size_t index) {
  return folderOf(listFolder + listNameToPath(item)) + "Idata_" + std::to_string(index + 1) +
         "_List.csv";
}

}  // namespace core

#endif  // VOLTARYN_CORE_RECORDS_FILE_NAMES_H_
