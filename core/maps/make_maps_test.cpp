#include "core/maps/make_maps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/gps/gps_reader.h"
#include "core/maps/map_settings.h"
#include "core/maps/script_number.h"
#include "core/records/day_record_format.h"
#include "core/text/line_reader.h"
#include "core/text/paths.h"
#include "tests/quick_gps_rows.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::CollectingSink;
using testing_util::expectError;
using testing_util::readFile;
using testing_util::TempDir;
using testing_util::writeFile;

const std::string kHeader(kOutHeader);

// A day record in the day summary file's layout (fixed-width columns).
std::string record(const std::string& carNo, const std::string& dates, const std::string& gpsStr,
                   const std::string& gpsEnd, const std::string& lat = "37.123456",
                   const std::string& lon = "127.123456") {
  return "  9, " + carNo + ", " + dates +
         ",    1021,    1100,   480, 00:10:12, 08:00:01, 00:00:00, 00:00:00,0.00708333,0.00000000,"
         "    80,    74,              A1,       " +
         gpsStr + ",       " + gpsEnd + "," + lat + "," + lon + ",Seoul,Taxi";
}

// A day record of the daily summary with the texts it copies from the list
// item (GPS-File) and the vehicle index (CarNO, Region, Usage), padded as the
// day summary pads them.
std::string recordWithTexts(const std::string& carNo, const std::string& gpsFile,
                            const std::string& region, const std::string& usage) {
  auto padded = [](const std::string& text, std::size_t width) {
    return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
  };
  return "  9," + padded(carNo, 9) +
         ", 2021-01-05,    1021,    1100,   480, 00:10:12, 08:00:01, 00:00:00, 00:00:00,"
         "0.00708333,0.00000000,    80,    74," +
         padded(gpsFile, 16) + ",       2,       3,37.123456,127.123456," + region + "," + usage;
}

