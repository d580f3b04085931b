#include "core/charts/event_charts.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "core/charts/chart_day.h"
#include "core/records/event_tables.h"
#include "core/store/big_data_store.h"
#include "core/store/day_query.h"
#include "core/store/row_view.h"
#include "core/values/format.h"

namespace core {
namespace {

bool has(double value) { return !std::isnan(value); }

// "0-5", ..., "70+" for the edges `edges`.
std::vector<std::string> binLabels(std::span<const double> edges) {
  auto text = [](double edge) { return formatRounded(edge, edge == std::floor(edge) ? 0 : 1); };
  std::vector<std::string> labels;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    labels.push_back(i + 1 == edges.size() ? text(edges[i]) + "+"
                                           : text(edges[i]) + "-" + text(edges[i + 1]));
  }
  return labels;
}

// The bin of `value` among `edges`, or -1 below the first edge.
int binOf(std::span<const double> edges, double value) {
  const auto upper = std::upper_bound(edges.begin(), edges.end(), value);
  return static_cast<int>(upper - edges.begin()) - 1;
}

bool longEnough(const ChartDrive& drive) {
  return has(drive.distGps) && drive.distGps >= kShortestChartDrive;
}

// The columns of a result set by name, read into a T per row.
template <class T>
class PickColumns : public RowSink {
 public:
  using Read = void (*)(const RowView& row, const std::vector<int>& at, T& out);
  PickColumns(std::vector<std::string> names, Read read) : names_(std::move(names)), read_(read) {}

  void begin(const std::vector<std::string>& columns) override {
    at_.clear();
    for (const std::string& name : names_) {
      at_.push_back(
          static_cast<int>(std::find(columns.begin(), columns.end(), name) - columns.begin()));
    }
  }
  void row(const RowView& row) override { read_(row, at_, rows.emplace_back()); }

  std::vector<T> rows;

 private:
  std::vector<std::string> names_;
  Read read_;
  std::vector<int> at_;
};

std::string text(const RowView& row, int column) {
  return row.kind(column) == CellKind::Text ? std::string(row.text(column)) : std::string();
}

// Whether a Cut cell holds a text ("start", "end", "both"); NULL is not cut.
bool cutOf(const RowView& row, int column) {
  return row.kind(column) == CellKind::Text && !row.text(column).empty();
}

}  // namespace

Chart sessionStartHourChart(std::span<const ChartSession> sessions, ChartLanguage language) {
  const ChartTexts say{language};
  Chart chart{"sessionStartHour",
              ChartKind::Bar,
              say("충전 세션 시작 시각 분포 (로그 시작·끝에서 잘리지 않은 세션)",
                  "Start time of charging sessions (sessions not cut by a log's start or end)"),
              say("충전 시작 시각 (시, 충전 세션의 StartTime)",
                  "Charging start (hour, the session's StartTime)"),
              say("충전 세션 수", "Charging sessions"),
              {},
              {{say("충전 세션", "Charging sessions"), std::vector<double>(24, 0.0), {}, false}}};
  for (int hour = 0; hour < 24; ++hour) chart.labels.push_back(std::to_string(hour));
  for (const ChartSession& session : sessions) {
    if (session.cut) continue;
    const int hour = hourOf(session.startTime);
    if (hour >= 0) chart.series[0].values[static_cast<std::size_t>(hour)] += 1;
  }
  return chart;
}

Chart chargeGainedChart(std::span<const ChartSession> sessions, ChartLanguage language) {
  const ChartTexts say{language};
  Chart chart{"chargeGained",
              ChartKind::Bar,
              say("충전 세션당 충전량 (로그 시작·끝에서 잘리지 않은 세션)",
                  "Charge gained per session (sessions not cut by a log's start or end)"),
              say("충전량 (%p, SOCgained)", "Charge gained (pp, SOCgained)"),
              say("충전 세션 수", "Charging sessions"),
              binLabels(kChargeBins),
              {{say("충전 세션", "Charging sessions"),
                std::vector<double>(std::size(kChargeBins), 0.0),
                {},
                false}}};
  for (const ChartSession& session : sessions) {
    if (session.cut || !has(session.socGained)) continue;
    const int bin = binOf(kChargeBins, session.socGained);
    if (bin >= 0) chart.series[0].values[static_cast<std::size_t>(bin)] += 1;
  }
  return chart;
}

