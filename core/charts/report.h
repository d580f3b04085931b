#ifndef VOLTARYN_CORE_CHARTS_REPORT_H_
#define VOLTARYN_CORE_CHARTS_REPORT_H_

#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/charts/chart_day.h"
#include "core/charts/event_charts.h"

namespace core {

// What the report's header line says of the report.
struct ReportHeader {
  std::string filters;    // the days chosen, in the report's language ("전체" for all)
  std::string database;   // the database file; empty: not named
  std::string generated;  // when the report was made (reportTime()); empty: not named
  ChartLanguage language = ChartLanguage::Korean;
};

// `when` in the machine's local time with its offset from UTC, as the
// report's header names it: "2026-12-17 17:30:05 +09:00".
std::string reportTime(std::time_t when);

// The version of Voltaryn that the report's header names ("0.1").
std::string_view voltarynVersion();

// The fleet report: one self-contained HTML page (UTF-8) with, in the
// header's language, a header line (the filters, the database file, the
// time it was made and Voltaryn's version), a table of contents that links
// the tables, every chart and the map, a summary table per car and per group,
// the six fleet charts and a map of the days' positions (GPS-Lat, GPS-Lon)
// over the geography of Korea and its neighbours, whose view never reaches
// the geography's cut edges. Every script, style and datum is inside the
// page: it opens offline, fetches nothing and names no http(s) address. With
// `events`, a section "주행 · 충전" follows the charts: the drive and
// charging session counts and the four event charts (event_charts.h).
// Throws Error when a built-in library cannot be inlined (inlineScript).
struct ReportEvents {
  std::span<const ChartSession> sessions;
  std::span<const ChartDrive> drives;
};
// The events of `rows`, or none (nullptr) without rows.
inline const ReportEvents* reportEventsOf(const std::optional<EventRows>& rows,
                                          ReportEvents& events) {
  if (!rows) return nullptr;
  events = {rows->sessions, rows->drives};
  return &events;
}
std::string fleetReportHtml(const ReportHeader& header, std::span<const ChartDay> days,
                            const ReportEvents* events = nullptr);

// Writes fleetReportHtml() to `path` whole, through a staged file. Throws
// Error "Cannot create file \"<path>\". <reason>".
void writeFleetReport(const std::string& path, const ReportHeader& header,
                      std::span<const ChartDay> days, const ReportEvents* events = nullptr);

// The map's data: {"positions":[[lat,lon,days],..]} with positions rounded
// to 3 decimals (about 100 m) as SQLite's round(x, 3) rounds them
// (formatRounded) and the days at each; days without a position, at 0/0, or
// beyond the map (a latitude beyond +-90 or a longitude beyond +-180, also
// infinite) are left out.
std::string startPositionsJson(std::span<const ChartDay> days);

}  // namespace core

#endif  // VOLTARYN_CORE_CHARTS_REPORT_H_