// A GPS row with the given position and speed.
std::string gpsRow(const std::string& lat, const std::string& lon, const std::string& speed) {
  return "KEVLOGR010021A,2021-01-05,08:00:00," + lat + "," + lon + "," + speed + ",80,30,N";
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The page of one day as the map library expects it, every blank counted.
std::string expectedPage(const std::string& centre, const std::vector<std::string>& points,
                         const std::string& host, const std::string& key) {
  std::vector<std::string> lines = {
      "<!DOCTYPE html>",
      "<html>",
      "<head>",
      "  <meta charset=\"utf-8\"/>",
      "  <title>Kakao Map</title>",
      "</head>",
      "<body>",
      "  <div id=\"map\" style=\"width:100%;height:500px;\"></div>",
      "  <script type=\"text/javascript\" src=\"//" + host + "/v2/maps/sdk.js?appkey=" + key +
          "\"></script>",
      "  <script>",
      "    var mapContainer = document.getElementById('map'),",
      "        mapOption = {",
      "        center: new kakao.maps.LatLng(" + centre + "),",
      "        level: 7,",
      "        mapTypeId : kakao.maps.MapTypeId.ROADMAP",
      "    };",
      "    var map = new kakao.maps.Map(mapContainer, mapOption); ",
      "    ",
      "    var marker = new kakao.maps.Marker({",
      "        position: new kakao.maps.LatLng(" + centre + "),",
      "        map: map",
      "    });",
      "    ",
      "   var polyline = new kakao.maps.Polyline({",
      "     map: map,",
      "     path: [",
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    lines.push_back("       new kakao.maps.LatLng(" + points[i] +
                    (i + 1 < points.size() ? ")," : ")"));
  }
  for (const char* tail : {"     ],", "     strokeWeight: 3,", "     strokeColor: '#FF0000',",
                           "     strokeOpacity: 0.9,", "     strokeStyle: 'solid' ", "   });",
                           "   ", " </script>", "</body>", "</html>"}) {
    lines.push_back(tail);
  }
  return crlf(lines);
}

class MakeMapsTest : public ::testing::Test {
 protected:
  MakeMapsTest() {
    map_.sdkHost = "maps.example";
    map_.appKey = "0123456789abcdef0123456789abcdef";
    minSpeed_ = 1.5;
  }
  std::string log() const { return dir_.file("A1.csv"); }
  void writeDays(const std::vector<std::string>& records) {
    std::vector<std::string> lines = {kHeader};
    lines.insert(lines.end(), records.begin(), records.end());
    writeFile(dir_.file("A1_Out.txt"), crlf(lines));
  }
  void writeGps(const std::vector<std::string>& rows) {
    writeFile(dir_.file("A1_GPS.csv"), crlf(rows));
  }
  std::string page(const std::string& name) const { return readFile(dir_.file(name)); }
  std::string expected(const std::vector<std::string>& points,
                       const std::string& centre = "37.123456, 127.123456") const {
    return expectedPage(centre, points, map_.sdkHost, map_.appKey);
  }

  TempDir dir_;
  double minSpeed_ = 0;
  MapSettings map_;
  CollectingSink sink_;
};

TEST_F(MakeMapsTest, PageTextAndSpeedFilter) {
  writeGps({gpsRow("37.100", "127.100", "9.99"),   // another day
            gpsRow("37.101", "127.101", "2.00"),   // above MinSpeed: drawn
            gpsRow("37.102", "127.102", "1.50"),   // equal to MinSpeed: left out
            gpsRow("37.103", "127.103", "000"),    // standing: left out
            gpsRow("37.104", "127.104", "1.51"),   // drawn
            gpsRow("37.105", "127.105", "000")});  // last row: always the closing point
  writeDays({record("957.0236", "2021-01-05", "2", "6")});
  MakeMaps(log(), minSpeed_, map_, sink_);
  EXPECT_EQ(expected({"37.101, 127.101", "37.104, 127.104", "37.105, 127.105"}),
            page("Map_957.0236_2021-01-05.html"));
}

TEST_F(MakeMapsTest, PathEdgeCases) {
  struct Case {
    const char* name;
    double minSpeed;
    const char* gpsStr;
    const char* gpsEnd;
    std::vector<std::string> points;
  };
  // Rows 1..4 have the speeds 0, 0.01, 5.00 and 5.00.
  const Case cases[] = {
      {"one row: the closing point alone", 1.5, "3", "3", {"37.3, 127.3"}},
      {"all rows at or below MinSpeed", 5.0, "1", "4", {"37.4, 127.4"}},
      {"MinSpeed 0 leaves out exactly 0",
       0.0,
       "1",
       "4",
       {"37.2, 127.2", "37.3, 127.3", "37.4, 127.4"}},
      {"fast last row is not drawn twice", 1.5, "3", "4", {"37.3, 127.3", "37.4, 127.4"}},
      {"start after end: the closing point alone", 0.0, "4", "2", {"37.2, 127.2"}},
  };
  writeGps({gpsRow("37.1", "127.1", "0"), gpsRow("37.2", "127.2", "0.01"),
            gpsRow("37.3", "127.3", "5.00"), gpsRow("37.4", "127.4", "5.00")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    minSpeed_ = c.minSpeed;
    writeDays({record("101.0021", "2021-01-06", c.gpsStr, c.gpsEnd)});
    MakeMaps(log(), minSpeed_, map_, sink_);
    EXPECT_EQ(expected(c.points), page("Map_101.0021_2021-01-06.html"));
  }
}

// What the daily summary writes, the map step reads: blanks inside a text
// field are part of it, not field separators.
TEST_F(MakeMapsTest, TextsWithBlanksStayInTheirField) {
  struct Case {
    const char* name;
    std::string carNo, gpsFile, region, usage;
    const char* page;
  };
  const Case cases[] = {
      {"month-list item with a folder", "957.0236", "Idata 1\\A123", "서울", "택시",
       "Map_957.0236_2021-01-05.html"},
      {"log name with a blank", "957.0236", "A 1_202101", "서울", "택시",
       "Map_957.0236_2021-01-05.html"},
      {"usage with a blank", "957.0236", "A1", "서울", "법인 택시", "Map_957.0236_2021-01-05.html"},
      {"region with a blank", "957.0236", "A1", "서울 강남", "택시",
       "Map_957.0236_2021-01-05.html"},
      {"car number with a blank", "957 0236", "A1", "서울", "택시", "Map_957 0236_2021-01-05.html"},
      {"car number as long as its column", "957.02361", "A1", "서울", "택시",
       "Map_957.02361_2021-01-05.html"},
  };
  writeGps(
      {gpsRow("37.1", "127.1", "0"), gpsRow("37.2", "127.2", "3"), gpsRow("37.3", "127.3", "0")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeDays({recordWithTexts(c.carNo, c.gpsFile, c.region, c.usage)});
    MakeMaps(log(), minSpeed_, map_, sink_);
    EXPECT_EQ(expected({"37.2, 127.2", "37.3, 127.3"}), page(c.page));
    std::filesystem::remove(dir_.file(c.page));
  }
  EXPECT_TRUE(sink_.lines.empty());
}

TEST_F(MakeMapsTest, DayWithoutCarNumberIsLoggedAndSkipped) {
  writeGps(
      {gpsRow("37.1", "127.1", "3"), gpsRow("37.2", "127.2", "3"), gpsRow("37.3", "127.3", "3")});
  writeDays({record("957.0236", "2021-01-04", "1", "1"), record("", "2021-01-05", "2", "2"),
             record("957.0236", "2021-01-06", "3", "3")});
  MakeMaps(log(), minSpeed_, map_, sink_);
  EXPECT_FALSE(fileExists(dir_.file("Map__2021-01-05.html")));
  EXPECT_EQ(expected({"37.1, 127.1"}), page("Map_957.0236_2021-01-04.html"));
  EXPECT_EQ(expected({"37.3, 127.3"}), page("Map_957.0236_2021-01-06.html"));
  EXPECT_EQ(std::vector<std::string>{"--- No map page, no car number: " + log() + " 2021-01-05"},
            sink_.lines);
}

// Days are read from one pass over the GPS file; records whose rows come
// earlier in the file than the record before still get their own rows.
TEST_F(MakeMapsTest, DaysInAnyOrderOfTheGpsFile) {
  writeGps({gpsRow("37.1", "127.1", "3"), gpsRow("37.2", "127.2", "3"),
            gpsRow("37.3", "127.3", "3"), gpsRow("37.4", "127.4", "3")});
  writeDays({record("957.0236", "2021-01-06", "3", "4"), record("957.0236", "2021-01-05", "1", "2"),
             record("957.0236", "2021-01-07", "2", "3")});
  MakeMaps(log(), minSpeed_, map_, sink_);
  EXPECT_EQ(expected({"37.3, 127.3", "37.4, 127.4"}), page("Map_957.0236_2021-01-06.html"));
  EXPECT_EQ(expected({"37.1, 127.1", "37.2, 127.2"}), page("Map_957.0236_2021-01-05.html"));
  EXPECT_EQ(expected({"37.2, 127.2", "37.3, 127.3"}), page("Map_957.0236_2021-01-07.html"));
}

// Most rows are known by their bytes and passed over unsplit when they do
// not drive: the pages must be those of every row read whole. Days that
// cover the rows read for the quick read, and parts of them read again.
TEST_F(MakeMapsTest, PagesAreThoseOfEveryRowReadWhole) {
  const std::vector<std::string> rows = testing_util::quickGpsRows();
  writeGps(rows);
  const double minSpeed = 5 / 3.6;
  const int count = static_cast<int>(rows.size());
  struct Day {
    const char* date;
    int first, last;
  };
  const Day days[] = {{"2021-03-01", 1, count}, {"2021-03-02", 20, 32}, {"2021-03-03", 2, 41}};
  std::vector<std::string> records;
  for (const Day& day : days) {
    records.push_back(
        record("157.0018", day.date, std::to_string(day.first), std::to_string(day.last)));
  }
  writeDays(records);
  MakeMaps(log(), minSpeed, map_, sink_);

  GpsReader reader(dir_.file("A1_GPS.csv"));
  std::string latScratch, lonScratch;
  for (const Day& day : days) {
    SCOPED_TRACE(day.date);
    std::vector<std::string> points;
    reader.rewind();
    while (reader.next() && reader.lineNo() <= day.last) {
      if (reader.lineNo() < day.first) continue;
      if (reader.lineNo() == day.last || reader.real(GpsField::GpsSpeed) > minSpeed) {
        points.push_back(std::string(scriptNumber(reader.text(GpsField::Lat), latScratch)) + ", " +
                         std::string(scriptNumber(reader.text(GpsField::Lon), lonScratch)));
      }
    }
    ASSERT_GT(points.size(), 3u);
    EXPECT_EQ(expected(points), page("Map_157.0018_" + std::string(day.date) + ".html"));
  }
}

TEST_F(MakeMapsTest, HeaderOnlyWritesNothingAndNeedsNoGpsFile) {
  writeDays({});
  MakeMaps(log(), minSpeed_, map_, sink_);
  const auto files = std::distance(std::filesystem::directory_iterator(dir_.path()),
                                   std::filesystem::directory_iterator());
  EXPECT_EQ(1, files);  // A1_Out.txt alone
}

// The first line is skipped as the header only when it is one: a file
// without it would lose its first day, and a stray mark FF FE would make the
// whole file read as UTF-16.
TEST_F(MakeMapsTest, DaySummaryWithoutItsHeaderFails) {
  writeGps({gpsRow("37.1", "127.1", "3")});
  const std::string day = record("957.0236", "2021-01-05", "1", "1");
  const std::string expectedHeader =
      dir_.file("A1_Out.txt") + ":1: expected the day summary header \"" + kHeader + "\"";
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"day record first", crlf({day}), expectedHeader},
      {"empty file", "", expectedHeader + ", found an empty file"},
      {"one byte", "G", expectedHeader},
      {"stray UTF-16 mark", "\xFF\xFE" + crlf({kHeader, day}),
       expectedHeader + "; the file begins with a UTF-16 byte-order mark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir_.file("A1_Out.txt"), c.bytes);
    expectError([&] { MakeMaps(log(), minSpeed_, map_, sink_); }, c.message);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("Map_957.0236_2021-01-05.html")));
  }
}

