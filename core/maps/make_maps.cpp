#include "core/maps/make_maps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/error.h"
#include "core/gps/gps_reader.h"
#include "core/gps/quick_rows.h"
#include "core/maps/map_settings.h"
#include "core/maps/script_number.h"
#include "core/progress.h"
#include "core/records/day_record_fields.h"
#include "core/records/day_summary_header.h"
#include "core/records/file_names.h"
#include "core/text/code_page.h"
#include "core/text/line_list.h"
#include "core/text/paths.h"
#include "core/text/staged_file.h"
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

// The GPS file read front to back: a day's rows are one run of lines, and
// the days follow each other through the file, so one pass serves them all.
// Lines are counted as the daily summary counted them when it wrote the
// day's line numbers.
class GpsLines {
 public:
  explicit GpsLines(const std::string& path) : reader_(openable(path)) {}

  // Makes the line at 0-based `position` the reader's current row; false
  // when the position lies outside the file. An earlier position than the
  // current one starts again at the top. Throws the reader's Error, which
  // names the GPS file and line.
  bool reach(long long position) {
    if (position < 0) return false;
    if (position < reader_.lineNo() - 1) reader_.rewind();
    while (reader_.lineNo() <= position) {
      if (!reader_.next()) return false;
    }
    return true;
  }
  GpsReader& row() { return reader_; }
  // Whether the current row is known by its bytes (core/gps/quick_rows.h)
  // to have nine fields of which the GPS speed is not above `limit`: the
  // row the split would read and pass over. False for any other row, which
  // the caller then reads as the reader does.
  bool plainlySlow(const SpeedLimit& limit) {
    const std::string_view line = reader_.line();
    if (lead_.begins(line)) {
      lead_.advance();
      QuickFields quick;
      if (readQuickFields(line.substr(lead_.size()), quick) &&
          limit.plainlyNotAbove(quick.gpsSpeed)) {
        return true;
      }
    }
    // Rows that follow this one by a second are known by its first three
    // fields, when the split gives it nine and those three are plain.
    if (const CommaFields* const fields = reader_.nineFields()) {
      lead_.setHead(fields->joined(0, 1));
      lead_.follow((*fields)[static_cast<std::size_t>(GpsField::Time)]);
    }
    return false;
  }

 private:
  // The GPS file fails to open with the message of a whole-file load.
  static const std::string& openable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    int error = fd < 0 || fstat(fd, &info) != 0 ? errno : 0;
    if (error == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
    if (fd >= 0) ::close(fd);
    if (error != 0) {
      throw Error("Cannot open file \"" + path + "\". " + std::strerror(error));
    }
    return path;
  }

  GpsReader reader_;
  RowLead lead_;
};

// A page built in memory as the bytes of its file, CR LF after every line.
class Page {
 public:
  void clear() { text_.clear(); }
  void append(std::string_view line) {
    text_.append(line);
    text_.append("\r\n");
  }
  // Appends the pieces as one line.
  void appendLine(std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) text_.append(piece);
    text_.append("\r\n");
  }
  // Written in the legacy code page, like every file the system builds.
  void save(const std::string& path) {
    StagedFile file(path);
    if (isAscii(text_)) {
      file.buffer().swap(text_);
    } else {
      file.buffer() = encodeLegacy(text_);
    }
    file.commit();
    file.buffer().swap(text_);  // keeps the reserved room for the next page
  }

 private:
  std::string text_;
};

// A coordinate goes into the page only when it is a number: anything else
// would end up inside the page's script. It is written as the text it is,
// but for zeros in front that would make the script read another value or
// none (scriptNumber); `scratch` holds the text written then.
std::string_view scriptCoordinate(std::string_view text, std::string& scratch) {
  parseReal(text);  // throws "'<text>' is not a valid floating point value"
  return scriptNumber(text, scratch);
}

// The same for a coordinate of the GPS reader's current row.
std::string_view scriptCoordinate(const GpsReader& row, GpsField field, std::string& scratch) {
  row.real(field);  // throws "<GPS file>:<line>: '<text>' is not a valid floating point value"
  return scriptNumber(row.text(field), scratch);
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
  std::string scratch;
  std::string centre(scriptCoordinate(day.lat, scratch));
  centre += ", ";
  centre += scriptCoordinate(day.lon, scratch);
  return centre;
}

