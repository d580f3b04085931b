#include "core/charts/fleet_summary.h"

#include <cmath>
#include <map>
#include <set>

namespace core {
namespace {

struct Sums {
  std::set<std::string> cars;
  // Whole metres add up exactly; kilometres are taken once at the end, so
  // that the total is the decimal the metres make.
  double metres = 0;
  FleetTotals totals;
};

void addDay(Sums& sums, const ChartDay& day) {
  sums.cars.insert(day.carNo);
  sums.totals.days += 1;
  if (!std::isnan(day.distGps)) sums.metres += day.distGps;
  if (!std::isnan(day.runDays)) sums.totals.drivingHours += day.runDays * 24;
  if (!std::isnan(day.chargeDays)) sums.totals.chargingHours += day.chargeDays * 24;
}

FleetTotals finish(const std::string& name, Sums& sums) {
  FleetTotals totals = sums.totals;
  totals.name = name;
  totals.cars = static_cast<int>(sums.cars.size());
  totals.km = sums.metres / 1000;
  return totals;
}

std::string groupName(double group) {
  if (std::isnan(group)) return "-";
  return std::to_string(static_cast<long long>(group));
}

}  // namespace

FleetSummary summarizeFleet(std::span<const ChartDay> days) {
  std::map<std::string, Sums> perCar;
  std::map<double, Sums> perGroup;  // NaN never compares, so missing groups gather apart
  Sums missingGroup;
  Sums fleet;
  for (const ChartDay& day : days) {
    addDay(perCar[day.carNo], day);
    addDay(std::isnan(day.group) ? missingGroup : perGroup[day.group], day);
    addDay(fleet, day);
  }
  FleetSummary summary;
  for (auto& [carNo, sums] : perCar) summary.perCar.push_back(finish(carNo, sums));
  for (auto& [group, sums] : perGroup) summary.perGroup.push_back(finish(groupName(group), sums));
  if (missingGroup.totals.days > 0) summary.perGroup.push_back(finish("-", missingGroup));
  summary.fleet = finish("전체", fleet);
  return summary;
}

}  // namespace core
