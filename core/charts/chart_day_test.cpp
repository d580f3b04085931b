/*
 * Tests readChartDays against a small on-disk BigData database and checks that the fleet charts
 * and the fleet summary match the same aggregates computed directly in SQL. SetUp writes an empty
 * table with writeBigData, inserts kFixture through sqlite3 itself, and only then points the
 * Connection at the file. select runs any SQL through SqlQuery and returns every cell as text, so
 * expected values are parsed with stod, stoi or stoul before comparing.
 */
#include "core/charts/chart_day.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/charts/charts.h"
#include "core/charts/fleet_summary.h"
#include "core/store/big_data_store.h"
#include "tests/big_data_fixture.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::TempDir;

// A small BigData table (made as load-db makes it): three cars over three
// months, with a NULL here and there.
const char* kFixture = R"(
INSERT INTO BigData VALUES
 (1,1,'1.0001','2021-01-05',12345,13000,2500,'01:02:03','08:00:00','00:00:00','00:00:00',0.04309028,0,85,60,'A',1,5,37.5,127.0,'광주','택시'),
 (2,1,'1.0001','2021-01-06',250000,0,0,'05:00:00','06:00:00','02:00:00','19:30:00',0.20833333,0.08333333,60,90,'A',6,9,37.5,127.0,'광주','택시'),
 (3,2,'2.0002','2021-01-06',9999,0,0,'00:30:00','09:00:00','00:45:00','12:10:00',0.02083333,0.03125,40,35,'B',1,3,35.1,129.0,'부산','화물'),
 (4,2,'2.0002','2021-02-11',NULL,0,0,'00:00:00','00:00:00','00:00:00','00:00:00',0,0,35,NULL,'B',4,4,35.1,129.0,'부산','화물'),
 (5,9,'9.0003','2021-03-30',401000,0,0,'07:00:00','05:00:00','01:00:00','23:59:00',0.29166667,0.04166667,100,12,'C',1,2,NULL,NULL,'제주','자가'),
 (10000,9,'9.0003','2021-03-31',10,0,0,'00:00:01','05:00:00','00:00:00','00:00:00',0.00001157,0,12,12,'C',3,4,33.5,126.5,'제주','자가');
)";

class ChartDays : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.file("BigData.db");
    // The table must exist before kFixture's INSERT can run against it.
    testing_util::writeBigData(path_, {});
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path_.c_str(), &db));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, kFixture, nullptr, nullptr, nullptr));
    sqlite3_close(db);
    // The Connection is given the path only after the rows are written, so every read sees the
    // full fixture.
    connection_.setDatabase(path_);
  }

  // Each row of `sql` as its columns' texts.
  std::vector<std::vector<std::string>> select(const std::string& sql) {
    SqlQuery query(connection_);
    query.setSql({sql});
    query.open();
    std::vector<std::vector<std::string>> rows;
    for (std::size_t r = 0; r < query.rowCount(); ++r) {
      auto& row = rows.emplace_back();
      // Every cell is read as text whatever its type, so numbers come back as their SQL text form.
      for (std::size_t c = 0; c < query.columns().size(); ++c) row.push_back(query.text(r, c));
    }
    return rows;
  }

  TempDir dir_;
  std::string path_;
  Connection connection_;
};

// The last row's first value jumps from 5 to 10000; all six rows must still come back, in rowid
// order.
TEST_F(ChartDays, ReadsEveryRowWhateverItsNo) {
  const auto days = readChartDays(connection_, "", {});
  ASSERT_EQ(6u, days.size());
  EXPECT_EQ("1.0001", days[0].carNo);
  EXPECT_EQ(1, days[0].group);
  EXPECT_EQ("2021-01-05", days[0].date);
  EXPECT_EQ(12345, days[0].distGps);
  EXPECT_DOUBLE_EQ(0.04309028, days[0].runDays);
  EXPECT_EQ("19:30:00", days[1].chrStart);
  // days[3] is the row with NULL DistGPS and NULL SOCend, and days[4] has NULL GPS-Lat, so each
  // NULL must read as NaN rather than 0.
  EXPECT_TRUE(std::isnan(days[3].distGps));
  EXPECT_TRUE(std::isnan(days[3].socEnd));
  EXPECT_TRUE(std::isnan(days[4].lat));
  EXPECT_EQ("9.0003", days[5].carNo);
}

TEST_F(ChartDays, FilterWithBoundParameters) {
  // The GLOB pattern is bound as ?1; its * wildcards match the three January dates, and rowid
  // order makes days[2] the third row, car 2.0002.
  const std::vector<Value> month{std::string("*2021-01*")};
  const auto days = readChartDays(connection_, "Dates GLOB ?1", month);
  ASSERT_EQ(3u, days.size());
  EXPECT_EQ("2.0002", days[2].carNo);
}

