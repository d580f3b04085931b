#include "core/charts/fleet_summary.h"

#include <gtest/gtest.h>

#include <limits>

namespace core {
namespace {

ChartDay day(double group, std::string carNo, double metres, double runDays, double chargeDays) {
  ChartDay d;
  d.group = group;
  d.carNo = std::move(carNo);
  d.distGps = metres;
  d.runDays = runDays;
  d.chargeDays = chargeDays;
  return d;
}

TEST(FleetSummary, PerCarPerGroupAndFleet) {
  const double none = std::numeric_limits<double>::quiet_NaN();
  const std::vector<ChartDay> days{
      day(1, "1.0002", 1500, 0.5, 0.25),  day(1, "1.0001", 500, 0.25, none),
      day(1, "1.0002", none, none, 0.25), day(2, "2.0001", 10000, 1.0 / 24, 0),
      day(none, "x", 1000, 0, 0),
  };
  const FleetSummary summary = summarizeFleet(days);
  ASSERT_EQ(4u, summary.perCar.size());
  const FleetTotals& car = summary.perCar[1];
  EXPECT_EQ("1.0002", car.name);
  EXPECT_EQ(2, car.days);
  EXPECT_DOUBLE_EQ(1.5, car.km);
  EXPECT_DOUBLE_EQ(12, car.drivingHours);
  EXPECT_DOUBLE_EQ(12, car.chargingHours);

  ASSERT_EQ(3u, summary.perGroup.size());
  EXPECT_EQ("1", summary.perGroup[0].name);
  EXPECT_EQ(2, summary.perGroup[0].cars);
  EXPECT_EQ(3, summary.perGroup[0].days);
  EXPECT_DOUBLE_EQ(2, summary.perGroup[0].km);
  EXPECT_EQ("2", summary.perGroup[1].name);
  EXPECT_EQ("-", summary.perGroup[2].name);

  EXPECT_EQ(4, summary.fleet.cars);
  EXPECT_EQ(5, summary.fleet.days);
  EXPECT_DOUBLE_EQ(13, summary.fleet.km);
  EXPECT_DOUBLE_EQ(19, summary.fleet.drivingHours);
}

}  // namespace
}  // namespace core
