#include "core/maps/make_maps.h"

#include <cstdint>
#include <string_view>

#include "core/error.h"
#include "core/maps/map_settings.h"
#include "core/progress.h"
#include "core/text/comma_fields.h"
#include "core/text/line_list.h"
#include "core/text/paths.h"
#include "core/values/parse.h"

namespace core {
namespace {

// The fields of a day record that the page is made from.
struct DayFields {
  std::string_view carNo;   // field 1, CarNO
  std::string_view dates;   // field 2, Dates
  std::int32_t gpsStr = 0;  // field 15, first GPS-file line (1-based)
  std::int32_t gpsEnd = 0;  // field 16, last GPS-file line (1-based)
  std::string_view lat;     // field 17, GPS-Lat
  std::string_view lon;     // field 18, GPS-Lon
};

// A coordinate goes into the page as the text it is, but only when it is a
// number: anything else would end up inside the page's script.
std::string_view checkedCoordinate(std::string_view text) {
  parseReal(text);  // throws "'<text>' is not a valid floating point value"
  return text;
}

// A page lands beside the log; a car number or date that could lead the name
// out of that folder is refused.
void checkPageName(std::string_view carNo, std::string_view dates, const std::string& name) {
  for (std::string_view part : {carNo, dates}) {
    if (part.find_first_of("/\\") != std::string_view::npos ||
        part.find("..") != std::string_view::npos) {
      throw Error("Invalid map page name \"" + name + "\"");
    }
  }
}

std::string centreText(const DayFields& day) {
  std::string centre(checkedCoordinate(day.lat));
  centre += ", ";
  centre += checkedCoordinate(day.lon);
  return centre;
}

void addHead(LineList& page, const MapSettings& map, const std::string& centre) {
  page.append("<!DOCTYPE html>");
  page.append("<html>");
  page.append("<head>");
  page.append("  <meta charset=\"utf-8\"/>");
  page.append("  <title>Kakao Map</title>");
  page.append("</head>");
  page.append("<body>");
  page.append("  <div id=\"map\" style=\"width:100%;height:500px;\"></div>");
  page.append("  <script type=\"text/javascript\" src=\"//" + map.sdkHost +
              "/v2/maps/sdk.js?appkey=" + map.appKey + "\"></script>");
  page.append("  <script>");
  page.append("    var mapContainer = document.getElementById('map'),");
  page.append("        mapOption = {");
  page.append("        center: new kakao.maps.LatLng(" + centre + "),");
  page.append("        level: 7,");
  page.append("        mapTypeId : kakao.maps.MapTypeId.ROADMAP");
  page.append("    };");
  page.append("    var map = new kakao.maps.Map(mapContainer, mapOption); ");
  page.append("    ");
  page.append("    var marker = new kakao.maps.Marker({");
  page.append("        position: new kakao.maps.LatLng(" + centre + "),");
  page.append("        map: map");
  page.append("    });");
  page.append("    ");
  page.append("   var polyline = new kakao.maps.Polyline({");
  page.append("     map: map,");
  page.append("     path: [");
}

void addTail(LineList& page) {
  page.append("     ],");
  page.append("     strokeWeight: 3,");
  page.append("     strokeColor: '#FF0000',");
  page.append("     strokeOpacity: 0.9,");
  page.append("     strokeStyle: 'solid' ");
  page.append("   });");
  page.append("   ");
  page.append(" </script>");
  page.append("</body>");
  page.append("</html>");
}

// "       new kakao.maps.LatLng(<field 3>, <field 4>)" + `end` ("," for a path
// point, nothing for the closing point).
void addPoint(LineList& page, std::string& scratch, const CommaFields& row, std::string_view end) {
  scratch.assign("       new kakao.maps.LatLng(");
  scratch.append(checkedCoordinate(row.at(3)));
  scratch.append(", ");
  scratch.append(checkedCoordinate(row.at(4)));
  scratch.append(")");
  scratch.append(end);
  page.append(scratch);
}

// The day's route: every row but the last whose speed exceeds MinSpeed, then
// always the last row.
void addPath(LineList& page, const LineList& gps, const DayFields& day, double minSpeed) {
  CommaFields row;
  std::string scratch;
  const long long first = static_cast<long long>(day.gpsStr) - 1;
  const long long last = static_cast<long long>(day.gpsEnd) - 1;
  for (long long p = first; p <= last - 1; ++p) {
    row.split(gps.at(p));
    const double speed = parseReal(row.at(5));
    if (speed > minSpeed) addPoint(page, scratch, row, ",");
  }
  row.split(gps.at(last));
  addPoint(page, scratch, row, "");
}

}  // namespace

void MakeMaps(const std::string& fn, double minSpeed, const MapSettings& map, ProgressSink* stop) {
  const std::string base = withoutLastFourCharacters(fn);
  LineList days;
  days.loadFromFile(base + "_Out.txt");
  if (days.count() < 2) return;

  LineList gps;
  gps.loadFromFile(base + "_GPS.csv");

  const std::string folder = folderOf(fn);
  CommaFields record;
  LineList page;
  for (std::size_t i = 1; i < days.count(); ++i) {
    if (stop != nullptr && stop->stopRequested()) throw RunStopped();
    record.split(days[i]);
    DayFields day;
    day.carNo = record.at(1);
    day.dates = record.at(2);
    const std::string name =
        "Map_" + std::string(day.carNo) + "_" + std::string(day.dates) + ".html";
    checkPageName(day.carNo, day.dates, name);
    day.gpsStr = parseInt(record.at(15));
    day.gpsEnd = parseInt(record.at(16));
    day.lat = record.at(17);
    day.lon = record.at(18);

    page.clear();
    addHead(page, map, centreText(day));
    addPath(page, gps, day, minSpeed);
    addTail(page);
    page.saveToFile(folder + name);
  }
}

}  // namespace core