TEST_F(MakeMapsTest, CentreTextUnchangedAndLaterRecordWins) {
  writeGps({gpsRow("37.1", "127.1", "3"), gpsRow("37.2", "127.2", "3")});
  writeDays({record("957.0236", "2021-01-05", "1", "1", "37.100000", "127.000000"),
             record("957.0236", "2021-01-05", "2", "2", "37.5e0", "+127.25")});
  MakeMaps(log(), minSpeed_, map_, sink_);
  EXPECT_EQ(expected({"37.2, 127.2"}, "37.5e0, +127.25"), page("Map_957.0236_2021-01-05.html"));
}

TEST_F(MakeMapsTest, ZeroPaddedCoordinatesAreWrittenAsTheScriptReadsThem) {
  // A logger that pads its degrees with zeros: the script would read 034.81
  // as octal 034 followed by .81, a syntax error, and draw nothing. Every
  // other form of a number stays as the files hold it.
  writeGps({gpsRow("034.81379", "0127.0321", "3"), gpsRow("+37.5", "127.", "3"),
            gpsRow(".5", "-00.5", "0")});
  writeDays({record("957.0236", "2021-01-05", "1", "3", "0037.100000", "127.5e0")});
  MakeMaps(log(), minSpeed_, map_, sink_);
  EXPECT_EQ(expected({"34.81379, 127.0321", "+37.5, 127.", ".5, -0.5"}, "37.100000, 127.5e0"),
            page("Map_957.0236_2021-01-05.html"));
}

