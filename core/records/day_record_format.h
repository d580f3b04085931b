#ifndef VOLTARYN_CORE_RECORDS_DAY_RECORD_FORMAT_H_
#define VOLTARYN_CORE_RECORDS_DAY_RECORD_FORMAT_H_

#include <string>
#include <string_view>

namespace core {

// The format of the day summary file, shared by the module that sets its
// header (the vehicle index load), the one that writes its records (the
// daily summary) and the ones that read it (merging, the database).

// The header line of every day summary file: the 21 column names, 197
// characters with their runs of spaces. InitCarNo hands it out as OutHeader.
inline constexpr std::string_view kOutHeader =
    "Groups, CarNO,      Dates, DistGPS, DistCan,  MaxR,  RunTime, RunStart,  ChrTime, "
    "ChrStart,  fRuntime,  fChrTime, SOCstr, SOCend,      GPS-File, GPS-str, GPS-end,  "
    "GPS-Lat,   GPS-Lon, Region, Usage";

// The pattern of one day record, the 21 columns of the header in order.
inline constexpr std::string_view kDayRecordPattern =
    "%3s,%9s,%11s,%8.0f,%8.0f,%6.0f,%9s,%9s,%9s,%9s,%10.8f,%10.8f,%6.0f,%6.0f,%16s,%8.0d,%8.0d,"
    "%9.6f,%10.6f,%s,%s";

// The header line of the merged table: "   No," and the day summary header
// (OutHeader), for the running number the merge puts before each record.
inline std::string mergedTableHeader(std::string_view outHeader = kOutHeader) {
  return "   No," + std::string(outHeader);
}

}  // namespace core

#endif  // VOLTARYN_CORE_RECORDS_DAY_RECORD_FORMAT_H_
