/*
 * Builds map pages that stand alone. Positions are filtered to those on the map and written as
 * JSON into a script element, then pageHtml wraps them with the inlined Leaflet and chart scripts,
 * the geography and a drawing script. routePageHtml passes every on-map position as the route.
 * placePageHtml instead computes one middle point with middleOf, passes an empty route and draws a
 * labelled circle marker there. inlineScript and inlineStyle throw Error when a library cannot be
 * inlined.
 */
#include "core/charts/route_page.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "core/charts/web_assets.h"
#include "core/charts/web_inline.h"
#include "core/store/value.h"
#include "core/text/strings.h"
#include "core/values/format.h"

namespace core {
namespace {

// NaN fails both comparisons, so a position with a NaN coordinate is off the map, and 0/0 counts
// as no fix. For example, {91, 127} fails the latitude test and {37.5, 181} fails the longitude
// test.
bool onTheMap(const RoutePosition& p) {
  return std::fabs(p.lat) <= 90 && std::fabs(p.lon) <= 180 && !(p.lat == 0 && p.lon == 0);
}

void appendNumber(std::string& out, double value) {
  // numberText writes the text into buffer and returns its length.
  char buffer[32];
  out.append(buffer, numberText(value, buffer));
}

// The middle of the positions on the map: the median of each coordinate,
// which a stray fix does not move.
std::optional<RoutePosition> middleOf(std::span<const RoutePosition> positions) {
  std::vector<double> lats;
  std::vector<double> lons;
  for (const RoutePosition& p : positions) {
    if (!onTheMap(p)) continue;
    lats.push_back(p.lat);
    lons.push_back(p.lon);
  }
  if (lats.empty()) return std::nullopt;
  // A partial sort places the element at index size/2, so with an even count this takes the upper
  // of the two middle values. Latitude and longitude are chosen separately, so the result need not
  // be one of the fixes. For example, lats 37.5, 37.50002, 37.49999 and 38.5 give 37.50002, and
  // the stray 38.5 does not shift it.
  const auto median = [](std::vector<double>& values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
  };
  return RoutePosition{median(lats), median(lons)};
}

std::string pointsJson(std::span<const RoutePosition> positions) {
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
  return points;
}

// The page around the map: `caption` above it (none when empty), the route
// data `points`, the geography and the scripts, then `draw`, the script
// that draws.
std::string pageHtml(std::string_view caption, const std::string& points, const std::string& draw) {
  // The policy blocks every fetch: only inline scripts, inline styles and data: images load.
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
  // Computes the SVG namespace from the DOM into the variable that inlineScript puts in place of
  // the namespace literals, so the address never appears in the page. This must run before the
  // inlined libraries that read the variable.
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
      "function voltarynData(id) { return JSON.parse(document.getElementById(id).textContent); }\n";
  out += draw;
  out += "</script>\n</body>\n</html>\n";
  return out;
}

// Draws the route from the 'route' element, passing the labels for its first and last positions.
const char kDrawRoute[] =
    "VoltarynCharts.drawRoute(document.getElementById('map'), voltarynData('geography'),"
    " voltarynData('route'), {start: '시작', end: '끝'});\n";

}  // namespace

std::string routePageHtml(std::string_view caption, std::span<const RoutePosition> positions) {
  return pageHtml(caption, pointsJson(positions), kDrawRoute);
}

std::string placePageHtml(std::string_view label, std::span<const RoutePosition> positions) {
  const std::optional<RoutePosition> middle = middleOf(positions);
  // With no fix on the map no place is computed, and the page is the map with an empty route.
  if (!middle) return pageHtml({}, pointsJson({}), kDrawRoute);
  std::string place = "{\"at\":[";
  appendNumber(place, middle->lat);
  place += ',';
  appendNumber(place, middle->lon);
  place += "],\"label\":";
  appendJsonString(place, label);
  place += '}';
  // The map as for a route without positions, then the place on it.
  std::string draw =
      "var map = VoltarynCharts.drawRoute(document.getElementById('map'),"
      " voltarynData('geography'), {points: []});\n"
      "var place = " +
      place +
      ";\n"
      "map.setView(place.at, " +
      std::to_string(kPlaceZoom) +
      ");\n"
      "L.circleMarker(place.at, { radius: 8, color: '#1f5fbf', weight: 2, fillColor: '#1f5fbf',"
      " fillOpacity: 0.8 }).bindTooltip(place.label, { permanent: true, direction: 'top',"
      " offset: [0, -8] }).addTo(map);\n";
  return pageHtml({}, pointsJson({}), draw);
}

}  // namespace core
