/*
 * Writes charts as the JSON document that the chart page draws, appending straight into one
 * growing string. chartsJson wraps the list and calls appendChart for each chart; appendChart
 * writes its keys in a fixed order and hands each series to appendSeries, which picks points or
 * values by the chart's kind. Every number goes through appendJsonNumber, every text through
 * appendJsonString.
 */
#include "core/charts/chart_json.h"

#include <charconv>
#include <cmath>

namespace core {
namespace {

const char* kindName(ChartKind kind) {
  switch (kind) {
    case ChartKind::Bar:
      return "bar";
    case ChartKind::StackedBar:
      return "stackedBar";
    case ChartKind::Scatter:
      return "scatter";
  }
  // Reached only for a value outside the enum, since the switch returns for each named kind.
  return "bar";
}

void appendKey(std::string& out, const char* key) {
  out += '"';
  out += key;
  out += "\":";
}

void appendSeries(std::string& out, const ChartSeries& series, ChartKind kind) {
  out += '{';
  appendKey(out, "label");
  appendJsonString(out, series.label);
  // A scatter series writes only points and line and a bar series only values, so the vector that
  // the kind does not use never reaches the JSON.
  if (kind == ChartKind::Scatter) {
    out += ',';
    appendKey(out, "points");
    out += '[';
    for (std::size_t i = 0; i < series.points.size(); ++i) {
      if (i > 0) out += ',';
      out += '[';
      appendJsonNumber(out, series.points[i].x);
      out += ',';
      appendJsonNumber(out, series.points[i].y);
      out += ']';
    }
    out += "],";
    appendKey(out, "line");
    out += series.line ? "true" : "false";
  } else {
    out += ',';
    appendKey(out, "values");
    out += '[';
    for (std::size_t i = 0; i < series.values.size(); ++i) {
      if (i > 0) out += ',';
      appendJsonNumber(out, series.values[i]);
    }
    out += ']';
  }
  out += '}';
}

void appendChart(std::string& out, const Chart& chart) {
  out += '{';
  appendKey(out, "id");
  appendJsonString(out, chart.id);
  out += ',';
  appendKey(out, "type");
  appendJsonString(out, kindName(chart.kind));
  // Pointers avoid copying the three texts; all three keys are always written, an empty text as
  // "".
  const std::pair<const char*, const std::string*> texts[] = {
      {"title", &chart.title}, {"xTitle", &chart.xTitle}, {"yTitle", &chart.yTitle}};
  for (const auto& [key, text] : texts) {
    out += ',';
    appendKey(out, key);
    appendJsonString(out, *text);
  }
  out += ',';
  appendKey(out, "labels");
  out += '[';
  for (std::size_t i = 0; i < chart.labels.size(); ++i) {
    if (i > 0) out += ',';
    appendJsonString(out, chart.labels[i]);
  }
  out += "],";
  appendKey(out, "series");
  out += '[';
  for (std::size_t i = 0; i < chart.series.size(); ++i) {
    if (i > 0) out += ',';
    appendSeries(out, chart.series[i], chart.kind);
  }
  out += "]}";
}

}  // namespace

void appendJsonNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // -0.0 compares equal to 0, so the assignment replaces negative zero with positive zero and the
  // output is "0".
  if (value == 0) value = 0;  // no "-0"
  char buffer[32];
  // to_chars with no format gives the shortest text that reads back as the same double; the
  // 32-byte buffer holds the longest such text.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

std::string chartsJson(std::span<const Chart> charts) {
  std::string out = "{\"charts\":[";
  for (std::size_t i = 0; i < charts.size(); ++i) {
    if (i > 0) out += ',';
    appendChart(out, charts[i]);
  }
  out += "]}";
  return out;
}

}  // namespace core
