#ifndef VOLTARYN_CORE_CHARTS_REPORT_H_
#define VOLTARYN_CORE_CHARTS_REPORT_H_

#include <span>
#include <string>
#include <string_view>

#include "core/charts/chart_day.h"
#include "core/charts/event_charts.h"

namespace core {

// The fleet report: one self-contained HTML page (UTF-8) with a summary
// table per car and per group, the six fleet charts and a map of the days'
// positions (GPS-Lat, GPS-Lon) over Korea's geography. Every script, style
// and datum is inside the page: it opens offline, fetches nothing and names
// no http(s) address. `filterText` describes the days chosen ("전체" for
// all). With `events`, a section "주행 · 충전" follows the charts: the drive
// and charging session counts and the four event charts (event_charts.h).
// Throws Error when a built-in library cannot be inlined (inlineScript).
struct ReportEvents {
  std::span<const ChartSession> sessions;
  std::span<const ChartDrive> drives;
};
std::string fleetReportHtml(std::string_view filterText, std::span<const ChartDay> days,
                            const ReportEvents* events = nullptr);

// Writes fleetReportHtml() to `path` whole, through a staged file. Throws
// Error "Cannot create file \"<path>\". <reason>".
void writeFleetReport(const std::string& path, std::string_view filterText,
                      std::span<const ChartDay> days, const ReportEvents* events = nullptr);

// The map's data: {"positions":[[lat,lon,days],..]} with positions rounded
// to 3 decimals (about 100 m) as SQLite's round(x, 3) rounds them
// (formatRounded) and the days at each; days without a position, at 0/0, or
// beyond the map (a latitude beyond +-90 or a longitude beyond +-180, also
// infinite) are left out.
std::string startPositionsJson(std::span<const ChartDay> days);

}  // namespace core

#endif  // VOLTARYN_CORE_CHARTS_REPORT_H_
