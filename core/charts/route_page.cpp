#include "core/charts/route_page.h"

#include <cmath>

#include "core/charts/web_assets.h"
#include "core/charts/web_inline.h"
#include "core/store/value.h"
#include "core/text/strings.h"
#include "core/values/format.h"

namespace core {
namespace {

bool onTheMap(const RoutePosition& p) {
  return std::fabs(p.lat) <= 90 && std::fabs(p.lon) <= 180 && !(p.lat == 0 && p.lon == 0);
}

void appendNumber(std::string& out, double value) {
  char buffer[32];
  out.append(buffer, numberText(value, buffer));
}

}  // namespace

std::string routePageHtml(std::string_view caption, std::span<const RoutePosition> positions) {
  std::string points = "{\"points\":[";
  bool first = true;
  for (const RoutePosition& p : positions) {
    if (!onTheMap(p)) continue;
    if (!first) points += ',';
    first = false;
    points += '[';
    appendNumber(points, p.lat);
    points += ',';
    appendNumber(points, p.lon);
    points += ']';
  }
  points += "]}";

  std::string out =
      "<!DOCTYPE html>\n<html lang=\"ko\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data:\">\n<title>";
  appendMarkupEscaped(out, caption);
  out += "</title>\n<style>";
  out += inlineStyle("leaflet.css", web::leafletCss);
  out +=
      "html, body { margin: 0; height: 100%; font: 13px sans-serif; }\n"
      "body { display: flex; flex-direction: column; }\n"
      "#caption { padding: 4px 8px; }\n#map { flex: 1; }\n"
      "</style>\n</head>\n<body>\n";
  if (!caption.empty()) {
    out += "<div id=\"caption\">";
    appendMarkupEscaped(out, caption);
    out += "</div>\n";
  }
  out += "<div id=\"map\"></div>\n<script type=\"application/json\" id=\"route\">";
  out += points;
  out += "</script>\n<script type=\"application/json\" id=\"geography\">";
  out += web::geography;
  out += "</script>\n<script>var ";
  out += kSvgNamespaceVariable;
  out +=
      " = (function () { var d = document.createElement('div'); d.innerHTML = '<svg></svg>';"
      " return d.firstChild.namespaceURI; })();</script>\n<script>";
  out += inlineScript("leaflet.js", web::leafletJs);
  out += "</script>\n<script>";
  out += inlineScript("charts.js", web::chartsJs);
  out +=
      "</script>\n<script>\n"
      "function voltarynData(id) { return JSON.parse(document.getElementById(id).textContent); }\n"
      "VoltarynCharts.drawRoute(document.getElementById('map'), voltarynData('geography'),"
      " voltarynData('route'), {start: '시작', end: '끝'});\n</script>\n</body>\n</html>\n";
  return out;
}

}  // namespace core