// The charts' numbers are those of the same aggregates in SQL.
TEST_F(ChartDays, ChartsAgreeWithSqlAggregates) {
  const auto days = readChartDays(connection_, "", {});

  const Chart months = fleetChart("daysPerMonth", days);
  const auto perMonth = select("SELECT substr(Dates,1,7), count(*) FROM BigData GROUP BY 1");
  // The chart's month labels and counts are expected in the same order as the SQL groups.
  ASSERT_EQ(perMonth.size(), months.labels.size());
  for (std::size_t i = 0; i < perMonth.size(); ++i) {
    EXPECT_EQ(perMonth[i][0], months.labels[i]);
    EXPECT_EQ(std::stod(perMonth[i][1]), months.series[0].values[i]);
  }

  const Chart distance = fleetChart("distanceHistogram", days);
  // Each bin is checked against a range query on DistGPS / 1000.0; the last bin gets no upper
  // bound, like the open bin, and the NULL DistGPS row fails every comparison, as its NaN is
  // skipped by the chart.
  for (std::size_t bin = 0; bin < std::size(kDistanceBinsKm); ++bin) {
    SCOPED_TRACE(distance.labels[bin]);
    std::string sql = "SELECT count(*) FROM BigData WHERE DistGPS / 1000.0 >= " +
                      std::to_string(kDistanceBinsKm[bin]);
    if (bin + 1 < std::size(kDistanceBinsKm)) {
      sql += " AND DistGPS / 1000.0 < " + std::to_string(kDistanceBinsKm[bin + 1]);
    }
    EXPECT_EQ(std::stod(select(sql)[0][0]), distance.series[0].values[bin]);
  }

  const Chart hours = fleetChart("hoursPerCar", days);
  // Ordering by total hours descending, then CarNO, mirrors the chart's stable sort of cars in
  // car-number order; total() adds nothing for a NULL.
  const auto perCar = select(
      "SELECT CarNO, total(fRuntime) * 24, total(fChrTime) * 24 FROM BigData GROUP BY CarNO"
      " ORDER BY total(fRuntime) + total(fChrTime) DESC, CarNO");
  ASSERT_EQ(perCar.size(), hours.labels.size());
  for (std::size_t i = 0; i < perCar.size(); ++i) {
    SCOPED_TRACE(perCar[i][0]);
    EXPECT_EQ(perCar[i][0], hours.labels[i]);
    EXPECT_NEAR(std::stod(perCar[i][1]), hours.series[0].values[i], 1e-9);
    EXPECT_NEAR(std::stod(perCar[i][2]), hours.series[1].values[i], 1e-9);
  }

  const Chart starts = fleetChart("chargingStartHour", days);
  // The WHERE clause restates chargedOn plus the exclusion of a "00:00:00" ChrStart, so both sides
  // must count the same charging days per hour.
  const auto perHour = select(
      "SELECT CAST(substr(ChrStart,1,2) AS INTEGER), count(*) FROM BigData"
      " WHERE ChrTime NOT LIKE '%00:00:00%' AND ChrStart <> '00:00:00' GROUP BY 1");
  std::vector<double> expected(24, 0.0);
  // Hours that SQL returns no group for stay 0, as the chart's 24 preset bins do.
  for (const auto& row : perHour) expected[std::stoul(row[0])] = std::stod(row[1]);
  EXPECT_EQ(expected, starts.series[0].values);

  const auto withSoc =
      select("SELECT count(*) FROM BigData WHERE SOCstr IS NOT NULL AND SOCend IS NOT NULL");
  // The row with NULL SOCend is the one the scatter must drop.
  EXPECT_EQ(std::stoul(withSoc[0][0]), fleetChart("socStartEnd", days).series[0].points.size());
  const auto used = select(
      "SELECT DistGPS / 1000.0, SOCstr - SOCend FROM BigData WHERE DistGPS IS NOT NULL"
      " AND SOCstr IS NOT NULL AND SOCend IS NOT NULL ORDER BY rowid");
  const Chart scatter = fleetChart("distanceSocUsed", days);
  ASSERT_EQ(used.size(), scatter.series[0].points.size());
  for (std::size_t i = 0; i < used.size(); ++i) {
    EXPECT_EQ(std::stod(used[i][0]), scatter.series[0].points[i].x);
    EXPECT_EQ(std::stod(used[i][1]), scatter.series[0].points[i].y);
  }

  const FleetSummary summary = summarizeFleet(days);
  const auto perGroup = select(
      "SELECT Groups, count(DISTINCT CarNO), count(*), total(DistGPS) / 1000.0 FROM BigData"
      " GROUP BY Groups");
  ASSERT_EQ(perGroup.size(), summary.perGroup.size());
  for (std::size_t i = 0; i < perGroup.size(); ++i) {
    EXPECT_EQ(perGroup[i][0], summary.perGroup[i].name);
    EXPECT_EQ(std::stoi(perGroup[i][1]), summary.perGroup[i].cars);
    EXPECT_EQ(std::stoi(perGroup[i][2]), summary.perGroup[i].days);
    EXPECT_NEAR(std::stod(perGroup[i][3]), summary.perGroup[i].km, 1e-9);
  }
}

}  // namespace
}  // namespace core
