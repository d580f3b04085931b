#ifndef VOLTARYN_CORE_RECORDS_EVENT_TABLES_H_
#define VOLTARYN_CORE_RECORDS_EVENT_TABLES_H_

#include <span>
#include <string>
#include <string_view>

namespace core {

// The three files the drives step writes beside a vehicle log "<base>.csv",
// their merged forms beside the merged table and their tables in the
// database: one description each, which the step, the merge and load-db
// read (doc/drives_and_charges.md).

enum class ColumnType { Integer, Real, Text };

struct TableColumn {
  std::string_view name;
  ColumnType type;
};

struct EventTable {
  std::string_view table;   // the database table
  std::string_view suffix;  // the file beside a log: "<base>" + suffix
  std::string_view merged;  // the merged file beside the merge list
  std::string_view date;    // the column a month filter and the index look at
  std::span<const TableColumn> columns;
};

namespace event_columns {
using T = ColumnType;
inline constexpr TableColumn kDrives[] = {
    {"Groups", T::Integer},  {"CarNO", T::Text},    {"StartDate", T::Text},
    {"StartTime", T::Text},  {"EndDate", T::Text},  {"EndTime", T::Text},
    {"Seconds", T::Integer}, {"Rows", T::Integer},  {"DistGPS", T::Real},
    {"DistCan", T::Real},    {"MaxSpeed", T::Real}, {"SOCstart", T::Real},
    {"SOCend", T::Real},     {"SOCused", T::Real},  {"SOCper100km", T::Real},
    {"StartLat", T::Real},   {"StartLon", T::Real}, {"EndLat", T::Real},
    {"EndLon", T::Real},     {"GPS-File", T::Text}, {"GPS-str", T::Integer},
    {"GPS-end", T::Integer}, {"Region", T::Text},   {"Usage", T::Text},
    {"Cut", T::Text},
};
inline constexpr TableColumn kCharges[] = {
    {"Groups", T::Integer}, {"CarNO", T::Text},    {"StartDate", T::Text},  {"StartTime", T::Text},
    {"EndDate", T::Text},   {"EndTime", T::Text},  {"Seconds", T::Integer}, {"Rows", T::Integer},
    {"SOCstart", T::Real},  {"SOCend", T::Real},   {"SOCgained", T::Real},  {"Lat", T::Real},
    {"Lon", T::Real},       {"GPS-File", T::Text}, {"GPS-str", T::Integer}, {"GPS-end", T::Integer},
    {"Region", T::Text},    {"Usage", T::Text},    {"Cut", T::Text},
};
inline constexpr TableColumn kQuality[] = {
    {"Groups", T::Integer},        {"CarNO", T::Text},         {"Dates", T::Text},
    {"Rows", T::Integer},          {"LongestGap", T::Integer}, {"GapsOver60", T::Integer},
    {"RejectedSteps", T::Integer}, {"GPS-File", T::Text},      {"GPS-str", T::Integer},
    {"GPS-end", T::Integer},       {"Region", T::Text},        {"Usage", T::Text},
};
}  // namespace event_columns

inline constexpr EventTable kDrivesTable{"Drives", "_Drives.csv", "BigDrives.csv", "StartDate",
                                         event_columns::kDrives};
inline constexpr EventTable kChargesTable{"Charges", "_Charges.csv", "BigCharges.csv", "StartDate",
                                          event_columns::kCharges};
inline constexpr EventTable kQualityTable{"DayQuality", "_Quality.csv", "BigQuality.csv", "Dates",
                                          event_columns::kQuality};
inline constexpr EventTable kEventTables[] = {kDrivesTable, kChargesTable, kQualityTable};

// The header line: the column names joined by ','.
inline std::string headerOf(const EventTable& table) {
  std::string header;
  for (const TableColumn& column : table.columns) {
    if (!header.empty()) header += ',';
    header += column.name;
  }
  return header;
}

// "<base>_Drives.csv" and so on.
inline std::string eventFileName(std::string_view base, const EventTable& table) {
  std::string name(base);
  name += table.suffix;
  return name;
}

}  // namespace core

#endif  // VOLTARYN_CORE_RECORDS_EVENT_TABLES_H_
