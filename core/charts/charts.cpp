#include "core/charts/charts.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "core/error.h"

namespace core {
namespace {

constexpr double kHoursPerDay = 24;

bool has(double value) { return !std::isnan(value); }

std::string binLabel(std::size_t bin) {
  auto km = [](double value) { return std::to_string(static_cast<int>(value)); };
  const std::size_t bins = std::size(kDistanceBinsKm);
  if (bin + 1 == bins) return km(kDistanceBinsKm[bin]) + "+";
  return km(kDistanceBinsKm[bin]) + "-" + km(kDistanceBinsKm[bin + 1]);
}

struct CarHours {
  std::string carNo;
  double driving = 0;
  double charging = 0;
};

}  // namespace

int hourOf(std::string_view time) {
  if (time.size() != 8 || time[2] != ':' || time[5] != ':') return -1;
  if (!std::isdigit(static_cast<unsigned char>(time[0])) ||
      !std::isdigit(static_cast<unsigned char>(time[1]))) {
    return -1;
  }
  int hour = (time[0] - '0') * 10 + (time[1] - '0');
  return hour < 24 ? hour : -1;
}

namespace {

// Day records per month: labels are the months (the first 7 characters of
// Dates, yyyy-mm) in ascending order; days with a shorter date are left out.
void fillDaysPerMonth(std::span<const ChartDay> days, Chart& chart) {
  std::map<std::string, double> perMonth;
  for (const ChartDay& day : days) {
    if (day.date.size() >= 7) perMonth[day.date.substr(0, 7)] += 1;
  }
  for (const auto& [month, count] : perMonth) {
    chart.labels.push_back(month);
    chart.series[0].values.push_back(count);
  }
}

// Days per bin of DistGPS in km (DistGPS / 1000): bin i holds edge[i] <= km
// < edge[i+1]. Days without a distance, or with one below 0, are left out.
void fillDistanceHistogram(std::span<const ChartDay> days, Chart& chart) {
  const std::size_t bins = std::size(kDistanceBinsKm);
  chart.series[0].values.assign(bins, 0.0);
  for (std::size_t bin = 0; bin < bins; ++bin) chart.labels.push_back(binLabel(bin));
  for (const ChartDay& day : days) {
    if (!has(day.distGps) || day.distGps < 0) continue;
    const double km = day.distGps / 1000;
    const auto* upper =
        std::upper_bound(std::begin(kDistanceBinsKm), std::end(kDistanceBinsKm), km);
    chart.series[0].values[static_cast<std::size_t>(upper - std::begin(kDistanceBinsKm)) - 1] += 1;
  }
}

// Driving hours (fRuntime x 24) and charging hours (fChrTime x 24) summed per
// car, stacked; cars by their total hours, most first, ties by car number.
// A missing time adds nothing.
void fillHoursPerCar(std::span<const ChartDay> days, Chart& chart) {
  std::map<std::string, CarHours> perCar;
  for (const ChartDay& day : days) {
    CarHours& car = perCar[day.carNo];
    if (has(day.runDays)) car.driving += day.runDays;
    if (has(day.chargeDays)) car.charging += day.chargeDays;
  }
  std::vector<CarHours> cars;
  for (auto& [carNo, hours] : perCar) {
    cars.push_back({carNo, hours.driving * kHoursPerDay, hours.charging * kHoursPerDay});
  }
  std::stable_sort(cars.begin(), cars.end(), [](const CarHours& a, const CarHours& b) {
    return a.driving + a.charging > b.driving + b.charging;
  });
  for (const CarHours& car : cars) {
    chart.labels.push_back(car.carNo);
    chart.series[0].values.push_back(car.driving);
    chart.series[1].values.push_back(car.charging);
  }
}

// One point (SOCstr, SOCend) per day that has both, and the diagonal from
// (0, 0) to (100, 100) where the two are equal.
void fillSocStartEnd(std::span<const ChartDay> days, Chart& chart) {
  chart.series[1].points = {{0, 0}, {100, 100}};
  chart.series[1].line = true;
  for (const ChartDay& day : days) {
    if (has(day.socStart) && has(day.socEnd)) {
      chart.series[0].points.push_back({day.socStart, day.socEnd});
    }
  }
}

// Days that charged (chargedOn) per hour of ChrStart, 0 to 23. A charging
// day whose ChrStart is "00:00:00" (its state of charge never rose) or not
// a time is left out.
void fillChargingStartHour(std::span<const ChartDay> days, Chart& chart) {
  chart.series[0].values.assign(24, 0.0);
  for (int hour = 0; hour < 24; ++hour) chart.labels.push_back(std::to_string(hour));
  for (const ChartDay& day : days) {
    if (!chargedOn(day) || day.chrStart == "00:00:00") continue;
    const int hour = hourOf(day.chrStart);
    if (hour >= 0) chart.series[0].values[static_cast<std::size_t>(hour)] += 1;
  }
}

// One point (DistGPS in km, SOCstr - SOCend) per day that has all three.
void fillDistanceSocUsed(std::span<const ChartDay> days, Chart& chart) {
  for (const ChartDay& day : days) {
    if (has(day.distGps) && has(day.socStart) && has(day.socEnd)) {
      chart.series[0].points.push_back({day.distGps / 1000, day.socStart - day.socEnd});
    }
  }
}

constexpr ChartText kDayCount{"일수 (차량·일)", "Days (vehicle-days)"};
constexpr ChartText kDays{"일수", "Days"};
constexpr ChartText kVehicleDays{"차량·일", "Vehicle-days"};
constexpr ChartText kDistanceKm{"주행거리 (km, DistGPS)", "Distance (km, DistGPS)"};

constexpr ChartDescription<ChartDay> kFleetCharts[] = {
    {"daysPerMonth",
     ChartKind::Bar,
     {"월별 운행 일수", "Days of operation per month"},
     {"월 (yyyy-mm)", "Month (yyyy-mm)"},
     kDayCount,
     {kDays, {}},
     fillDaysPerMonth},
    {"distanceHistogram",
     ChartKind::Bar,
     {"하루 주행거리 분포", "Distance per day"},
     kDistanceKm,
     kDayCount,
     {kDays, {}},
     fillDistanceHistogram},
    {"hoursPerCar",
     ChartKind::StackedBar,
     {"차량별 운행·충전 시간", "Driving and charging hours per car"},
     {"차량번호 (CarNO)", "Car number (CarNO)"},
     {"시간 (h)", "Hours (h)"},
     {{"운행", "Driving"}, {"충전", "Charging"}},
     fillHoursPerCar},
    {"socStartEnd",
     ChartKind::Scatter,
     {"하루 시작·끝 충전상태(SOC)", "State of charge (SOC) at the day's start and end"},
     {"시작 SOC (%, SOCstr)", "Start SOC (%, SOCstr)"},
     {"끝 SOC (%, SOCend)", "End SOC (%, SOCend)"},
     {kVehicleDays, {"시작 = 끝", "Start = end"}},
     fillSocStartEnd},
    {"chargingStartHour",
     ChartKind::Bar,
     {"하루 첫 SOC 상승 시각", "Time of the day's first SOC rise"},
     {"첫 SOC 상승 시각 (시, ChrStart)", "First SOC rise (hour, ChrStart)"},
     kDayCount,
     {{"충전한 날", "Days with charging"}, {}},
     fillChargingStartHour},
    {"distanceSocUsed",
     ChartKind::Scatter,
     {"주행거리와 사용한 SOC", "Distance and SOC used"},
     kDistanceKm,
     {"사용한 SOC (%p, SOCstr - SOCend)", "SOC used (pp, SOCstr - SOCend)"},
     {kVehicleDays, {}},
     fillDistanceSocUsed},
};

}  // namespace

std::vector<Chart> fleetCharts(std::span<const ChartDay> days, ChartLanguage language) {
  std::vector<Chart> charts;
  for (const auto& description : kFleetCharts)
    charts.push_back(makeChart(description, days, language));
  return charts;
}

Chart fleetChart(std::string_view id, std::span<const ChartDay> days, ChartLanguage language) {
  for (const auto& description : kFleetCharts) {
    if (id == description.id) return makeChart(description, days, language);
  }
  throw Error("No chart " + std::string(id));
}

}  // namespace core
