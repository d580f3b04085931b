#include "core/charts/report.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <limits>
#include <memory>

#include "core/charts/web_inline.h"
#include "core/values/format.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::readFile;
using testing_util::TempDir;

std::vector<ChartDay> twoDays() {
  ChartDay a;
  a.group = 1;
  a.carNo = "1.0001";
  a.date = "2021-01-05";
  a.distGps = 12345;
  a.runDays = 0.25;
  a.chrTime = "00:00:00";
  a.socStart = 80;
  a.socEnd = 40;
  a.lat = 37.12345;
  a.lon = 127.5;
  ChartDay b = a;
  b.carNo = "<b>&";
  b.lat = 37.1228;  // the same place as a, to 3 decimals
  return {a, b};
}

TEST(Report, SelfContainedWithoutAddresses) {
  const std::string html = fleetReportHtml("월 2021-01 <all>", twoDays());
  EXPECT_FALSE(namesWebAddress(html));
  EXPECT_EQ(std::string::npos, html.find(" src="));
  EXPECT_EQ(std::string::npos, html.find("<link"));
  EXPECT_NE(std::string::npos, html.find("조건: 월 2021-01 &lt;all&gt;"));
  EXPECT_NE(std::string::npos, html.find("<th>&lt;b&gt;&amp;</th>"));
  EXPECT_NE(std::string::npos, html.find("\"id\":\"distanceSocUsed\""));
  EXPECT_NE(std::string::npos, html.find("Chart.js v4.5.1"));
  EXPECT_NE(std::string::npos, html.find("Leaflet 1.9.4"));
}

TEST(Report, DrivesAndChargesSectionOnlyWithTheirTables) {
  const std::string without = fleetReportHtml("전체", twoDays());
  EXPECT_EQ(std::string::npos, without.find("event-chart"));
  EXPECT_EQ(std::string::npos, without.find("주행 · 충전"));

  const std::vector<ChartSession> sessions = {{"1.0001", "19:00:00", 40}};
  const std::vector<ChartDrive> drives(1234, ChartDrive{"1.0001", 5000, 1});
  const ReportEvents events{sessions, drives};
  const std::string html = fleetReportHtml("전체", twoDays(), &events);
  EXPECT_NE(std::string::npos, html.find("<h2>주행 · 충전</h2>\n<p>주행 1,234건, 충전 세션 1건"));
  for (const char* id : {"sessionStartHour", "chargeGained", "driveDistance", "socPer100km"}) {
    EXPECT_NE(std::string::npos, html.find("\"id\":\"" + std::string(id) + "\"")) << id;
  }
  EXPECT_NE(std::string::npos, html.find("voltarynData('event-chart-data')"));
  EXPECT_FALSE(namesWebAddress(html));
}

TEST(Report, StartPositionsGatherWithinAHundredMetres) {
  auto days = twoDays();
  const double infinite = std::numeric_limits<double>::infinity();
  for (const auto& [lat, lon] :
       {std::pair{std::numeric_limits<double>::quiet_NaN(), 127.5}, std::pair{0.0, 0.0},
        std::pair{infinite, 127.5}, std::pair{37.5, -infinite}, std::pair{90.5, 127.5},
        std::pair{37.5, 12700.0}}) {
    ChartDay off = days[0];
    off.lat = lat;
    off.lon = lon;
    days.push_back(off);
  }
  EXPECT_EQ(R"({"positions":[[37.123,127.5,2]]})", startPositionsJson(days));
}

// A position halfway between two thousandths goes where SQLite's round(x, 3)
// puts it, also where the double times 1000 lies just below the half
// (32.0025, 128.0005).
TEST(Report, StartPositionsRoundTheDecimal) {
  ChartDay day = twoDays()[0];
  day.lat = 32.0025;
  day.lon = 128.0005;
  ChartDay south = day;
  south.lat = -32.0025;
  south.lon = -128.0005;
  EXPECT_EQ(R"({"positions":[[-32.003,-128.001,1],[32.003,128.001,1]]})",
            startPositionsJson(std::vector<ChartDay>{day, south}));
}

