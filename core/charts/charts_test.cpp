/*
 * Tests the six fleet charts on a hand-checked set of days, covering bin edges, sort order and
 * ties, missing values, empty input, the charts' table order and ids, and the English texts. day
 * builds a ChartDay from the fields the charts read, and fixture gives five days of two cars. The
 * last two tests also run eventCharts so that both chart tables are checked together.
 */
#include "core/charts/charts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/charts/event_charts.h"
#include "tests/testing.h"

namespace core {
namespace {

// A missing number, as readChartDays gives for a NULL.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

ChartDay day(std::string carNo, std::string date, double metres, double runDays, double chargeDays,
             std::string chrTime, std::string chrStart, double socStart, double socEnd) {
  ChartDay d;
  // The group is the first character's digit value: "1.0001" gives 1; an empty car number gives
  // NaN.
  d.group = carNo.empty() ? kNone : carNo[0] - '0';
  d.carNo = std::move(carNo);
  d.date = std::move(date);
  d.distGps = metres;
  d.runDays = runDays;
  d.chargeDays = chargeDays;
  d.chrTime = std::move(chrTime);
  d.chrStart = std::move(chrStart);
  d.socStart = socStart;
  d.socEnd = socEnd;
  return d;
}

// Five days of two cars, checked by hand below.
std::vector<ChartDay> fixture() {
  // The first day has ChrTime "00:00:00" (not charged), the fourth lacks SOCend, and the fifth
  // lacks every number and has empty texts.
  return {
      day("1.0001", "2021-01-05", 12345, 0.25, 0, "00:00:00", "00:00:00", 90, 60),
      day("1.0001", "2021-02-01", 10000, 0.5, 0.125, "03:00:00", "22:15:00", 60, 95),
      day("2.0002", "2021-01-09", 299999, 1.0 / 24, 0.0625, "01:30:00", "07:00:00", 80, 20),
      day("2.0002", "2021-01-10", 300000, 0, 0.01, "00:14:24", "00:00:00", 50, kNone),
      day("2.0002", "2021-03-01", kNone, kNone, kNone, "", "", kNone, kNone),
  };
}

TEST(Charts, DaysPerMonth) {
  const auto days = fixture();
  const Chart chart = fleetChart("daysPerMonth", days);
  EXPECT_EQ((std::vector<std::string>{"2021-01", "2021-02", "2021-03"}), chart.labels);
  // January holds 2021-01-05, 01-09 and 01-10, February and March one day each.
  EXPECT_EQ((std::vector<double>{3, 1, 1}), chart.series.at(0).values);
  EXPECT_NE(std::string::npos, chart.yTitle.find("("));
}

TEST(Charts, DistanceHistogramBins) {
  struct Case {
    const char* name;
    double metres;
    const char* label;  // the bin it falls in, or "" for none
  };
  // Because upper_bound places a value equal to an edge in the bin that starts there, 10000 m
  // lands in "10-20"; 299999 m is 299.999 km, still "200-300".
  const Case cases[] = {
      {"zero", 0, "0-10"},
      {"just below an edge", 9999.9, "0-10"},
      {"on an edge", 10000, "10-20"},
      {"middle bin", 60000, "50-75"},
      {"below the open bin", 299999, "200-300"},
      {"open bin", 300000, "300+"},
      {"far", 2500000, "300+"},
      {"negative", -5, ""},
      {"missing", kNone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ChartDay> days{day("1.0001", "2021-01-01", c.metres, 0, 0, "", "", 0, 0)};
    const Chart chart = fleetChart("distanceHistogram", days);
    ASSERT_EQ(chart.labels.size(), chart.series.at(0).values.size());
    double total = 0;
    for (std::size_t i = 0; i < chart.labels.size(); ++i) {
      total += chart.series[0].values[i];
      if (chart.labels[i] == c.label) {
        EXPECT_EQ(1, chart.series[0].values[i]);
      }
    }
    // Exactly one bin counts the day, or none when the case expects no bin.
    EXPECT_EQ(*c.label ? 1 : 0, total);
  }
}

TEST(Charts, HoursPerCarSortedByTotal) {
  auto days = fixture();
  // The added car drives and charges 0.25 days each, so 6 h plus 6 h.
  days.push_back(day("3.0003", "2021-01-01", 0, 0.25, 0.25, "06:00:00", "01:00:00", 0, 0));
  const Chart chart = fleetChart("hoursPerCar", days);
  // 1.0001: 6 + 12 driving, 3 charging = 21 h; 3.0003: 6 + 6 = 12 h;
  // 2.0002: 1 driving, 1.5 + 0.24 charging = 2.74 h.
  EXPECT_EQ((std::vector<std::string>{"1.0001", "3.0003", "2.0002"}), chart.labels);
  ASSERT_EQ(2u, chart.series.size());
  const std::vector<double> driving{18, 6, 1};
  const std::vector<double> charging{3, 6, 1.74};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(chart.labels[i]);
    EXPECT_NEAR(driving[i], chart.series[0].values[i], 1e-12);
    EXPECT_NEAR(charging[i], chart.series[1].values[i], 1e-12);
  }
  EXPECT_EQ(ChartKind::StackedBar, chart.kind);
}

TEST(Charts, HoursPerCarTiesKeepCarOrder) {
  // Both cars total 0.5 days, so 12 h; the stable sort keeps car-number order, putting 1.0005
  // first although it was added second.
  std::vector<ChartDay> days{day("9.0002", "2021-01-01", 0, 0.5, 0, "", "", 0, 0),
                             day("1.0005", "2021-01-01", 0, 0.25, 0.25, "", "", 0, 0)};
  EXPECT_EQ((std::vector<std::string>{"1.0005", "9.0002"}), fleetChart("hoursPerCar", days).labels);
}

TEST(Charts, SocStartEndOnePointPerDayWithBoth) {
  const auto days = fixture();
  const Chart chart = fleetChart("socStartEnd", days);
  ASSERT_EQ(2u, chart.series.size());
  // Days 4 and 5 lack a SOC value and give no point; the rest keep their day order.
  EXPECT_EQ((std::vector<ChartPoint>{{90, 60}, {60, 95}, {80, 20}}), chart.series[0].points);
  EXPECT_TRUE(chart.series[1].line);
  EXPECT_EQ((std::vector<ChartPoint>{{0, 0}, {100, 100}}), chart.series[1].points);
}

TEST(Charts, ChargingStartHour) {
  auto days = fixture();
  // ChrTime "02:24:00" is charged, so "22:59:59" counts in hour 22, while "7:00" fails hourOf's
  // eight-character check and counts nowhere.
  days.push_back(day("3.0003", "2021-01-01", 0, 0, 0.1, "02:24:00", "22:59:59", 0, 0));
  days.push_back(day("3.0003", "2021-01-02", 0, 0, 0.1, "02:24:00", "7:00", 0, 0));
  // A day that did not charge counts nowhere, whatever its ChrStart says.
  days.push_back(day("3.0003", "2021-01-03", 0, 0, 0, "00:00:00", "05:00:00", 0, 0));
  const Chart chart = fleetChart("chargingStartHour", days);
  ASSERT_EQ(24u, chart.labels.size());
  std::vector<double> expected(24, 0.0);
  expected[22] = 2;  // 22:15:00 and 22:59:59
  expected[7] = 1;   // 07:00:00; "7:00" is no time, 2.0002's 00:00:00 never rose
  EXPECT_EQ(expected, chart.series.at(0).values);
}

TEST(Charts, DistanceAgainstSocUsed) {
  const auto days = fixture();
  const Chart chart = fleetChart("distanceSocUsed", days);
  // x is metres / 1000 and y is SOCstr - SOCend: 12345 gives 12.345 and 90 - 60 gives 30, 10000
  // gives 10 and 60 - 95 gives -35. Exact equality holds because dividing exact integers rounds to
  // the same double as the literal.
  EXPECT_EQ((std::vector<ChartPoint>{{12.345, 30}, {10, -35}, {299.999, 60}}),
            chart.series.at(0).points);
}

TEST(Charts, EmptyDaysGiveEmptyCharts) {
  // Charts with fixed bins still fill them from no days: the histogram holds ten zero bins, so
  // charts[1] has a value at index 0, while daysPerMonth has no labels.
  const std::vector<Chart> charts = fleetCharts({});
  ASSERT_EQ(6u, charts.size());
  EXPECT_TRUE(charts[0].labels.empty());
  EXPECT_EQ(0, charts[1].series[0].values[0]);
  EXPECT_TRUE(charts[3].series[0].points.empty());
  for (const Chart& chart : charts) {
    SCOPED_TRACE(chart.id);
    EXPECT_FALSE(chart.title.empty());
    EXPECT_FALSE(chart.xTitle.empty());
    EXPECT_FALSE(chart.yTitle.empty());
  }
}

// The charts run in the order of their tables; one is found by its id.
TEST(Charts, TablesOrderAndIds) {
  std::vector<std::string> ids;
  for (const Chart& chart : fleetCharts({})) ids.push_back(chart.id);
  // The event charts come after the fleet charts in the expected id list, and fleetChart rejects
  // an event chart's id.
  for (const Chart& chart : eventCharts({}, {})) ids.push_back(chart.id);
  EXPECT_EQ(
      (std::vector<std::string>{"daysPerMonth", "distanceHistogram", "hoursPerCar", "socStartEnd",
                                "chargingStartHour", "distanceSocUsed", "sessionStartHour",
                                "chargeGained", "driveDistance", "socPer100km"}),
      ids);
  EXPECT_EQ("Days of operation per month",
            fleetChart("daysPerMonth", {}, ChartLanguage::English).title);
  EXPECT_EQ("Drives", eventChart("driveDistance", {}, {}, ChartLanguage::English).series[0].label);
  testing_util::expectError([] { fleetChart("driveDistance", {}); }, "No chart driveDistance");
  testing_util::expectError([] { eventChart("speed", {}, {}); }, "No chart speed");
}

// The language changes the texts only: the same charts, kinds, labels and
// numbers; every title, axis and series named in English, none left Korean.
TEST(Charts, EnglishChangesTheTextsOnly) {
  // One session and one drive give the event charts data to compare between the two languages.
  const std::vector<ChartSession> sessions = {{"1.0001", "19:00:00", 40}};
  const std::vector<ChartDrive> drives = {{"1.0001", 5000, 1}};
  std::vector<Chart> korean = fleetCharts(fixture());
  std::vector<Chart> english = fleetCharts(fixture(), ChartLanguage::English);
  for (Chart& chart : eventCharts(sessions, drives)) korean.push_back(std::move(chart));
  for (Chart& chart : eventCharts(sessions, drives, ChartLanguage::English)) {
    english.push_back(std::move(chart));
  }
  const auto hangul = [](const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte >= 0xEA && byte <= 0xED;  // lead bytes of U+AC00..U+D7A3
    });
  };
  // Six fleet charts plus four event charts.
  ASSERT_EQ(10u, english.size());
  ASSERT_EQ(korean.size(), english.size());
  for (std::size_t i = 0; i < korean.size(); ++i) {
    const Chart& k = korean[i];
    const Chart& e = english[i];
    SCOPED_TRACE(k.id);
    EXPECT_EQ(k.id, e.id);
    EXPECT_EQ(k.kind, e.kind);
    EXPECT_EQ(k.labels, e.labels);
    // A Korean title must contain a Hangul byte, while no English title, axis or series label may
    // contain one.
    EXPECT_TRUE(hangul(k.title));
    for (const std::string* text : {&e.title, &e.xTitle, &e.yTitle}) {
      EXPECT_FALSE(text->empty());
      EXPECT_FALSE(hangul(*text)) << *text;
    }
    ASSERT_EQ(k.series.size(), e.series.size());
    for (std::size_t s = 0; s < k.series.size(); ++s) {
      EXPECT_EQ(k.series[s].values, e.series[s].values);
      EXPECT_EQ(k.series[s].points, e.series[s].points);
      EXPECT_FALSE(hangul(e.series[s].label)) << e.series[s].label;
    }
  }
}

}  // namespace
}  // namespace core
