#include "core/charts/event_charts.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "core/charts/chart_day.h"
#include "core/error.h"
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
  PickColumns(std::span<const std::string_view> names, Read read)
      : names_(names.begin(), names.end()), read_(read) {}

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

// The columns of tables Charges and Drives the charts read, in the order
// of ChartSession and ChartDrive.
constexpr std::string_view kSessionColumns[] = {"CarNO", "StartTime", "SOCgained", "Cut"};
static_assert(hasColumns(columns::kCharges, kSessionColumns));
constexpr std::string_view kDriveColumns[] = {"CarNO", "DistGPS", "SOCused", "Cut"};
static_assert(hasColumns(columns::kDrives, kDriveColumns));

std::string text(const RowView& row, int column) {
  return row.kind(column) == CellKind::Text ? std::string(row.text(column)) : std::string();
}

// Whether a Cut cell holds a text ("start", "end", "both"); NULL is not cut.
bool cutOf(const RowView& row, int column) {
  return row.kind(column) == CellKind::Text && !row.text(column).empty();
}

}  // namespace

namespace {

// Sessions not cut per hour of StartTime, 0 to 23.
void fillSessionStartHour(std::span<const ChartSession> sessions, Chart& chart) {
  chart.series[0].values.assign(24, 0.0);
  for (int hour = 0; hour < 24; ++hour) chart.labels.push_back(std::to_string(hour));
  for (const ChartSession& session : sessions) {
    if (session.cut) continue;
    const int hour = hourOf(session.startTime);
    if (hour >= 0) chart.series[0].values[static_cast<std::size_t>(hour)] += 1;
  }
}

// Sessions not cut per bin of SOCgained (bin i: edge[i] <= gained <
// edge[i+1]); a session that lost charge (below 0) or has no value is left
// out.
void fillChargeGained(std::span<const ChartSession> sessions, Chart& chart) {
  chart.labels = binLabels(kChargeBins);
  chart.series[0].values.assign(std::size(kChargeBins), 0.0);
  for (const ChartSession& session : sessions) {
    if (session.cut || !has(session.socGained)) continue;
    const int bin = binOf(kChargeBins, session.socGained);
    if (bin >= 0) chart.series[0].values[static_cast<std::size_t>(bin)] += 1;
  }
}

// Drives not cut of kShortestChartDrive metres or more per bin of DistGPS
// in km.
void fillDriveDistance(std::span<const ChartDrive> drives, Chart& chart) {
  chart.labels = binLabels(kDriveBinsKm);
  chart.series[0].values.assign(std::size(kDriveBinsKm), 0.0);
  for (const ChartDrive& drive : drives) {
    if (drive.cut || !longEnough(drive)) continue;
    const int bin = binOf(kDriveBinsKm, drive.distGps / 1000);
    if (bin >= 0) chart.series[0].values[static_cast<std::size_t>(bin)] += 1;
  }
}

// Per car, the charge its drives of kShortestChartDrive metres or more used
// per 100 km: 100,000 x sum(SOCused) / sum(DistGPS); cars in car-number
// order. Drives without SOCused are left out.
void fillSocPer100km(std::span<const ChartDrive> drives, Chart& chart) {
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
  for (const auto& [carNo, sums] : perCar) {
    chart.labels.push_back(carNo);
    chart.series[0].values.push_back(sums.socUsed / sums.metres * 100000);
  }
}

constexpr ChartText kSessionCount{"충전 세션 수", "Charging sessions"};
constexpr ChartText kSessions{"충전 세션", "Charging sessions"};

constexpr ChartDescription<ChartSession> kSessionCharts[] = {
    {"sessionStartHour",
     ChartKind::Bar,
     {"충전 세션 시작 시각 분포 (로그 시작·끝에서 잘리지 않은 세션)",
      "Start time of charging sessions (sessions not cut by a log's start or end)"},
     {"충전 시작 시각 (시, 충전 세션의 StartTime)",
      "Charging start (hour, the session's StartTime)"},
     kSessionCount,
     {kSessions, {}},
     fillSessionStartHour},
    {"chargeGained",
     ChartKind::Bar,
     {"충전 세션당 충전량 (로그 시작·끝에서 잘리지 않은 세션)",
      "Charge gained per session (sessions not cut by a log's start or end)"},
     {"충전량 (%p, SOCgained)", "Charge gained (pp, SOCgained)"},
     kSessionCount,
     {kSessions, {}},
     fillChargeGained},
};

constexpr ChartDescription<ChartDrive> kDriveCharts[] = {
    {"driveDistance",
     ChartKind::Bar,
     {"주행 거리 분포 (100 m 이상, 로그 시작·끝에서 잘리지 않은 주행)",
      "Distance per drive (drives of 100 m or more, not cut by a log's start or end)"},
     {"주행 거리 (km, 주행의 DistGPS)", "Distance (km, the drive's DistGPS)"},
     {"주행 수", "Drives"},
     {{"주행", "Drives"}, {}},
     fillDriveDistance},
    {"socPer100km",
     ChartKind::Bar,
     {"차량별 100 km당 사용 SOC (100 m 이상 주행)",
      "SOC used per 100 km by car (drives of 100 m or more)"},
     {"차량번호 (CarNO)", "Car number (CarNO)"},
     {"사용한 SOC (%p / 100 km)", "SOC used (pp / 100 km)"},
     {{"100 km당 SOC", "SOC per 100 km"}, {}},
     fillSocPer100km},
};

}  // namespace

std::vector<Chart> eventCharts(std::span<const ChartSession> sessions,
                               std::span<const ChartDrive> drives, ChartLanguage language) {
  std::vector<Chart> charts;
  for (const auto& chart : kSessionCharts) charts.push_back(makeChart(chart, sessions, language));
  for (const auto& chart : kDriveCharts) charts.push_back(makeChart(chart, drives, language));
  return charts;
}

Chart eventChart(std::string_view id, std::span<const ChartSession> sessions,
                 std::span<const ChartDrive> drives, ChartLanguage language) {
  for (const auto& chart : kSessionCharts) {
    if (id == chart.id) return makeChart(chart, sessions, language);
  }
  for (const auto& chart : kDriveCharts) {
    if (id == chart.id) return makeChart(chart, drives, language);
  }
  throw Error("No chart " + std::string(id));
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
      kSessionColumns, [](const RowView& row, const std::vector<int>& at, ChartSession& out) {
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
  PickColumns<ChartDrive> sink(kDriveColumns,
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
