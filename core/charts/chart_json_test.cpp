/*
 * Checks the exact text appendJsonNumber writes for whole, fractional, signed, tiny and non-finite
 * values, and the full document chartsJson writes for a stacked bar chart and a scatter chart.
 */
#include "core/charts/chart_json.h"

#include <gtest/gtest.h>

#include <limits>

namespace core {
namespace {

TEST(ChartJson, NumbersReadBackExactly) {
  struct Case {
    const char* name;
    double value;
    const char* json;
  };
  const Case cases[] = {
      {"whole", 3, "3"},
      {"tenth", 0.1, "0.1"},
      {"hours of a day fraction", 0.04309028 * 24, "1.03416672"},
      {"negative zero", -0.0, "0"},
      {"negative", -35, "-35"},
      {"small", 1e-5, "1e-05"},
      {"nan", std::numeric_limits<double>::quiet_NaN(), "null"},
      {"infinity", std::numeric_limits<double>::infinity(), "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    appendJsonNumber(out, c.value);
    EXPECT_EQ(c.json, out);
  }
}

TEST(ChartJson, Document) {
  // The braces follow Chart's field order: id, kind, title, xTitle, yTitle, labels, series; each
  // series is label, values, points, line.
  Chart bar{"b",        ChartKind::StackedBar,        "T", "x (km)", "y (일)",
            {"a", "b"}, {{"s1", {1, 2.5}, {}, false}}};
  // The scatter chart has no labels, written as []; its series hold no values, and those are not
  // written at all.
  Chart scatter{"s",
                ChartKind::Scatter,
                "S",
                "x",
                "y",
                {},
                {{"p", {}, {{1, 2}, {3.25, -4}}, false}, {"d", {}, {{0, 0}, {100, 100}}, true}}};
  const std::vector<Chart> charts{bar, scatter};
  EXPECT_EQ(
      R"j({"charts":[{"id":"b","type":"stackedBar","title":"T","xTitle":"x (km)","yTitle":"y (일)",)j"
      R"j("labels":["a","b"],"series":[{"label":"s1","values":[1,2.5]}]},)j"
      R"j({"id":"s","type":"scatter","title":"S","xTitle":"x","yTitle":"y","labels":[],)j"
      R"j("series":[{"label":"p","points":[[1,2],[3.25,-4]],"line":false},)j"
      R"j({"label":"d","points":[[0,0],[100,100]],"line":true}]}]})j",
      chartsJson(charts));
}

}  // namespace
}  // namespace core
