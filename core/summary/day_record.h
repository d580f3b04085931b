#ifndef VOLTARYN_CORE_SUMMARY_DAY_RECORD_H_
#define VOLTARYN_CORE_SUMMARY_DAY_RECORD_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "core/gps/gps_row.h"

namespace core {

// The date before every real day: rows dated on or before it yield no record.
inline constexpr std::string_view kSentinelDate = "1999-12-31";

// GPS steps count only when shorter than this: 80 km/h held for one second.
inline constexpr double kMaxStepMetres = 200.0 / 9.0;

// What the daily summary takes from one processed GPS row: the row with the
// vehicle index's answers for its field 0. The three texts live as long as
// the index.
struct DayRow : GpsRow {
  std::string_view carNo;   // ToCarNo
  std::string_view region;  // ToCarInfo1
  std::string_view usage;   // ToCarInfo2
};

// The day state of one pass over a GPS file, in its start values. Dates are
// whole days, times fractions of a day, durations days, distances metres.
struct DayState {
  explicit DayState(double sentinelDate) : PrevDate(sentinelDate) {}

  std::int32_t LineNo = 0;  // GPS-file line being handled, from 1
  double PrevDate;          // date of the day being summarised
  double DistGPS = 0;
  double DistCan = 0;
  double MaxR = 0;
  double RunTime = 0;
  double RunStart = 0;  // -1 until driving is seen in the day
  double ChrTime = 0;
  double ChrStart = 0;  // -1 until the state of charge rises in the day
  double SOCstr = 0;
  double SOCend = 0;        // never reset by a day change
  std::int32_t GPSstr = 1;  // GPS-str
  std::int32_t GPSend = 0;  // GPS-end
  double StartLat = 0;
  double StartLon = 0;
  double PrevTime = 0;
  double PrevLat = 0;
  double PrevLon = 0;
  double PrevSOC = 0;
  double ChargeFlag = 0;  // 1 charging, 0 not, -1 no charging state
};

// Sets ChargeFlag from field 8: "C" gives 1, "N" 0, "-" -1; any other text
// leaves it as it was, so it carries over rows and days.
void setChargeFlag(DayState& state, std::string_view flag);

// The reset of a day change: the sums to 0, RunStart and ChrStart to -1,
// SOCstr, GPSstr, PrevDate and the start point from `row`. GPSend, SOCend
// and ChargeFlag are left alone.
void startDay(DayState& state, const DayRow& row);

// Adds `row`, a further row of the day, to the day's sums: GPS step and
// reach on driving rows (speed above minSpeed), start of charging, distance
// by vehicle speed and charging time per sampleInterval seconds, SOCend.
// Throws Error "the step to this row takes the day's DistGPS beyond
// 2147483647 m" when DistGPS no longer prints as a 32-bit integer.
void accumulateRow(DayState& state, const DayRow& row, double minSpeed,
                   std::int32_t sampleInterval);

// Makes `row` the previous processed row (PrevTime, PrevLat, PrevLon, PrevSOC).
void rememberRow(DayState& state, const DayRow& row);

// The day record of `state` (no line break): the vehicle columns and the
// position come from `closing`, the row that closes the record; `gpsFile` is
// the GPS-File column.
std::string formatDayRecord(const DayState& state, const DayRow& closing, std::string_view gpsFile);

}  // namespace core

#endif  // VOLTARYN_CORE_SUMMARY_DAY_RECORD_H_