Chart driveDistanceChart(std::span<const ChartDrive> drives, ChartLanguage language) {
  const ChartTexts say{language};
  Chart chart{
      "driveDistance",
      ChartKind::Bar,
      say("주행 거리 분포 (100 m 이상, 로그 시작·끝에서 잘리지 않은 주행)",
          "Distance per drive (drives of 100 m or more, not cut by a log's start or end)"),
      say("주행 거리 (km, 주행의 DistGPS)", "Distance (km, the drive's DistGPS)"),
      say("주행 수", "Drives"),
      binLabels(kDriveBinsKm),
      {{say("주행", "Drives"), std::vector<double>(std::size(kDriveBinsKm), 0.0), {}, false}}};
  for (const ChartDrive& drive : drives) {
    if (drive.cut || !longEnough(drive)) continue;
    const int bin = binOf(kDriveBinsKm, drive.distGps / 1000);
    if (bin >= 0) chart.series[0].values[static_cast<std::size_t>(bin)] += 1;
  }
  return chart;
}

Chart socPer100kmChart(std::span<const ChartDrive> drives, ChartLanguage language) {
  const ChartTexts say{language};
  struct Sums {
    double socUsed = 0;
    double metres = 0;
  };
  std::map<std::string, Sums> perCar;
  for (const ChartDrive& drive : drives) {
    if (!longEnough(drive) || !has(drive.socUsed)) continue;
    Sums& sums = perCar[drive.carNo];
    sums.socUsed += drive.socUsed;
    sums.metres += drive.distGps;
  }
  Chart chart{"socPer100km",
              ChartKind::Bar,
              say("차량별 100 km당 사용 SOC (100 m 이상 주행)",
                  "SOC used per 100 km by car (drives of 100 m or more)"),
              say("차량번호 (CarNO)", "Car number (CarNO)"),
              say("사용한 SOC (%p / 100 km)", "SOC used (pp / 100 km)"),
              {},
              {{say("100 km당 SOC", "SOC per 100 km"), {}, {}, false}}};
  for (const auto& [carNo, sums] : perCar) {
    chart.labels.push_back(carNo);
    chart.series[0].values.push_back(sums.socUsed / sums.metres * 100000);
  }
  return chart;
}

std::vector<Chart> eventCharts(std::span<const ChartSession> sessions,
                               std::span<const ChartDrive> drives, ChartLanguage language) {
  return {sessionStartHourChart(sessions, language), chargeGainedChart(sessions, language),
          driveDistanceChart(drives, language), socPer100kmChart(drives, language)};
}

std::optional<EventRows> readEventRows(Connection& connection, const DayFilter& filter) {
  if (!tableExists(connection, kDrivesTable.table) &&
      !tableExists(connection, kChargesTable.table)) {
    return std::nullopt;
  }
  return EventRows{readChartSessions(connection, filter), readChartDrives(connection, filter)};
}

std::vector<ChartSession> readChartSessions(Connection& connection, const DayFilter& filter) {
  if (!tableExists(connection, kChargesTable.table)) return {};
  PickColumns<ChartSession> sink(
      {"CarNO", "StartTime", "SOCgained", "Cut"},
      [](const RowView& row, const std::vector<int>& at, ChartSession& out) {
        out.carNo = text(row, at[0]);
        out.startTime = text(row, at[1]);
        out.socGained = columnNumber(row, at[2]);
        out.cut = cutOf(row, at[3]);
      });
  readEvents(connection, kChargesTable, filter, DaySort{}, sink);
  return std::move(sink.rows);
}

std::vector<ChartDrive> readChartDrives(Connection& connection, const DayFilter& filter) {
  if (!tableExists(connection, kDrivesTable.table)) return {};
  PickColumns<ChartDrive> sink({"CarNO", "DistGPS", "SOCused", "Cut"},
                               [](const RowView& row, const std::vector<int>& at, ChartDrive& out) {
                                 out.carNo = text(row, at[0]);
                                 out.distGps = columnNumber(row, at[1]);
                                 out.socUsed = columnNumber(row, at[2]);
                                 out.cut = cutOf(row, at[3]);
                               });
  readEvents(connection, kDrivesTable, filter, DaySort{}, sink);
  return std::move(sink.rows);
}

}  // namespace core
