#include "core/charts/event_charts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "core/records/day_record_format.h"
#include "core/records/event_tables.h"
#include "core/store/big_data_store.h"
#include "core/store/day_query.h"
#include "core/store/load_big_data.h"
#include "core/text/code_page.h"
#include "tests/testing.h"

namespace core {
namespace {

const double kNone = std::nan("");

TEST(EventCharts, CountSessionsAndDrivesIntoTheirBins) {
  // The sessions and drives cut by their logs' ends are in no bin.
  const std::vector<ChartSession> sessions = {
      {"1.0001", "00:30:00", 4.9, false},   {"1.0001", "19:00:00", 5, false},
      {"2.0002", "19:59:59", 70, false},    {"2.0002", "23:10:00", -1, false},
      {"2.0002", "24:00:00", kNone, false}, {"2.0002", "05:00:00", 2, true},
      {"2.0002", "19:00:00", 80, true},
  };
  const Chart hours = eventChart("sessionStartHour", sessions, {});
  ASSERT_EQ(24u, hours.labels.size());
  EXPECT_EQ(1, hours.series[0].values[0]);
  EXPECT_EQ(2, hours.series[0].values[19]);
  EXPECT_EQ(1, hours.series[0].values[23]);  // 24:00:00 is no hour of a day
  EXPECT_EQ(0, hours.series[0].values[5]);
  const Chart gained = eventChart("chargeGained", sessions, {});
  EXPECT_EQ((std::vector<std::string>{"0-5", "5-10", "10-20", "20-30", "30-50", "50-70", "70+"}),
            gained.labels);
  EXPECT_EQ((std::vector<double>{1, 1, 0, 0, 0, 0, 1}), gained.series[0].values);

  const std::vector<ChartDrive> drives =
      {
          {"1.0001", 99.999, 1, false},  // shorter than 100 m: left out
          {"1.0001", 100, 0.5, false},   {"1.0001", 1900, 1.5, false},
          {"2.0002", 150000, 30, false}, {"2.0002", 50000, kNone, false},
          {"2.0002", 3000, 1, true},  // cut: in the charge per 100 km only
      };
  const Chart distances = eventChart("driveDistance", {}, drives);
  EXPECT_EQ(
      (std::vector<std::string>{"0.1-1", "1-2", "2-5", "5-10", "10-20", "20-50", "50-100", "100+"}),
      distances.labels);
  EXPECT_EQ((std::vector<double>{1, 1, 0, 0, 0, 0, 1, 1}), distances.series[0].values);
  const Chart perCar = eventChart("socPer100km", {}, drives);
  EXPECT_EQ((std::vector<std::string>{"1.0001", "2.0002"}), perCar.labels);
  ASSERT_EQ(2u, perCar.series[0].values.size());
  EXPECT_DOUBLE_EQ(2.0 / 2000 * 100000, perCar.series[0].values[0]);
  EXPECT_DOUBLE_EQ(31.0 / 153000 * 100000, perCar.series[0].values[1]);
  for (const Chart& chart : {hours, gained, distances}) {
    SCOPED_TRACE(chart.id);
    EXPECT_NE(std::string::npos, chart.title.find("로그 시작·끝에서 잘리지 않은"));
  }
  for (const Chart& chart : {eventChart("sessionStartHour", sessions, {}, ChartLanguage::English),
                             eventChart("chargeGained", sessions, {}, ChartLanguage::English),
                             eventChart("driveDistance", {}, drives, ChartLanguage::English)}) {
    SCOPED_TRACE(chart.id);
    EXPECT_NE(std::string::npos, chart.title.find("not cut by a log's start or end"));
  }
}

TEST(EventCharts, ReadTheFilteredTablesAndNothingWithoutThem) {
  testing_util::TempDir dir;
  testing_util::writeFile(dir.file("BigData_ANSI.csv"), encodeLegacy(mergedTableHeader() + "\r\n"));
  Connection connection(dir.file("BigData.db"));
  loadBigData(dir.file("BigData_ANSI.csv"), dir.file("BigData.db"));
  EXPECT_TRUE(readChartSessions(connection, {}).empty());
  EXPECT_TRUE(readChartDrives(connection, {}).empty());
  connection.disconnect();

  testing_util::writeFile(
      dir.file("BigCharges.csv"),
      headerOf(kChargesTable) +
          "\r\n1,157.0018,2021-03-01,19:00:00,2021-03-01,20:00:00,3600,61,40,80,40,37.5,127,A1,"
          "1,61,광주,택시,end\r\n2,257.0019,2021-04-01,07:00:00,2021-04-01,07:10:00,600,11,50,55,"
          ",37.5,127,A2,1,11,서울,택시,\r\n");
  testing_util::writeFile(
      dir.file("BigDrives.csv"),
      headerOf(kDrivesTable) +
          "\r\n1,157.0018,2021-03-02,08:00:00,2021-03-02,09:00:00,3600,3601,25000.5,25100,"
          "80.0,80,75,5,20.00,37.5,127,37.6,127.1,A1,2,3602,광주,택시,\r\n");
  loadBigData(dir.file("BigData_ANSI.csv"), dir.file("BigData.db"));
  DayFilter march;
  march.month = "2021-03";
  const std::vector<ChartSession> sessions = readChartSessions(connection, march);
  ASSERT_EQ(1u, sessions.size());
  EXPECT_EQ("157.0018", sessions[0].carNo);
  EXPECT_EQ("19:00:00", sessions[0].startTime);
  EXPECT_EQ(40, sessions[0].socGained);
  EXPECT_TRUE(sessions[0].cut);
  const std::vector<ChartSession> all = readChartSessions(connection, {});
  ASSERT_EQ(2u, all.size());
  EXPECT_TRUE(std::isnan(all[1].socGained));  // an empty field is NULL
  EXPECT_FALSE(all[1].cut);
  const std::vector<ChartDrive> drives = readChartDrives(connection, march);
  ASSERT_EQ(1u, drives.size());
  EXPECT_EQ(25000.5, drives[0].distGps);
  EXPECT_EQ(5, drives[0].socUsed);
  EXPECT_FALSE(drives[0].cut);
}

}  // namespace
}  // namespace core
