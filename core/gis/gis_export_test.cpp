#include "core/gis/gis_export.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/records/event_tables.h"
#include "core/store/big_data_store.h"
#include "core/store/load_big_data.h"
#include "core/text/code_page.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::readFile;
using testing_util::TempDir;
using testing_util::writeFile;

std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A drive of car 157.0018 over GPS lines `first`..`last` of A1_GPS.csv.
std::string drive(const std::string& date, int first, int last, const std::string& start,
                  const std::string& end) {
  return "1,157.0018," + date + ",08:00:00," + date + ",08:00:04,4," +
         std::to_string(last - first + 1) + ",40,0,12,80,79,1,2.5," + start + "," + end + ",A1," +
         std::to_string(first) + "," + std::to_string(last) + ",광주,택시,";
}

// What GDAL reads back from one layer.
struct LayerRead {
  std::string geometry;  // "Point", "Line String"
  std::string srs;       // "EPSG:4326"
  std::int64_t features = 0;
  std::vector<std::vector<std::pair<double, double>>> shapes;  // lon, lat
  std::vector<std::string> regions;
};

LayerRead readLayer(const std::string& path, const std::string& name) {
  GDALAllRegister();
  GDALDatasetH dataset = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  LayerRead read;
  if (dataset == nullptr) {
    ADD_FAILURE() << "GDAL cannot open " << path;
    return read;
  }
  OGRLayerH layer = GDALDatasetGetLayerByName(dataset, name.c_str());
  if (layer == nullptr) {
    ADD_FAILURE() << "no layer " << name;
    GDALClose(dataset);
    return read;
  }
  read.geometry = OGRGeometryTypeToName(OGR_L_GetGeomType(layer));
  OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(layer);
  if (srs != nullptr) {
    read.srs =
        std::string(OSRGetAuthorityName(srs, nullptr)) + ":" + OSRGetAuthorityCode(srs, nullptr);
  }
  read.features = OGR_L_GetFeatureCount(layer, TRUE);
  const int region = OGR_FD_GetFieldIndex(OGR_L_GetLayerDefn(layer), "Region");
  OGR_L_ResetReading(layer);
  while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
    std::vector<std::pair<double, double>> points;
    if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature)) {
      for (int i = 0; i < OGR_G_GetPointCount(geometry); ++i) {
        points.emplace_back(OGR_G_GetX(geometry, i), OGR_G_GetY(geometry, i));
      }
    }
    read.shapes.push_back(points);
    if (region >= 0) read.regions.emplace_back(OGR_F_GetFieldAsString(feature, region));
    OGR_F_Destroy(feature);
  }
  GDALClose(dataset);
  return read;
}

class GisExport : public ::testing::Test {
 protected:
  GisExport() {
    writeFile(dir_.file("BigData_ANSI.csv"),
              encodeLegacy(crlf({"   No,Groups, CarNO,      Dates, DistGPS, DistCan,  MaxR,  "
                                 "RunTime, RunStart,  ChrTime, ChrStart,  fRuntime,  fChrTime, "
                                 "SOCstr, SOCend,      GPS-File, GPS-str, GPS-end,  GPS-Lat,   "
                                 "GPS-Lon, Region, Usage"})));
    // Two drives in one GPS file: lines 2-4 and 6-7.
    writeFile(dir_.file("BigDrives.csv"),
              crlf({headerOf(kDrivesTable), drive("2021-03-02", 2, 4, "37.1,127.1", "37.3,127.3"),
                    drive("2021-03-02", 6, 7, "37.5,127.5", "37.6,127.6")}));
    std::vector<std::string> rows;
    for (int line = 1; line <= 8; ++line) {
      const std::string degrees = "." + std::to_string(line);
      rows.push_back("157.0018,2021-03-02,08:00:0" + std::to_string(line) + ",37" + degrees +
                     ",127" + degrees + ",5,80,18,N");
    }
    writeFile(dir_.file("A1_GPS.csv"), crlf(rows));
    loadBigData(dir_.file("BigData_ANSI.csv"), dir_.file("BigData.db"));
    connection_.setDatabase(dir_.file("BigData.db"));
    connection_.setCreateMissing(false);
    request_.gpsFolders = {dir_.path()};
  }

  TempDir dir_;
  Connection connection_;
  GisRequest request_;
};

