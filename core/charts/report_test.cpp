#include "core/charts/report.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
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

// A Korean report's header with only its filters.
ReportHeader headed(const char* filters) {
  ReportHeader header;
  header.filters = filters;
  return header;
}

TEST(Report, SelfContainedWithoutAddresses) {
  const std::string html = fleetReportHtml(headed("월 2021-01 <all>"), twoDays());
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
  const std::string without = fleetReportHtml(headed("전체"), twoDays());
  EXPECT_EQ(std::string::npos, without.find("event-chart"));
  EXPECT_EQ(std::string::npos, without.find("주행 · 충전"));

  const std::vector<ChartSession> sessions = {{"1.0001", "19:00:00", 40}};
  const std::vector<ChartDrive> drives(1234, ChartDrive{"1.0001", 5000, 1});
  const ReportEvents events{sessions, drives};
  const std::string html = fleetReportHtml(headed("전체"), twoDays(), &events);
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
  const std::string html = fleetReportHtml(headed("전체"), days);
  EXPECT_NE(std::string::npos, html.find("<th>1.0001</th><td>2</td><td>2362.9</td><td>3.0</td>"));
  EXPECT_EQ(std::string::npos, html.find("2362.8"));
}

// Whether `text` holds a Hangul syllable (U+AC00..U+D7A3, UTF-8 lead bytes
// EA to ED).
bool hasHangul(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0xEA && c <= 0xED) return true;
  }
  return false;
}

// The text between `from` and the next `to`.
std::string_view between(std::string_view text, std::string_view from, std::string_view to) {
  const std::size_t start = text.find(from);
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find(to, start + from.size());
  return text.substr(start + from.size(), end - start - from.size());
}

