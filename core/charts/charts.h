#ifndef VOLTARYN_CORE_CHARTS_CHARTS_H_
#define VOLTARYN_CORE_CHARTS_CHARTS_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/charts/chart_day.h"

namespace core {

enum class ChartKind { Bar, StackedBar, Scatter };

// The language of the charts' and the report's own texts (titles, axes,
// tables); the data's texts (car numbers, regions) are shown as they are.
enum class ChartLanguage { Korean, English };

// Picks a text in the language: say("월", "Month").
struct ChartTexts {
  ChartLanguage language = ChartLanguage::Korean;
  const char* operator()(const char* korean, const char* english) const {
    return language == ChartLanguage::English ? english : korean;
  }
};

struct ChartPoint {
  double x = 0;
  double y = 0;
  bool operator==(const ChartPoint&) const = default;
};

// One data set: a value per label (bars) or points (scatter). A scatter
// series drawn as a line (the diagonal) has `line` set.
struct ChartSeries {
  std::string label;
  std::vector<double> values;
  std::vector<ChartPoint> points;
  bool line = false;
};

// One chart as the page draws it; texts are UTF-8, axis titles carry units.
struct Chart {
  std::string id;  // stable name of the chart, e.g. "daysPerMonth"
  ChartKind kind = ChartKind::Bar;
  std::string title;
  std::string xTitle;
  std::string yTitle;
  std::vector<std::string> labels;  // categories of a bar chart
  std::vector<ChartSeries> series;
};

// The hour of a "hh:nn:ss" text (0 to 23), or -1 when the text is not one.
int hourOf(std::string_view time);

// Day records per month: labels are the months (the first 7 characters of
// Dates, yyyy-mm) in ascending order; days with a shorter date are left out.
Chart daysPerMonthChart(std::span<const ChartDay> days,
                        ChartLanguage language = ChartLanguage::Korean);

// Lower bin edges, km, of the daily distance histogram; the last bin is open.
inline constexpr double kDistanceBinsKm[] = {0, 10, 20, 30, 50, 75, 100, 150, 200, 300};

// Days per bin of DistGPS in km (DistGPS / 1000): bin i holds edge[i] <= km
// < edge[i+1]. Days without a distance, or with one below 0, are left out.
Chart distanceHistogramChart(std::span<const ChartDay> days,
                             ChartLanguage language = ChartLanguage::Korean);

// Driving hours (fRuntime x 24) and charging hours (fChrTime x 24) summed per
// car, stacked; cars by their total hours, most first, ties by car number.
// A missing time adds nothing.
Chart hoursPerCarChart(std::span<const ChartDay> days,
                       ChartLanguage language = ChartLanguage::Korean);

// One point (SOCstr, SOCend) per day that has both, and the diagonal from
// (0, 0) to (100, 100) where the two are equal.
Chart socStartEndChart(std::span<const ChartDay> days,
                       ChartLanguage language = ChartLanguage::Korean);

// Days that charged (chargedOn) per hour of ChrStart, 0 to 23. A charging
// day whose ChrStart is "00:00:00" (its state of charge never rose) or not
// a time is left out.
Chart chargingStartHourChart(std::span<const ChartDay> days,
                             ChartLanguage language = ChartLanguage::Korean);

// One point (DistGPS in km, SOCstr - SOCend) per day that has all three.
Chart distanceSocUsedChart(std::span<const ChartDay> days,
                           ChartLanguage language = ChartLanguage::Korean);

// The six charts above, in that order.
std::vector<Chart> fleetCharts(std::span<const ChartDay> days,
                               ChartLanguage language = ChartLanguage::Korean);

}  // namespace core

#endif  // VOLTARYN_CORE_CHARTS_CHARTS_H_
