#ifndef VOLTARYN_CORE_CHARTS_EVENT_CHARTS_H_
#define VOLTARYN_CORE_CHARTS_EVENT_CHARTS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/charts/charts.h"

namespace core {

class Connection;
struct DayFilter;

// The columns of one charging session (table Charges) that the charts use;
// a NULL or unreadable number is NaN.
struct ChartSession {
  std::string carNo;      // CarNO
  std::string startTime;  // StartTime, hh:nn:ss
  double socGained = 0;   // SOCgained, %p
  bool cut = false;       // Cut holds a text: cut by the start or the end of its log
};

// The columns of one drive (table Drives) that the charts use.
struct ChartDrive {
  std::string carNo;   // CarNO
  double distGps = 0;  // DistGPS, metres
  double socUsed = 0;  // SOCused, %p
  bool cut = false;    // as a session's
};

// Drives shorter than this many metres are left out of the drive charts,
// and the charts say so.
inline constexpr double kShortestChartDrive = 100;

// Lower bin edges of the charge gained per session, %p; the last bin is open.
inline constexpr double kChargeBins[] = {0, 5, 10, 20, 30, 50, 70};
// Lower bin edges of the drive distance, km; the last bin is open.
inline constexpr double kDriveBinsKm[] = {0.1, 1, 2, 5, 10, 20, 50, 100};

// Events cut by the start or the end of their log are only the part the log
// holds: the distributions of sessions and drives leave them out, and their
// titles say so; the charge used per 100 km, a sum over drives, keeps them.

// The charts of the sessions and of the drives, in this order
// (core/charts/event_charts.cpp says what each counts): "sessionStartHour",
// "chargeGained", "driveDistance", "socPer100km".
std::vector<Chart> eventCharts(std::span<const ChartSession> sessions,
                               std::span<const ChartDrive> drives,
                               ChartLanguage language = ChartLanguage::Korean);

// The chart `id` of eventCharts alone. Throws Error "No chart <id>".
Chart eventChart(std::string_view id, std::span<const ChartSession> sessions,
                 std::span<const ChartDrive> drives,
                 ChartLanguage language = ChartLanguage::Korean);

// The sessions and drives of tables Charges and Drives that `filter` picks
// (its group, month, region and car; core/store/day_query.h). A database
// without those tables gives none. Throws Error with the engine's message.
std::vector<ChartSession> readChartSessions(Connection& connection, const DayFilter& filter);
std::vector<ChartDrive> readChartDrives(Connection& connection, const DayFilter& filter);

// The sessions and drives that `filter` picks, for a report; absent when the
// database has neither table Drives nor table Charges (a report then has no
// drives and charges section).
struct EventRows {
  std::vector<ChartSession> sessions;
  std::vector<ChartDrive> drives;
};
std::optional<EventRows> readEventRows(Connection& connection, const DayFilter& filter);

}  // namespace core

#endif  // VOLTARYN_CORE_CHARTS_EVENT_CHARTS_H_