void addHead(Page& page, const MapSettings& map, const std::string& centre) {
  page.append("<!DOCTYPE html>");
  page.append("<html>");
  page.append("<head>");
  page.append("  <meta charset=\"utf-8\"/>");
  page.append("  <title>Kakao Map</title>");
  page.append("</head>");
  page.append("<body>");
  page.append("  <div id=\"map\" style=\"width:100%;height:500px;\"></div>");
  page.appendLine({"  <script type=\"text/javascript\" src=\"//", map.sdkHost,
                   "/v2/maps/sdk.js?appkey=", map.appKey, "\"></script>"});
  page.append("  <script>");
  page.append("    var mapContainer = document.getElementById('map'),");
  page.append("        mapOption = {");
  page.appendLine({"        center: new kakao.maps.LatLng(", centre, "),"});
  page.append("        level: 7,");
  page.append("        mapTypeId : kakao.maps.MapTypeId.ROADMAP");
  page.append("    };");
  page.append("    var map = new kakao.maps.Map(mapContainer, mapOption); ");
  page.append("    ");
  page.append("    var marker = new kakao.maps.Marker({");
  page.appendLine({"        position: new kakao.maps.LatLng(", centre, "),"});
  page.append("        map: map");
  page.append("    });");
  page.append("    ");
  page.append("   var polyline = new kakao.maps.Polyline({");
  page.append("     map: map,");
  page.append("     path: [");
}

void addTail(Page& page) {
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
// point, nothing for the closing point), from the reader's current row.
void addPoint(Page& page, const GpsReader& row, std::string_view end) {
  std::string latScratch, lonScratch;
  const std::string_view lat = scriptCoordinate(row, GpsField::Lat, latScratch);
  const std::string_view lon = scriptCoordinate(row, GpsField::Lon, lonScratch);
  page.appendLine({"       new kakao.maps.LatLng(", lat, ", ", lon, ")", end});
}

// Where a fault of a day record lies: its line in the day summary file. A
// fault of a GPS row is placed by the GPS reader.
struct Places {
  std::string outPath;
  long long dayLine = 0;
};

// The day's route: every row but the last whose speed exceeds MinSpeed, then
// always the last row. A line the day record names outside the GPS file is
// the record's fault; a bad GPS row is the GPS file's.
void addPath(Page& page, GpsLines& gps, const DayFields& day, const SpeedLimit& minSpeed,
             const Places& places) {
  const long long first = static_cast<long long>(day.gpsStr) - 1;
  const long long last = static_cast<long long>(day.gpsEnd) - 1;
  const auto addRow = [&](long long p, bool closing) {
    if (!gps.reach(p)) {
      throw Error(placeText(places.outPath, places.dayLine) + indexOutOfBoundsText(p));
    }
    const GpsReader& row = gps.row();
    row.atRow([&] {
      if (closing) {
        addPoint(page, row, "");
      } else if (!gps.plainlySlow(minSpeed) && row.real(GpsField::GpsSpeed) > minSpeed.limit()) {
        addPoint(page, row, ",");
      }
    });
  };
  for (long long p = first; p <= last - 1; ++p) addRow(p, false);
  addRow(last, true);
}

// Reads the fields of one day record; false when the day gets no page (it
// has no car number, which is logged).
bool readDay(const DayRecordFields& record, DayFields& day, std::string& name,
             const std::string& fn, ProgressSink& progress) {
  day.carNo = record.at(1);
  day.dates = record.at(2);
  // A vehicle missing from the index has no car number; its page would be
  // "Map__<date>.html", which no viewer asks for.
  if (day.carNo.empty()) {
    progress.line("--- No map page, no car number: " + fn + " " + std::string(day.dates));
    return false;
  }
  name = mapPageName(day.carNo, day.dates);
  checkPageName(day.carNo, day.dates, name);
  day.gpsStr = parseInt(record.at(15));
  day.gpsEnd = parseInt(record.at(16));
  day.lat = record.at(17);
  day.lon = record.at(18);
  return true;
}

}  // namespace

void MakeMaps(const std::string& fn, double minSpeed, const MapSettings& map,
              ProgressSink& progress) {
  const std::string base = withoutLastFourCharacters(fn);
  Places places;
  places.outPath = daySummaryFileName(base);
  LineList days;
  days.loadFromFile(places.outPath);
  checkDaySummaryHeader(places.outPath, days);
  if (days.count() < 2) return;

  GpsLines gps(gpsFileName(base));
  const SpeedLimit speedLimit(minSpeed);
  const std::string folder = folderOf(fn);
  DayRecordFields record;
  Page page;
  std::string name;
  for (std::size_t i = 1; i < days.count(); ++i) {
    if (progress.stopRequested()) throw RunStopped();
    places.dayLine = static_cast<long long>(i) + 1;
    DayFields day;
    page.clear();
    const bool wanted = atPlace(places.outPath, places.dayLine, [&] {
      record.split(days[i]);
      if (!readDay(record, day, name, fn, progress)) return false;
      addHead(page, map, centreText(day));
      return true;
    });
    if (!wanted) continue;
    addPath(page, gps, day, speedLimit, places);
    addTail(page);
    page.save(folder + name);
  }
}

}  // namespace core
