#include "core/charts/report.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/charts/web_inline.h"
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

TEST(Report, StartPositionsGatherWithinAHundredMetres) {
  auto days = twoDays();
  ChartDay none = days[0];
  none.lat = std::numeric_limits<double>::quiet_NaN();
  ChartDay zero = days[0];
  zero.lat = 0;
  zero.lon = 0;
  days.push_back(none);
  days.push_back(zero);
  EXPECT_EQ(R"({"positions":[[37.123,127.5,2]]})", startPositionsJson(days));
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
