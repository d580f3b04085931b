#ifndef VOLTARYN_CORE_CHARTS_CHART_JSON_H_
#define VOLTARYN_CORE_CHARTS_CHART_JSON_H_

#include <span>
#include <string>
#include <string_view>

#include "core/charts/charts.h"
#include "core/text/strings.h"  // appendJsonString

namespace core {

// Appends the shortest text that reads back as the same double (3, 0.1,
// 1e-05); NaN and infinities, which JSON lacks, as null.
void appendJsonNumber(std::string& out, double value);

// The charts as one JSON document, the data the chart page draws:
//   {"charts":[{"id":..,"type":"bar"|"stackedBar"|"scatter","title":..,
//     "xTitle":..,"yTitle":..,"labels":[..],"series":[{"label":..,
//     "values":[..]} or {"label":..,"points":[[x,y],..],"line":true|false}]}]}
std::string chartsJson(std::span<const Chart> charts);

}  // namespace core

#endif  // VOLTARYN_CORE_CHARTS_CHART_JSON_H_