TEST_F(GisExport, DrivesAreLinesOfTheirGpsRowsInWgs84) {
  request_.output = dir_.file("study.gpkg");
  const GisOutcome outcome = exportGis(connection_, request_);

  const LayerRead drives = readLayer(request_.output, "drives");
  EXPECT_EQ(drives.geometry, "Line String");
  EXPECT_EQ(drives.srs, "EPSG:4326");
  ASSERT_EQ(drives.features, 2);
  const std::vector<std::pair<double, double>> first = {
      {127.2, 37.2}, {127.3, 37.3}, {127.4, 37.4}};
  EXPECT_EQ(drives.shapes[0], first);
  const std::vector<std::pair<double, double>> second = {{127.6, 37.6}, {127.7, 37.7}};
  EXPECT_EQ(drives.shapes[1], second);
  EXPECT_EQ(drives.regions, (std::vector<std::string>{"광주", "광주"}));

  // The merged table had no charges, stops or places: those layers are
  // named as left out, the empty days layer is written.
  const std::string db = dir_.file("BigData.db");
  EXPECT_EQ(outcome.notes,
            (std::vector<std::string>{"Layer charges left out: no table Charges in \"" + db + "\"",
                                      "Layer stops left out: no table Stops in \"" + db + "\"",
                                      "Layer places left out: no table Places in \"" + db + "\""}));
  EXPECT_EQ(readLayer(request_.output, "days").features, 0);
  EXPECT_EQ(readLayer(request_.output, "days").geometry, "Point");
}

TEST_F(GisExport, DriveWithoutItsGpsFileIsDrawnFromStartToEnd) {
  std::remove(dir_.file("A1_GPS.csv").c_str());
  request_.output = dir_.file("drives.fgb");
  request_.format = GisFormat::FlatGeobuf;
  request_.layer = "drives";
  const GisOutcome outcome = exportGis(connection_, request_);
  const LayerRead drives = readLayer(request_.output, "drives");
  ASSERT_EQ(drives.features, 2);
  // FlatGeobuf's spatial index orders the features by place.
  std::vector<std::vector<std::pair<double, double>>> ends = {{{127.1, 37.1}, {127.3, 37.3}},
                                                              {{127.5, 37.5}, {127.6, 37.6}}};
  std::vector<std::vector<std::pair<double, double>>> shapes = drives.shapes;
  std::sort(shapes.begin(), shapes.end());
  EXPECT_EQ(shapes, ends);
  ASSERT_EQ(outcome.notes.size(), 1u);
  EXPECT_EQ(outcome.notes[0], "2 drives drawn from their start to their end: GPS file not found");
}

TEST_F(GisExport, FailureOrStopLeavesTheEarlierFile) {
  const std::string earlier = "an earlier export\n";
  request_.output = dir_.file("study.gpkg");
  writeFile(request_.output, earlier);

  struct Case {
    const char* name;
    std::string layer;
    GisFormat format;
    bool stop;
    std::string error;
  };
  const Case cases[] = {
      {"unknown layer", "roads", GisFormat::GeoPackage, false,
       "Unknown layer 'roads' (days, drives, charges, stops, places)"},
      {"FlatGeobuf of every layer", "", GisFormat::FlatGeobuf, false,
       "A FlatGeobuf file holds one layer: add --layer days|drives|charges|stops|places"},
      {"layer without its table", "charges", GisFormat::GeoPackage, false,
       "No table for layer 'charges' in \"" + dir_.file("BigData.db") + "\""},
      {"stopped", "", GisFormat::GeoPackage, true, "Stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    request_.layer = c.layer;
    request_.format = c.format;
    if (c.stop) request_.stopRequested = [] { return true; };
    try {
      exportGis(connection_, request_);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
    EXPECT_EQ(readFile(request_.output), earlier);
    const auto files = std::distance(std::filesystem::directory_iterator(dir_.path()),
                                     std::filesystem::directory_iterator());
    EXPECT_EQ(files, 5) << "a temporary file was left";
  }
}

TEST_F(GisExport, PlacesAreTheFleetsWhateverTheFilter) {
  writeFile(
      dir_.file("BigPlaces.csv"),
      crlf({headerOf(kPlacesTable), "1,37.2,127.2,0.0,1,1,0,0,1.00,2021-03-02,2021-03-02,1"}));
  loadBigData(dir_.file("BigData_ANSI.csv"), dir_.file("BigData.db"));
  request_.output = dir_.file("april.gpkg");
  request_.filter.month = "2021-04";
  const GisOutcome outcome = exportGis(connection_, request_);
  EXPECT_EQ(readLayer(request_.output, "drives").features, 0);
  const LayerRead places = readLayer(request_.output, "places");
  EXPECT_EQ(places.geometry, "Point");
  EXPECT_EQ(places.shapes, (std::vector<std::vector<std::pair<double, double>>>{{{127.2, 37.2}}}));
  EXPECT_NE(std::find(outcome.notes.begin(), outcome.notes.end(),
                      "Layer places holds every place of the fleet: the filters choose days, "
                      "drives, charges and stops"),
            outcome.notes.end());
}

TEST(GisFormat, IsTakenFromTheExtension) {
  EXPECT_EQ(gisFormatOfName("a/study.GPKG"), GisFormat::GeoPackage);
  EXPECT_EQ(gisFormatOfName("drives.fgb"), GisFormat::FlatGeobuf);
  EXPECT_EQ(gisFormatOfName("drives.shp"), std::nullopt);
}

}  // namespace
}  // namespace core