// The header line names filters, database, time and version; the table of
// contents links the tables, every chart, the events and the map, each
// anchor on the page (a chart's figure is "chart-<id>", made by charts.js).
TEST(Report, HeaderLineAndContents) {
  const std::vector<ChartSession> sessions = {{"1.0001", "19:00:00", 40}};
  const std::vector<ChartDrive> drives = {{"1.0001", 5000, 1}};
  const ReportEvents events{sessions, drives};
  struct Case {
    ChartLanguage language;
    const char* filters;
    const char* header;
    const char* contents;
    const char* firstChart;
    const char* mapLink;
  };
  const Case cases[] = {
      {ChartLanguage::Korean, "월 2021-01",
       "<p class=\"filter\">조건: 월 2021-01 · 데이터베이스: /data/Big &amp; Data.db · 생성: "
       "2026-12-17 09:30:05 +09:00 · Voltaryn ",
       "<nav class=\"toc\"><h2>목차</h2><ol><li><a href=\"#summary\">요약 표</a></li>",
       "<li><a href=\"#chart-daysPerMonth\">월별 운행 일수</a></li>",
       "<li><a href=\"#map-section\">하루 위치 (GPS-Lat, GPS-Lon)</a></li></ol></nav>"},
      {ChartLanguage::English, "month 2021-01",
       "<p class=\"filter\">Filters: month 2021-01 · Database: /data/Big &amp; Data.db · "
       "Generated: 2026-12-17 09:30:05 +09:00 · Voltaryn ",
       "<nav class=\"toc\"><h2>Contents</h2><ol><li><a href=\"#summary\">Summary tables</a></li>",
       "<li><a href=\"#chart-daysPerMonth\">Days of operation per month</a></li>",
       "<li><a href=\"#map-section\">Day positions (GPS-Lat, GPS-Lon)</a></li></ol></nav>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filters);
    const ReportHeader header{c.filters, "/data/Big & Data.db", "2026-12-17 09:30:05 +09:00",
                              c.language};
    const std::string html = fleetReportHtml(header, twoDays(), &events);
    EXPECT_NE(std::string::npos,
              html.find(c.header + std::string(voltarynVersion()) + "</p>\n<nav"));
    EXPECT_NE(std::string::npos, html.find(c.contents));
    EXPECT_NE(std::string::npos, html.find(c.firstChart));
    EXPECT_NE(std::string::npos, html.find(c.mapLink));
    const std::string_view contents = between(html, "<nav class=\"toc\">", "</nav>");
    for (const Chart& chart : fleetCharts(twoDays(), c.language)) {
      EXPECT_NE(std::string::npos, contents.find("href=\"#chart-" + chart.id + "\">" + chart.title))
          << chart.id;
    }
    for (const char* id : {"sessionStartHour", "chargeGained", "driveDistance", "socPer100km"}) {
      EXPECT_NE(std::string::npos, contents.find("href=\"#chart-" + std::string(id) + "\"")) << id;
    }
    for (const char* anchor : {"id=\"summary\"", "id=\"events\"", "id=\"map-section\""}) {
      EXPECT_NE(std::string::npos, html.find(anchor)) << anchor;
    }
  }
  EXPECT_FALSE(voltarynVersion().empty());
}

// Under English every text of the report's own is English: title, header,
// contents, tables, events and the charts' titles, axes and series; the
// data's texts stay as they are.
TEST(Report, EnglishHasNoKoreanText) {
  const std::vector<ChartSession> sessions = {{"1.0001", "19:00:00", 40}};
  const std::vector<ChartDrive> drives = {{"1.0001", 5000, 1}};
  const ReportEvents events{sessions, drives};
  ReportHeader header{"all days", "/data/BigData.db", "2026-12-17 09:30:05 +09:00",
                      ChartLanguage::English};
  const std::string html = fleetReportHtml(header, twoDays(), &events);
  EXPECT_EQ(0u, html.find("<!DOCTYPE html>\n<html lang=\"en\">"));
  EXPECT_NE(std::string::npos, html.find("<title>Fleet operation report</title>"));
  EXPECT_NE(std::string::npos,
            html.find("<tfoot><tr><th>All</th><td>2</td><td>2</td><td>24.7</td>"));
  EXPECT_NE(std::string::npos,
            html.find("<p>Drives: 1, charging sessions: 1 (the charging filter does not apply)"));
  EXPECT_NE(std::string::npos, html.find("{days: ' days'}"));
  EXPECT_FALSE(hasHangul(between(html, "<body>", "<script")));
  EXPECT_FALSE(hasHangul(between(html, "id=\"chart-data\">", "</script>")));
  EXPECT_FALSE(hasHangul(between(html, "id=\"event-chart-data\">", "</script>")));
  // Nor do the page's scripts hold a Korean word: the words they draw come
  // from the page.
  EXPECT_FALSE(hasHangul(html));
  // The data's own texts are shown as they are.
  header.filters = "region 서울";
  EXPECT_NE(std::string::npos,
            fleetReportHtml(header, twoDays()).find("Filters: region 서울 · Database"));
}

// The local time with its offset, in the zone the machine is set to.
TEST(Report, TimeOfMaking) {
  const char* zone = std::getenv("TZ");
  const std::string saved = zone ? zone : "";
  struct Case {
    const char* zone;
    const char* expected;
  };
  const Case cases[] = {
      {"UTC0", "2026-12-17 00:30:05 +00:00"},
      {"KST-9", "2026-12-17 09:30:05 +09:00"},
      {"NST+3:30", "2026-12-16 21:00:05 -03:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    setenv("TZ", c.zone, 1);
    tzset();
    EXPECT_EQ(c.expected, reportTime(1797467405));
  }
  if (zone) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(Report, WrittenWhole) {
  TempDir dir;
  const std::string path = dir.file("report.html");
  writeFleetReport(path, headed("전체"), twoDays());
  EXPECT_EQ(fleetReportHtml(headed("전체"), twoDays()), readFile(path));
  testing_util::expectError(
      [&] { writeFleetReport(dir.file("none/report.html"), headed(""), {}); },
      "Cannot create file \"" + dir.file("none/report.html") + "\". No such file or directory");
}

}  // namespace
}  // namespace core
