/*
 * Keeps the running sums of one vehicle day while GPS rows are read, and turns them into one day
 * record. startDay opens a day, accumulateRow adds each further row, and rememberRow makes a row
 * the previous one, so the next step and state-of-charge rise compare against it. formatDayRecord
 * writes the sums when the day closes. ChargeFlag, SOCend and GPSend are not reset by startDay and
 * carry into the next day.
 */
#include "core/summary/day_record.h"

#include "core/records/day_record_format.h"
#include "core/records/record_values.h"
#include "core/summary/distance.h"
#include "core/text/paths.h"
#include "core/text/strings.h"
#include "core/values/format.h"

namespace core {

// Only the whole text matches, so "Ch" or an empty flag leaves ChargeFlag as it was.
void setChargeFlag(DayState& state, std::string_view flag) {
  if (flag == "C") {
    state.ChargeFlag = 1;
  } else if (flag == "N") {
    state.ChargeFlag = 0;
  } else if (flag == "-") {
    state.ChargeFlag = -1;
  }
}

void startDay(DayState& state, const DayRow& row) {
  state.DistGPS = 0;
  state.DistCan = 0;
  state.MaxR = 0;
  state.RunTime = 0;
  state.ChrTime = 0;
  // -1 marks "not seen yet": accumulateRow sets each of them only while it is still at that value.
  state.ChrStart = -1;
  state.RunStart = -1;
  state.SOCstr = row.soc;
  // The day's GPS-str column is the file line of its first row.
  state.GPSstr = state.LineNo;
  state.PrevDate = row.date;
  state.StartLat = row.lat;
  state.StartLon = row.lon;
}

void accumulateRow(DayState& state, const DayRow& row, double minSpeed,
                   std::int32_t sampleInterval) {
  if (row.gpsSpeed > minSpeed) {
    const double step = GetDistanceLatLongitude(state.PrevLat, state.PrevLon, row.lat, row.lon);
    // A stationary row gives a step of exactly 0 and adds nothing. RunTime grows by the time since
    // the previous row, in days.
    if (step > 0 && step < kMaxStepMetres) {
      state.DistGPS += step;
      // Checked after every added step, so the error comes at the very row that pushes DistGPS
      // past what the column prints.
      checkDistGps(state.DistGPS);
      state.RunTime += row.time - state.PrevTime;
    }
    // The reach grows even when the step itself was rejected.
    const double reach = GetDistanceLatLongitude(state.StartLat, state.StartLon, row.lat, row.lon);
    if (reach > state.MaxR) state.MaxR = reach;
    // RunStart also needs a speed above 1.0, and it keeps the first such time of the day.
    if (state.RunStart == -1 && row.gpsSpeed > 1.0) state.RunStart = row.time;
  }
  if (state.ChrStart < 0 && row.soc > state.PrevSOC) state.ChrStart = row.time;
  // km/h divided by 3.6 gives metres per second: 36 km/h over a 2 s interval adds 20 m.
  if (row.vehicleSpeed > 0) state.DistCan += row.vehicleSpeed / 3.6 * sampleInterval;
  // ChargeFlag is 1 here, so sampleInterval seconds are added as a fraction of a day: 2 s adds
  // 2/86400.
  if (state.ChargeFlag > 0) state.ChrTime += state.ChargeFlag * sampleInterval / 86400;
  if (state.ChargeFlag > -1) state.SOCend = row.soc;
}

void rememberRow(DayState& state, const DayRow& row) {
  state.PrevTime = row.time;
  state.PrevLat = row.lat;
  state.PrevLon = row.lon;
  state.PrevSOC = row.soc;
}

std::string formatDayRecord(const DayState& state, const DayRow& closing,
                            std::string_view gpsFile) {
  const std::string group = substring(closing.carNo, 1, 1);
  const std::string dates = formatDate(state.PrevDate);
  // RunTime and ChrTime are written twice, as clock text and as raw day fractions.
  const std::string runTime = formatTime(state.RunTime);
  const std::string runStart = formatTime(state.RunStart);
  const std::string chrTime = formatTime(state.ChrTime);
  const std::string chrStart = formatTime(state.ChrStart);
  return format(kDayRecordPattern, {std::string_view(group),
                                    closing.carNo,
                                    std::string_view(dates),
                                    state.DistGPS,
                                    state.DistCan,
                                    state.MaxR,
                                    std::string_view(runTime),
                                    std::string_view(runStart),
                                    std::string_view(chrTime),
                                    std::string_view(chrStart),
                                    state.RunTime,
                                    state.ChrTime,
                                    state.SOCstr,
                                    state.SOCend,
                                    gpsFile,
                                    std::int64_t{state.GPSstr},
                                    std::int64_t{state.GPSend},
                                    closing.lat,
                                    closing.lon,
                                    closing.region,
                                    closing.usage});
}

}  // namespace core
