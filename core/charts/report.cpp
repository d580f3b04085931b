#include "core/charts/report.h"

#include <cmath>
#include <map>
#include <utility>

#include "core/charts/chart_json.h"
#include "core/charts/charts.h"
#include "core/charts/fleet_summary.h"
#include "core/charts/web_assets.h"
#include "core/charts/web_inline.h"
#include "core/text/staged_file.h"
#include "core/text/strings.h"
#include "core/values/format.h"

namespace core {
namespace {

// Whether a latitude (limit 90) or longitude (180) can be drawn: a number
// within the limit; NULL (NaN) is no position.
bool onTheMap(double degrees, double limit) { return std::fabs(degrees) <= limit; }

// Thousandths of a degree on the map, rounded as the totals are: the
// rounded decimal times 1000 lies within a hair of a whole number.
long long thousandths(double degrees) { return std::llround(roundDecimal(degrees, 3) * 1000); }

#ifndef VOLTARYN_VERSION
#error "core/charts/CMakeLists.txt defines VOLTARYN_VERSION"
#endif

void appendTotalsRow(std::string& out, const FleetTotals& totals, bool withCars) {
  out += "<tr><th>";
  appendMarkupEscaped(out, totals.name);
  out += "</th>";
  if (withCars) out += "<td>" + std::to_string(totals.cars) + "</td>";
  out += "<td>" + std::to_string(totals.days) + "</td><td>" + formatRounded(totals.km, 1) +
         "</td><td>" + formatRounded(totals.drivingHours, 1) + "</td><td>" +
         formatRounded(totals.chargingHours, 1) + "</td></tr>\n";
}

void appendTable(std::string& out, const ChartTexts& say, const char* caption,
                 const char* firstColumn, const std::vector<FleetTotals>& rows,
                 const FleetTotals& fleet, bool withCars) {
  out += "<table class=\"summary\"><caption>";
  out += caption;
  out += "</caption>\n<thead><tr><th>";
  out += firstColumn;
  out += "</th>";
  if (withCars) out += say("<th>차량 수</th>", "<th>Cars</th>");
  out +=
      say("<th>일수</th><th>주행거리 (km)</th><th>운행 시간 (h)</th><th>충전 시간 (h)</th></tr>",
          "<th>Days</th><th>Distance (km)</th><th>Driving time (h)</th><th>Charging time (h)</th>"
          "</tr>");
  out += "</thead>\n<tbody>\n";
  for (const FleetTotals& row : rows) appendTotalsRow(out, row, withCars);
  out += "</tbody>\n<tfoot>";
  appendTotalsRow(out, fleet, withCars);
  out += "</tfoot></table>\n";
}

void appendScript(std::string& out, std::string_view name, std::string_view script) {
  out += "<script>";
  out += inlineScript(name, script);
  out += "</script>\n";
}

void appendData(std::string& out, const char* id, std::string_view json) {
  out += "<script type=\"application/json\" id=\"";
  out += id;
  out += "\">";
  out += json;  // JSON strings escape '<', so the element cannot end early
  out += "</script>\n";
}

// One entry of the table of contents.
void appendLink(std::string& out, std::string_view anchor, std::string_view text) {
  out += "<li><a href=\"#";
  out += anchor;
  out += "\">";
  appendMarkupEscaped(out, text);
  out += "</a></li>";
}

void appendChartLinks(std::string& out, const std::vector<Chart>& charts) {
  for (const Chart& chart : charts) appendLink(out, "chart-" + chart.id, chart.title);
}

// The header line: filters, database, time made, version.
void appendHeaderLine(std::string& out, const ChartTexts& say, const ReportHeader& header) {
  out += "<p class=\"filter\">";
  out += say("조건: ", "Filters: ");
  appendMarkupEscaped(out, header.filters);
  if (!header.database.empty()) {
    out += say(" · 데이터베이스: ", " · Database: ");
    appendMarkupEscaped(out, header.database);
  }
  if (!header.generated.empty()) {
    out += say(" · 생성: ", " · Generated: ");
    appendMarkupEscaped(out, header.generated);
  }
  out += " · Voltaryn ";
  out += voltarynVersion();
  out += "</p>\n";
}

}  // namespace

std::string reportTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
  std::string out = text;  // the offset as +hhmm
  if (out.size() >= 5) out.insert(out.size() - 2, ":");
  return out;
}

std::string_view voltarynVersion() { return VOLTARYN_VERSION; }

std::string startPositionsJson(std::span<const ChartDay> days) {
  std::map<std::pair<long long, long long>, int> counts;
  for (const ChartDay& day : days) {
    if (!onTheMap(day.lat, 90) || !onTheMap(day.lon, 180) || (day.lat == 0 && day.lon == 0)) {
      continue;
    }
    counts[{thousandths(day.lat), thousandths(day.lon)}] += 1;
  }
  std::string out = "{\"positions\":[";
  bool first = true;
  for (const auto& [position, count] : counts) {
    if (!first) out += ',';
    first = false;
    out += '[';
    appendJsonNumber(out, static_cast<double>(position.first) / 1000);
    out += ',';
    appendJsonNumber(out, static_cast<double>(position.second) / 1000);
    out += ',' + std::to_string(count) + ']';
  }
  out += "]}";
  return out;
}

