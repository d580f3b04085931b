#ifndef VOLTARYN_CORE_CHARTS_FLEET_SUMMARY_H_
#define VOLTARYN_CORE_CHARTS_FLEET_SUMMARY_H_

#include <span>
#include <string>
#include <vector>

#include "core/charts/chart_day.h"

namespace core {

// Totals over a set of day records. Hours are fRuntime and fChrTime x 24,
// kilometres DistGPS / 1000; missing values add nothing.
struct FleetTotals {
  std::string name;  // car number, group number, or "전체" for the whole fleet
  int cars = 0;      // distinct car numbers
  int days = 0;      // day records
  double km = 0;
  double drivingHours = 0;
  double chargingHours = 0;
};

struct FleetSummary {
  std::vector<FleetTotals> perCar;    // by car number
  std::vector<FleetTotals> perGroup;  // by group number; a missing group is "-"
  FleetTotals fleet;
};

FleetSummary summarizeFleet(std::span<const ChartDay> days);

}  // namespace core

#endif  // VOLTARYN_CORE_CHARTS_FLEET_SUMMARY_H_
