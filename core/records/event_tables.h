#ifndef VOLTARYN_CORE_RECORDS_EVENT_TABLES_H_
#define VOLTARYN_CORE_RECORDS_EVENT_TABLES_H_

#include <span>
#include <string>
#include <string_view>

#include "core/records/columns.h"

namespace core {

// The three files the drives step writes beside a vehicle log "<base>.csv",
// their merged forms beside the merged table and their tables in the
// database: where each lies, and its columns from the catalogue; the step,
// the merge and load-db read them (doc/drives_and_charges.md).

struct EventTable {
  std::string_view table;           // the database table
  std::string_view suffix;          // the file beside a log: "<base>" + suffix
  std::string_view merged;          // the merged file beside the merge list
  std::string_view date;            // the column a month filter and the index look at
  std::span<const Column> columns;  // core/records/columns.h
};

inline constexpr EventTable kDrivesTable{"Drives", "_Drives.csv", "BigDrives.csv", "StartDate",
                                         columns::kDrives};
inline constexpr EventTable kChargesTable{"Charges", "_Charges.csv", "BigCharges.csv", "StartDate",
                                          columns::kCharges};
inline constexpr EventTable kQualityTable{"DayQuality", "_Quality.csv", "BigQuality.csv", "Dates",
                                          columns::kQuality};
inline constexpr EventTable kEventTables[] = {kDrivesTable, kChargesTable, kQualityTable};

// The stops the drives step writes beside a log too, with the fleet's
// places made from them at merge (core/places/): no file beside a log for
// places. load-db loads both with the tables above.
inline constexpr EventTable kStopsTable{"Stops", "_Stops.csv", "BigStops.csv", "StartDate",
                                        columns::kStops};
inline constexpr EventTable kPlacesTable{"Places", "", "BigPlaces.csv", "FirstDate",
                                         columns::kPlaces};
inline constexpr EventTable kStoredEventTables[] = {kDrivesTable, kChargesTable, kQualityTable,
                                                    kStopsTable, kPlacesTable};

// The header line: the column names joined by ','.
inline std::string headerOf(const EventTable& table) {
  std::string header;
  for (const Column& column : table.columns) {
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
