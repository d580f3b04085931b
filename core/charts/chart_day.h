#ifndef VOLTARYN_CORE_CHARTS_CHART_DAY_H_
#define VOLTARYN_CORE_CHARTS_CHART_DAY_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/columns.h"
#include "core/store/value.h"

namespace core {

class Connection;
class RowView;

// The fields of one day record of table BigData that the charts and the
// report use. A number the table holds as NULL (or as a text that is not a
// number) is NaN here; a NULL text is empty.
struct ChartDay {
  double group = 0;       // Groups
  std::string carNo;      // CarNO
  std::string date;       // Dates, yyyy-mm-dd
  double distGps = 0;     // DistGPS, metres
  double runDays = 0;     // fRuntime, driving time in days
  double chargeDays = 0;  // fChrTime, charging time in days
  std::string chrTime;    // ChrTime, hh:nn:ss
  std::string chrStart;   // ChrStart, hh:nn:ss
  double socStart = 0;    // SOCstr
  double socEnd = 0;      // SOCend
  double lat = 0;         // GPS-Lat
  double lon = 0;         // GPS-Lon
};

// The columns of table BigData read into a ChartDay, in this order.
inline constexpr std::string_view kChartDayColumns[] = {
    "Groups",  "CarNO",    "Dates",  "DistGPS", "fRuntime", "fChrTime",
    "ChrTime", "ChrStart", "SOCstr", "SOCend",  "GPS-Lat",  "GPS-Lon"};
static_assert(hasColumns(columns::kBigData, kChartDayColumns));

// Whether the day charged, as the charging filter decides it: its ChrTime
// is there (not NULL) and does not contain "00:00:00".
bool chargedOn(const ChartDay& day);

// The day records of BigData that `whereSql` selects (empty: all), with
// `parameters` bound to ?1, ?2, ... in order, in the table's order. Connects
// when needed. Throws Error with the engine's message.
std::vector<ChartDay> readChartDays(Connection& connection, std::string_view whereSql,
                                    std::span<const Value> parameters);

// A number column of a row read from a table: NaN where the table holds
// NULL or a text.
double columnNumber(const RowView& row, int column);

}  // namespace core

#endif  // VOLTARYN_CORE_CHARTS_CHART_DAY_H_
