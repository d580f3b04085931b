#ifndef VOLTARYN_CORE_CHARTS_WEB_ASSETS_H_
#define VOLTARYN_CORE_CHARTS_WEB_ASSETS_H_

#include <string_view>

// The browser files the report inlines, built into the program from
// third_party/ and core/charts/web/ (see embed_files.cmake), exactly as they
// are stored there.
namespace core::web {

extern const std::string_view chartJs;     // third_party/chartjs/chart.umd.min.js
extern const std::string_view leafletJs;   // third_party/leaflet/leaflet.js
extern const std::string_view leafletCss;  // third_party/leaflet/leaflet.css
extern const std::string_view geography;   // third_party/naturalearth/korea.geojson
extern const std::string_view chartsJs;    // core/charts/web/charts.js
extern const std::string_view reportCss;   // core/charts/web/report.css

}  // namespace core::web

#endif  // VOLTARYN_CORE_CHARTS_WEB_ASSETS_H_