TEST_F(MakeMapsTest, Errors) {
  struct Case {
    const char* name;
    std::string record;
    std::vector<std::string> gps;
    const char* place;  // the file and line at fault
    const char* message;
  };
  const std::vector<std::string> rows = {gpsRow("37.1", "127.1", "3"),
                                         gpsRow("37.2", "127.2", "3")};
  const Case cases[] = {
      {"record of 16 fields", "  9, 957.0236, 2021-01-05,1,2,3,4,5,6,7,8,9,10,11,A1,1", rows,
       "A1_Out.txt:2", "List index out of bounds (16)"},
      {"record of 2 fields", "  9, 957.0236", rows, "A1_Out.txt:2", "List index out of bounds (2)"},
      {"GPS-str not an integer", record("957.0236", "2021-01-05", "1.0", "2"), rows, "A1_Out.txt:2",
       "'1.0' is not a valid integer value"},
      {"GPS-end not an integer", record("957.0236", "2021-01-05", "1", "x"), rows, "A1_Out.txt:2",
       "'x' is not a valid integer value"},
      {"GPS-str of 0", record("957.0236", "2021-01-05", "0", "2"), rows, "A1_Out.txt:2",
       "List index out of bounds (-1)"},
      {"GPS-end beyond the file", record("957.0236", "2021-01-05", "1", "3"), rows, "A1_Out.txt:2",
       "List index out of bounds (2)"},
      // The GPS file's own fault names its line alone.
      {"GPS row beyond the line limit",
       record("957.0236", "2021-01-05", "1", "2"),
       {rows[0], std::string(LineReader::kLongestLine + 1, '7')},
       "A1_GPS.csv:2",
       "line longer than 16777216 bytes"},
      {"path row without speed",
       record("957.0236", "2021-01-05", "1", "2"),
       {"V,2021-01-05,08:00:00,37.1,127.1", rows[1]},
       "A1_GPS.csv:1",
       "List index out of bounds (5)"},
      {"closing row without longitude",
       record("957.0236", "2021-01-05", "1", "2"),
       {rows[0], "V,2021-01-05,08:00:00,37.2"},
       "A1_GPS.csv:2",
       "List index out of bounds (4)"},
      {"closing row without latitude",
       record("957.0236", "2021-01-05", "2", "2"),
       {rows[0], "V,2021-01-05,08:00:00"},
       "A1_GPS.csv:2",
       "List index out of bounds (3)"},
      // A field more shifts the fields after it: the point cannot be told.
      {"path row of ten fields",
       record("957.0236", "2021-01-05", "1", "2"),
       {gpsRow("37.1", "127.1", "3") + ",x", rows[1]},
       "A1_GPS.csv:1",
       "a GPS row has 9 fields, this one 10"},
      {"speed not a number",
       record("957.0236", "2021-01-05", "1", "2"),
       {gpsRow("37.1", "127.1", "fast"), rows[1]},
       "A1_GPS.csv:1",
       "'fast' is not a valid floating point value"},
      // Coordinates go into the page's script, so only numbers are let in.
      {"centre latitude not a number", record("957.0236", "2021-01-05", "1", "2", "37.1);alert(1"),
       rows, "A1_Out.txt:2", "'37.1);alert(1' is not a valid floating point value"},
      {"centre longitude not a number", record("957.0236", "2021-01-05", "1", "2", "37.1", "east"),
       rows, "A1_Out.txt:2", "'east' is not a valid floating point value"},
      {"path point not a number",
       record("957.0236", "2021-01-05", "1", "2"),
       {gpsRow("37.1", "127.1'", "3"), rows[1]},
       "A1_GPS.csv:1",
       "'127.1'' is not a valid floating point value"},
      {"closing point not a number",
       record("957.0236", "2021-01-05", "1", "2"),
       {rows[0], gpsRow("N37.2", "127.2", "0")},
       "A1_GPS.csv:2",
       "'N37.2' is not a valid floating point value"},
      {"slow row is not checked",
       record("957.0236", "2021-01-05", "1", "2"),
       {gpsRow("a", "b", "0"), gpsRow("x", "127.2", "0")},
       "A1_GPS.csv:2",
       "'x' is not a valid floating point value"},
      // A page never lands outside the log's folder.
      {"car number with a slash", record("../957", "2021-01-05", "1", "2"), rows, "A1_Out.txt:2",
       "Invalid map page name \"Map_../957_2021-01-05.html\""},
      {"date with a backslash", record("957.0236", "2021\\01", "1", "2"), rows, "A1_Out.txt:2",
       "Invalid map page name \"Map_957.0236_2021\\01.html\""},
      {"date with two dots", record("957.0236", "2021..05", "1", "2"), rows, "A1_Out.txt:2",
       "Invalid map page name \"Map_957.0236_2021..05.html\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeGps(c.gps);
    writeDays({c.record});
    expectError([&] { MakeMaps(log(), minSpeed_, map_, sink_); },
                dir_.file(c.place) + ": " + c.message);
  }
}

TEST_F(MakeMapsTest, FailingRecordKeepsEarlierPagesAndWritesNoPage) {
  writeGps({gpsRow("37.1", "127.1", "3"), gpsRow("37.2", "127.2", "3")});
  writeDays(
      {record("957.0236", "2021-01-05", "1", "2"), record("957.0236", "2021-01-06", "1", "9")});
  expectError([&] { MakeMaps(log(), minSpeed_, map_, sink_); },
              dir_.file("A1_Out.txt") + ":3: List index out of bounds (2)");
  EXPECT_TRUE(fileExists(dir_.file("Map_957.0236_2021-01-05.html")));
  EXPECT_FALSE(fileExists(dir_.file("Map_957.0236_2021-01-06.html")));
}

TEST_F(MakeMapsTest, MissingFiles) {
  for (const char* name : {"A1_Out.txt", "A1_GPS.csv"}) {
    SCOPED_TRACE(name);
    if (std::string(name) == "A1_GPS.csv") writeDays({record("957.0236", "2021-01-05", "1", "1")});
    try {
      MakeMaps(log(), minSpeed_, map_, sink_);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(0u, std::string(e.what()).find("Cannot open file \"" + dir_.file(name) + "\". "))
          << e.what();
    }
  }
}

}  // namespace
}  // namespace core
