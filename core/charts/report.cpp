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

void appendTotalsRow(std::string& out, const FleetTotals& totals, bool withCars) {
  out += "<tr><th>";
  appendMarkupEscaped(out, totals.name);
  out += "</th>";
  if (withCars) out += "<td>" + std::to_string(totals.cars) + "</td>";
  out += "<td>" + std::to_string(totals.days) + "</td><td>" + formatRounded(totals.km, 1) +
         "</td><td>" + formatRounded(totals.drivingHours, 1) + "</td><td>" +
         formatRounded(totals.chargingHours, 1) + "</td></tr>\n";
}

void appendTable(std::string& out, const char* caption, const char* firstColumn,
                 const std::vector<FleetTotals>& rows, const FleetTotals& fleet, bool withCars) {
  out += "<table class=\"summary\"><caption>";
  out += caption;
  out += "</caption>\n<thead><tr><th>";
  out += firstColumn;
  out += "</th>";
  if (withCars) out += "<th>차량 수</th>";
  out +=
      "<th>일수</th><th>주행거리 (km)</th><th>운행 시간 (h)</th><th>충전 시간 (h)</th></tr>"
      "</thead>\n<tbody>\n";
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

}  // namespace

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

std::string fleetReportHtml(std::string_view filterText, std::span<const ChartDay> days,
                            const ReportEvents* events) {
  const FleetSummary summary = summarizeFleet(days);
  const std::vector<Chart> charts = fleetCharts(days);
  std::string out;
  out.reserve(600000 + days.size() * 40);
  out +=
      "<!DOCTYPE html>\n<html lang=\"ko\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data:\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>차량 운행 보고서</title>\n<style>";
  out += inlineStyle("leaflet.css", web::leafletCss);
  out += inlineStyle("report.css", web::reportCss);
  out += "</style>\n</head>\n<body>\n<h1>차량 운행 보고서</h1>\n<p class=\"filter\">조건: ";
  appendMarkupEscaped(out, filterText);
  out += "</p>\n<section id=\"summary\">\n";
  appendTable(out, "세부과제별", "세부과제", summary.perGroup, summary.fleet, true);
  appendTable(out, "차량별", "차량번호", summary.perCar, summary.fleet, false);
  out += "</section>\n<section id=\"charts\" class=\"charts\"></section>\n";
  if (events != nullptr) {
    out += "<section id=\"events\">\n<h2>주행 · 충전</h2>\n<p>주행 ";
    out += formatCount(static_cast<double>(events->drives.size()));
    out += "건, 충전 세션 ";
    out += formatCount(static_cast<double>(events->sessions.size()));
    out +=
        "건 (충전 여부 조건은 적용하지 않음)</p>\n"
        "<div id=\"event-charts\" class=\"charts\"></div>\n</section>\n";
  }
  out +=
      "<section><h2>하루 위치 (GPS-Lat, GPS-Lon)</h2><div id=\"map\" class=\"map\"></div>"
      "</section>\n";
  appendData(out, "chart-data", chartsJson(charts));
  if (events != nullptr) {
    appendData(out, "event-chart-data", chartsJson(eventCharts(events->sessions, events->drives)));
  }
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
      " voltarynData('map-data'));\n";
  if (events != nullptr) {
    out +=
        "VoltarynCharts.draw(document.getElementById('event-charts'),"
        " voltarynData('event-chart-data'));\n";
  }
  out += "</script>\n</body>\n</html>\n";
  return out;
}

void writeFleetReport(const std::string& path, std::string_view filterText,
                      std::span<const ChartDay> days, const ReportEvents* events) {
  StagedFile file(path);
  file.append(fleetReportHtml(filterText, days, events));
  file.commit();
}

}  // namespace core
