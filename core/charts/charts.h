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

// Lower bin edges, km, of the daily distance histogram; the last bin is open.
inline constexpr double kDistanceBinsKm[] = {0, 10, 20, 30, 50, 75, 100, 150, 200, 300};

// A text of a chart in both languages.
struct ChartText {
  const char* korean;
  const char* english;
};

// One chart as a table entry: its id, kind and texts, and the function that
// fills its labels and data sets from the rows it counts. A chart has one
// or two data sets; the second's label is null for one.
template <class Row>
struct ChartDescription {
  const char* id;
  ChartKind kind;
  ChartText title;
  ChartText xTitle;
  ChartText yTitle;
  ChartText series[2];
  void (*fill)(std::span<const Row> rows, Chart& chart);
};

// The chart `description` draws of `rows`, its texts in `language`.
template <class Row>
Chart makeChart(const ChartDescription<Row>& description, std::span<const Row> rows,
                ChartLanguage language) {
  const ChartTexts say{language};
  const auto text = [&say](const ChartText& t) { return std::string(say(t.korean, t.english)); };
  Chart chart{description.id,
              description.kind,
              text(description.title),
              text(description.xTitle),
              text(description.yTitle),
              {},
              {}};
  for (const ChartText& series : description.series) {
    if (series.korean != nullptr) chart.series.push_back({text(series), {}, {}, false});
  }
  description.fill(rows, chart);
  return chart;
}

// The charts of the day records, in this order (core/charts/charts.cpp says
// what each counts): "daysPerMonth", "distanceHistogram", "hoursPerCar",
// "socStartEnd", "chargingStartHour", "distanceSocUsed".
std::vector<Chart> fleetCharts(std::span<const ChartDay> days,
                               ChartLanguage language = ChartLanguage::Korean);

// The chart `id` of fleetCharts alone. Throws Error "No chart <id>".
Chart fleetChart(std::string_view id, std::span<const ChartDay> days,
                 ChartLanguage language = ChartLanguage::Korean);

}  // namespace core

#endif  // VOLTARYN_CORE_CHARTS_CHARTS_H_
