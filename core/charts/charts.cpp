#include "core/charts/charts.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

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

Chart daysPerMonthChart(std::span<const ChartDay> days, ChartLanguage language) {
  const ChartTexts say{language};
  std::map<std::string, double> perMonth;
  for (const ChartDay& day : days) {
    if (day.date.size() >= 7) perMonth[day.date.substr(0, 7)] += 1;
  }
  Chart chart{"daysPerMonth",
              ChartKind::Bar,
              say("월별 운행 일수", "Days of operation per month"),
              say("월 (yyyy-mm)", "Month (yyyy-mm)"),
              say("일수 (차량·일)", "Days (vehicle-days)"),
              {},
              {{say("일수", "Days"), {}, {}, false}}};
  for (const auto& [month, count] : perMonth) {
    chart.labels.push_back(month);
    chart.series[0].values.push_back(count);
  }
  return chart;
}

Chart distanceHistogramChart(std::span<const ChartDay> days, ChartLanguage language) {
  const ChartTexts say{language};
  const std::size_t bins = std::size(kDistanceBinsKm);
  Chart chart{"distanceHistogram",
              ChartKind::Bar,
              say("하루 주행거리 분포", "Distance per day"),
              say("주행거리 (km, DistGPS)", "Distance (km, DistGPS)"),
              say("일수 (차량·일)", "Days (vehicle-days)"),
              {},
              {{say("일수", "Days"), std::vector<double>(bins, 0.0), {}, false}}};
  for (std::size_t bin = 0; bin < bins; ++bin) chart.labels.push_back(binLabel(bin));
  for (const ChartDay& day : days) {
    if (!has(day.distGps) || day.distGps < 0) continue;
    const double km = day.distGps / 1000;
    const auto* upper =
        std::upper_bound(std::begin(kDistanceBinsKm), std::end(kDistanceBinsKm), km);
    chart.series[0].values[static_cast<std::size_t>(upper - std::begin(kDistanceBinsKm)) - 1] += 1;
  }
  return chart;
}

Chart hoursPerCarChart(std::span<const ChartDay> days, ChartLanguage language) {
  const ChartTexts say{language};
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
  Chart chart{"hoursPerCar",
              ChartKind::StackedBar,
              say("차량별 운행·충전 시간", "Driving and charging hours per car"),
              say("차량번호 (CarNO)", "Car number (CarNO)"),
              say("시간 (h)", "Hours (h)"),
              {},
              {{say("운행", "Driving"), {}, {}, false}, {say("충전", "Charging"), {}, {}, false}}};
  for (const CarHours& car : cars) {
    chart.labels.push_back(car.carNo);
    chart.series[0].values.push_back(car.driving);
    chart.series[1].values.push_back(car.charging);
  }
  return chart;
}

Chart socStartEndChart(std::span<const ChartDay> days, ChartLanguage language) {
  const ChartTexts say{language};
  Chart chart{"socStartEnd",
              ChartKind::Scatter,
              say("하루 시작·끝 충전상태(SOC)", "State of charge (SOC) at the day's start and end"),
              say("시작 SOC (%, SOCstr)", "Start SOC (%, SOCstr)"),
              say("끝 SOC (%, SOCend)", "End SOC (%, SOCend)"),
              {},
              {{say("차량·일", "Vehicle-days"), {}, {}, false},
               {say("시작 = 끝", "Start = end"), {}, {{0, 0}, {100, 100}}, true}}};
  for (const ChartDay& day : days) {
    if (has(day.socStart) && has(day.socEnd)) {
      chart.series[0].points.push_back({day.socStart, day.socEnd});
    }
  }
  return chart;
}

Chart chargingStartHourChart(std::span<const ChartDay> days, ChartLanguage language) {
  const ChartTexts say{language};
  Chart chart{"chargingStartHour",
              ChartKind::Bar,
              say("하루 첫 SOC 상승 시각", "Time of the day's first SOC rise"),
              say("첫 SOC 상승 시각 (시, ChrStart)", "First SOC rise (hour, ChrStart)"),
              say("일수 (차량·일)", "Days (vehicle-days)"),
              {},
              {{say("충전한 날", "Days with charging"), std::vector<double>(24, 0.0), {}, false}}};
  for (int hour = 0; hour < 24; ++hour) chart.labels.push_back(std::to_string(hour));
  for (const ChartDay& day : days) {
    if (!chargedOn(day) || day.chrStart == "00:00:00") continue;
    const int hour = hourOf(day.chrStart);
    if (hour >= 0) chart.series[0].values[static_cast<std::size_t>(hour)] += 1;
  }
  return chart;
}

Chart distanceSocUsedChart(std::span<const ChartDay> days, ChartLanguage language) {
  const ChartTexts say{language};
  Chart chart{"distanceSocUsed",
              ChartKind::Scatter,
              say("주행거리와 사용한 SOC", "Distance and SOC used"),
              say("주행거리 (km, DistGPS)", "Distance (km, DistGPS)"),
              say("사용한 SOC (%p, SOCstr - SOCend)", "SOC used (pp, SOCstr - SOCend)"),
              {},
              {{say("차량·일", "Vehicle-days"), {}, {}, false}}};
  for (const ChartDay& day : days) {
    if (has(day.distGps) && has(day.socStart) && has(day.socEnd)) {
      chart.series[0].points.push_back({day.distGps / 1000, day.socStart - day.socEnd});
    }
  }
  return chart;
}

std::vector<Chart> fleetCharts(std::span<const ChartDay> days, ChartLanguage language) {
  std::vector<Chart> charts;
  charts.push_back(daysPerMonthChart(days, language));
  charts.push_back(distanceHistogramChart(days, language));
  charts.push_back(hoursPerCarChart(days, language));
  charts.push_back(socStartEndChart(days, language));
  charts.push_back(chargingStartHourChart(days, language));
  charts.push_back(distanceSocUsedChart(days, language));
  return charts;
}

}  // namespace core