// round(x, n) of the sqlite3 library.
double sqliteRound(double value, int decimals) {
  sqlite3* db = nullptr;
  EXPECT_EQ(SQLITE_OK, sqlite3_open(":memory:", &db));
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> closer(db, sqlite3_close);
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "SELECT round(?1, ?2)", -1, &stmt, nullptr));
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> finalizer(stmt, sqlite3_finalize);
  sqlite3_bind_double(stmt, 1, value);
  sqlite3_bind_int(stmt, 2, decimals);
  EXPECT_EQ(SQLITE_ROW, sqlite3_step(stmt));
  return sqlite3_column_double(stmt, 0);
}

// The report's numbers round as SQLite's round() does: ties of the decimal
// (x.x5) away from zero, also where the double lies just below the half.
TEST(Report, RoundsAsSqliteDoes) {
  struct Case {
    double value;
    int decimals;
    const char* expected;
  };
  const Case cases[] = {
      {2362850 / 1000.0, 1, "2362.9"},  // held as 2362.8499...
      {2362.85, 1, "2362.9"},
      {1362.85, 1, "1362.9"},
      {0.15, 1, "0.2"},
      {0.25, 1, "0.3"},  // an exact binary half
      {0.35, 1, "0.4"},
      {1.45, 1, "1.5"},
      {8.05, 1, "8.1"},
      {-2.45, 1, "-2.5"},
      {2.675, 2, "2.68"},
      {1.005, 2, "1.01"},
      {0.285, 2, "0.29"},
      {37.1225, 3, "37.123"},
      {32.0025, 3, "32.003"},
      {-128.0005, 3, "-128.001"},
      {9.9995, 3, "10.000"},
      {99.95, 1, "100.0"},
      {1234567.85, 1, "1234567.9"},
      {2362.84, 1, "2362.8"},
      {2362.8499, 1, "2362.8"},
      {2362.86, 1, "2362.9"},
      {0.04, 1, "0.0"},
      {-0.04, 1, "0.0"},
      {12.0, 1, "12.0"},
      {0.1 + 0.2, 1, "0.3"},
      {37.12249, 3, "37.122"},
      {1.0 / 3, 3, "0.333"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::string text = formatRounded(c.value, c.decimals);
    EXPECT_EQ(c.expected, text);
    EXPECT_EQ(sqliteRound(c.value, c.decimals), std::strtod(text.c_str(), nullptr));
    EXPECT_EQ(sqliteRound(c.value, c.decimals), roundDecimal(c.value, c.decimals));
  }
}

// Kilometres are the metres' decimal: 1,000,000 m and 1,362,850 m make
// 2362.9 km, as SQLite's round(total(DistGPS) / 1000.0, 1) says, not the
// 2362.8 that adding 1000 km and 1362.85 km in doubles gives.
TEST(Report, TotalsRoundTheDecimal) {
  std::vector<ChartDay> days = twoDays();
  days.resize(1);
  days[0].distGps = 1000000;
  days[0].runDays = 0.0625;  // 1.5 h
  ChartDay second = days[0];
  second.date = "2021-01-06";
  second.distGps = 1362850;
  days.push_back(second);
  const std::string html = fleetReportHtml("전체", days);
  EXPECT_NE(std::string::npos, html.find("<th>1.0001</th><td>2</td><td>2362.9</td><td>3.0</td>"));
  EXPECT_EQ(std::string::npos, html.find("2362.8"));
}

TEST(Report, WrittenWhole) {
  TempDir dir;
  const std::string path = dir.file("report.html");
  writeFleetReport(path, "전체", twoDays());
  EXPECT_EQ(fleetReportHtml("전체", twoDays()), readFile(path));
  testing_util::expectError(
      [&] { writeFleetReport(dir.file("none/report.html"), "", {}); },
      "Cannot create file \"" + dir.file("none/report.html") + "\". No such file or directory");
}

}  // namespace
}  // namespace core