std::string fleetReportHtml(const ReportHeader& header, std::span<const ChartDay> days,
                            const ReportEvents* events) {
  const ChartTexts say{header.language};
  FleetSummary summary = summarizeFleet(days);
  if (header.language == ChartLanguage::English) summary.fleet.name = "All";
  const std::vector<Chart> charts = fleetCharts(days, header.language);
  std::vector<Chart> moreCharts;
  if (events != nullptr)
    moreCharts = eventCharts(events->sessions, events->drives, header.language);
  const char* mapTitle = say("하루 위치 (GPS-Lat, GPS-Lon)", "Day positions (GPS-Lat, GPS-Lon)");
  std::string out;
  out.reserve(700000 + days.size() * 40);
  out += say("<!DOCTYPE html>\n<html lang=\"ko\">\n", "<!DOCTYPE html>\n<html lang=\"en\">\n");
  out +=
      "<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data:\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  const char* title = say("차량 운행 보고서", "Fleet operation report");
  out += title;
  out += "</title>\n<style>";
  out += inlineStyle("leaflet.css", web::leafletCss);
  out += inlineStyle("report.css", web::reportCss);
  out += "</style>\n</head>\n<body>\n<h1>";
  out += title;
  out += "</h1>\n";
  appendHeaderLine(out, say, header);
  out += say("<nav class=\"toc\"><h2>목차</h2><ol>", "<nav class=\"toc\"><h2>Contents</h2><ol>");
  appendLink(out, "summary", say("요약 표", "Summary tables"));
  appendChartLinks(out, charts);
  if (events != nullptr) {
    appendLink(out, "events", say("주행 · 충전", "Drives and charging"));
    appendChartLinks(out, moreCharts);
  }
  appendLink(out, "map-section", mapTitle);
  out += "</ol></nav>\n<section id=\"summary\">\n";
  appendTable(out, say, say("세부과제별", "By sub-project"), say("세부과제", "Sub-project"),
              summary.perGroup, summary.fleet, true);
  appendTable(out, say, say("차량별", "By car"), say("차량번호", "Car number"), summary.perCar,
              summary.fleet, false);
  out += "</section>\n<section id=\"charts\" class=\"charts\"></section>\n";
  if (events != nullptr) {
    out += say("<section id=\"events\">\n<h2>주행 · 충전</h2>\n<p>주행 ",
               "<section id=\"events\">\n<h2>Drives and charging</h2>\n<p>Drives: ");
    out += formatCount(static_cast<double>(events->drives.size()));
    out += say("건, 충전 세션 ", ", charging sessions: ");
    out += formatCount(static_cast<double>(events->sessions.size()));
    out += say("건 (충전 여부 조건은 적용하지 않음)</p>\n",
               " (the charging filter does not apply)</p>\n");
    out += "<div id=\"event-charts\" class=\"charts\"></div>\n</section>\n";
  }
  out += "<section id=\"map-section\"><h2>";
  out += mapTitle;
  out += "</h2><div id=\"map\" class=\"map\"></div></section>\n";
  appendData(out, "chart-data", chartsJson(charts));
  if (events != nullptr) appendData(out, "event-chart-data", chartsJson(moreCharts));
  appendData(out, "map-data", startPositionsJson(days));
  appendData(out, "geography", web::geography);
  // Leaflet asks for the SVG namespace by name; the page takes it from the
  // browser instead, so that the file names no address.
  out += "<script>var ";
  out += kSvgNamespaceVariable;
  out +=
      " = (function () { var d = document.createElement('div'); d.innerHTML = '<svg></svg>';"
      " return d.firstChild.namespaceURI; })();</script>\n";
  appendScript(out, "chart.umd.min.js", web::chartJs);
  appendScript(out, "leaflet.js", web::leafletJs);
  appendScript(out, "charts.js", web::chartsJs);
  out +=
      "<script>\n"
      "function voltarynData(id) { return JSON.parse(document.getElementById(id).textContent); }\n"
      "VoltarynCharts.draw(document.getElementById('charts'), voltarynData('chart-data'));\n"
      "VoltarynCharts.drawMap(document.getElementById('map'), voltarynData('geography'),"
      " voltarynData('map-data')";
  out += say(", {days: '일'});\n", ", {days: ' days'});\n");
  if (events != nullptr) {
    out +=
        "VoltarynCharts.draw(document.getElementById('event-charts'),"
        " voltarynData('event-chart-data'));\n";
  }
  out += "</script>\n</body>\n</html>\n";
  return out;
}

void writeFleetReport(const std::string& path, const ReportHeader& header,
                      std::span<const ChartDay> days, const ReportEvents* events) {
  StagedFile file(path);
  file.append(fleetReportHtml(header, days, events));
  file.commit();
}

}  // namespace core
