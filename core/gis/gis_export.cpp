#include "core/gis/gis_export.h"

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "core/error.h"
#include "core/export/drive_lines.h"
#include "core/export/route_export.h"
#include "core/records/event_tables.h"
#include "core/store/big_data_store.h"
#include "core/store/row_view.h"
#include "core/store/sqlite_statement.h"
#include "core/text/paths.h"
#include "core/text/staged_file.h"
#include "core/text/strings.h"

namespace core {

namespace {

enum class LayerKind { Days, Drives, Points };

struct LayerDescription {
  std::string_view name;
  std::string_view table;
  LayerKind kind;
  OGRwkbGeometryType geometry;
  std::string_view lat;  // the point's columns; a drive's line falls back to its start and end
  std::string_view lon;
  const EventTable* events = nullptr;  // the table's description, but for BigData
};

constexpr LayerDescription kLayers[] = {
    {"days", "BigData", LayerKind::Days, wkbPoint, "GPS-Lat", "GPS-Lon"},
    {"drives", "Drives", LayerKind::Drives, wkbLineString, "StartLat", "StartLon", &kDrivesTable},
    {"charges", "Charges", LayerKind::Points, wkbPoint, "Lat", "Lon", &kChargesTable},
    {"stops", "Stops", LayerKind::Points, wkbPoint, "Lat", "Lon", &kStopsTable},
    {"places", "Places", LayerKind::Points, wkbPoint, "Lat", "Lon", &kPlacesTable},
};

// Whether `filter` keeps fewer than every row.
bool filters(const DayFilter& filter) {
  return filter.group != 0 || !filter.month.empty() || !filter.region.empty() ||
         filter.charging != 0 || !filter.carNo.empty() || !filter.usage.empty();
}

const LayerDescription& layerNamed(std::string_view name) {
  for (const LayerDescription& layer : kLayers) {
    if (layer.name == name) return layer;
  }
  throw Error("Unknown layer '" + std::string(name) + "' (days, drives, charges, stops, places)");
}

// GDAL's last message, or `fallback` when it left none.
std::string gdalMessage(std::string_view fallback = "GDAL failed") {
  const char* message = CPLGetLastErrorMsg();
  if (message == nullptr || *message == '\0') return std::string(fallback);
  return message;
}

bool tableExists(sqlite3* db, std::string_view table) {
  Statement statement(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
  statement.bind(1, Value(std::string(table)));
  return statement.step();
}

// The OGR type of a column from its declared SQL type, by SQLite's rules of
// affinity: INT integer; CHAR, CLOB, TEXT text; REAL, FLOA, DOUB real;
// anything else (NUMERIC) real.
OGRFieldType fieldTypeOf(std::string declared) {
  for (char& c : declared) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (declared.find("INT") != std::string::npos) return OFTInteger64;
  if (declared.find("CHAR") != std::string::npos || declared.find("CLOB") != std::string::npos ||
      declared.find("TEXT") != std::string::npos || declared.empty()) {
    return OFTString;
  }
  return OFTReal;
}

std::map<std::string, OGRFieldType> declaredTypes(sqlite3* db, std::string_view table) {
  std::map<std::string, OGRFieldType> types;
  Statement statement(db, "SELECT name, type FROM pragma_table_info(?1)");
  statement.bind(1, Value(std::string(table)));
  while (statement.step()) {
    const auto text = [&](int column) {
      const unsigned char* bytes = sqlite3_column_text(statement.get(), column);
      return bytes == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(bytes));
    };
    types[text(0)] = fieldTypeOf(text(1));
  }
  return types;
}

struct FeatureDeleter {
  void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
using Feature = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, FeatureDeleter>;

// One layer being written: fields from the table's columns, features from
// its rows.
class LayerWriter : public RowSink {
 public:
  LayerWriter(GDALDatasetH dataset, OGRSpatialReferenceH srs, const LayerDescription& description,
              std::map<std::string, OGRFieldType> types, const GisRequest& request,
              std::string path, sqlite3* db)
      : dataset_(dataset),
        srs_(srs),
        description_(description),
        types_(std::move(types)),
        request_(request),
        path_(std::move(path)),
        lineReader_(db, request.gpsFolders, request.driveRows) {}

  void begin(const std::vector<std::string>& columns) override {
    columns_ = columns;
    layer_ = GDALDatasetCreateLayer(dataset_, std::string(description_.name).c_str(), srs_,
                                    description_.geometry, nullptr);
    if (layer_ == nullptr) fail();
    for (const std::string& column : columns_) {
      const auto type = types_.find(column);
      OGRFieldDefnH field =
          OGR_Fld_Create(column.c_str(), type == types_.end() ? OFTString : type->second);
      const OGRErr error = OGR_L_CreateField(layer_, field, TRUE);
      OGR_Fld_Destroy(field);
      if (error != OGRERR_NONE) fail();
      if (column == description_.lat) lat_ = static_cast<int>(&column - columns_.data());
      if (column == description_.lon) lon_ = static_cast<int>(&column - columns_.data());
      if (column == "EndLat") endLat_ = static_cast<int>(&column - columns_.data());
      if (column == "EndLon") endLon_ = static_cast<int>(&column - columns_.data());
      if (column == "GPS-File") gpsFile_ = static_cast<int>(&column - columns_.data());
      if (column == "GPS-str") first_ = static_cast<int>(&column - columns_.data());
      if (column == "GPS-end") last_ = static_cast<int>(&column - columns_.data());
      if (column == "StartDate") startDate_ = static_cast<int>(&column - columns_.data());
    }
    // A GeoPackage writes a layer in one transaction; FlatGeobuf has none
    // and writes its file at the close.
    transaction_ = GDALDatasetStartTransaction(dataset_, FALSE) == OGRERR_NONE;
  }

  void row(const RowView& row) override {
    if (request_.stopRequested && request_.stopRequested()) throw Error("Stopped");
    Feature feature(OGR_F_Create(OGR_L_GetLayerDefn(layer_)));
    for (int i = 0; i < row.size(); ++i) {
      switch (row.kind(i)) {
        case CellKind::Null:
          OGR_F_SetFieldNull(feature.get(), i);
          break;
        case CellKind::Integer:
          OGR_F_SetFieldInteger64(feature.get(), i, row.integer(i));
          break;
        case CellKind::Real:
          OGR_F_SetFieldDouble(feature.get(), i, row.real(i));
          break;
        case CellKind::Text:
          OGR_F_SetFieldString(feature.get(), i, std::string(row.text(i)).c_str());
          break;
      }
    }
    if (description_.kind == LayerKind::Drives) {
      pending_.push_back(driveOf(std::move(feature), row));
      if (pending_.size() >= kDrivesPerBatch) writeDrives();
      return;
    }
    const std::optional<double> lat = row.number(lat_);
    const std::optional<double> lon = row.number(lon_);
    if (lat && lon) {
      OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint);
      OGR_G_SetPoint_2D(point, 0, *lon, *lat);
      OGR_F_SetGeometryDirectly(feature.get(), point);
    }
    create(feature.get());
  }

  void end() override {
    if (description_.kind == LayerKind::Drives) writeDrives();
    if (transaction_ && GDALDatasetCommitTransaction(dataset_) != OGRERR_NONE) fail();
  }

  std::int64_t features() const { return features_; }
  std::int64_t drawnFromEnds() const { return drawnFromEnds_; }

 private:
  static constexpr std::size_t kDrivesPerBatch = 4096;

  struct PendingDrive {
    Feature feature;
    DriveSource source;
    std::optional<double> startLat, startLon, endLat, endLon;
  };

  PendingDrive driveOf(Feature feature, const RowView& row) const {
    PendingDrive drive{std::move(feature), {}, {}, {}, {}, {}};
    const auto text = [&](int column) {
      return column >= 0 && row.kind(column) == CellKind::Text ? std::string(row.text(column))
                                                               : std::string();
    };
    const auto integer = [&](int column) -> std::int64_t {
      const std::optional<double> value = row.number(column);
      return value ? static_cast<std::int64_t>(*value) : 0;
    };
    drive.source = {text(gpsFile_), text(startDate_), {integer(first_), integer(last_)}};
    drive.startLat = row.number(lat_);
    drive.startLon = row.number(lon_);
    drive.endLat = row.number(endLat_);
    drive.endLon = row.number(endLon_);
    return drive;
  }

  // The lines of the pending drives; a drive whose GPS file is not found is
  // drawn from its start to its end.
  void writeDrives() {
    std::vector<DriveSource> sources;
    sources.reserve(pending_.size());
    for (const PendingDrive& drive : pending_) sources.push_back(drive.source);
    std::vector<std::vector<RoutePoint>> lines = lineReader_.read(sources);
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      const PendingDrive& drive = pending_[i];
      std::vector<RoutePoint>& points = lines[i];
      if (points.empty()) {
        ++drawnFromEnds_;
        if (!drive.startLat || !drive.startLon || !drive.endLat || !drive.endLon) {
          create(drive.feature.get());
          continue;
        }
        points.push_back({*drive.startLat, *drive.startLon, {}, {}});
        points.push_back({*drive.endLat, *drive.endLon, {}, {}});
      } else if (request_.simplify > 0) {
        points = simplifyTrack(points, request_.simplify);
      }
      OGRGeometryH line = OGR_G_CreateGeometry(wkbLineString);
      for (const RoutePoint& point : points) {
        OGR_G_AddPoint_2D(line, point.longitude, point.latitude);
      }
      OGR_F_SetGeometryDirectly(drive.feature.get(), line);
      create(drive.feature.get());
      if (request_.stopRequested && request_.stopRequested()) throw Error("Stopped");
    }
    pending_.clear();
  }

  void create(OGRFeatureH feature) {
    if (OGR_L_CreateFeature(layer_, feature) != OGRERR_NONE) fail();
    ++features_;
  }

  [[noreturn]] void fail() const {
    throw Error("Cannot write \"" + path_ + "\": " + gdalMessage());
  }

  GDALDatasetH dataset_;
  OGRSpatialReferenceH srs_;
  const LayerDescription& description_;
  std::map<std::string, OGRFieldType> types_;
  const GisRequest& request_;
  std::string path_;
  DriveLineReader lineReader_;
  OGRLayerH layer_ = nullptr;
  std::vector<std::string> columns_;
  int lat_ = -1, lon_ = -1, endLat_ = -1, endLon_ = -1;
  int gpsFile_ = -1, first_ = -1, last_ = -1, startDate_ = -1;
  bool transaction_ = false;
  std::int64_t features_ = 0;
  std::int64_t drawnFromEnds_ = 0;
  std::vector<PendingDrive> pending_;
};

// GDAL's messages go to the caller through gdalMessage, not to stderr.
class QuietGdal {
 public:
  QuietGdal() {
    GDALAllRegister();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
  }
  ~QuietGdal() { CPLPopErrorHandler(); }
  QuietGdal(const QuietGdal&) = delete;
  QuietGdal& operator=(const QuietGdal&) = delete;
};

// The file GDAL writes: a temporary name beside the target that keeps the
// target's extension (FlatGeobuf makes a folder of a name without .fgb),
// removed unless renamed over the target.
class GisTemporary {
 public:
  GisTemporary(const std::string& target, std::string_view extension) : target_(target) {
    for (int n = 0;; ++n) {
      path_ = temporaryPathOf(target, static_cast<long>(::getpid()), n) + std::string(extension);
      struct stat info;
      if (::lstat(path_.c_str(), &info) != 0) break;
    }
  }
  ~GisTemporary() {
    if (renamed_) return;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
      std::remove((path_ + suffix).c_str());
    }
  }
  GisTemporary(const GisTemporary&) = delete;
  GisTemporary& operator=(const GisTemporary&) = delete;

  const std::string& path() const { return path_; }

  // Renames the file over the target, keeping the permissions of the file
  // it replaces.
  void moveIntoPlace() {
    struct stat info;
    if (::stat(target_.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      ::chmod(path_.c_str(), info.st_mode & 07777);
    }
    if (std::rename(path_.c_str(), target_.c_str()) != 0) {
      throw Error("Cannot create file \"" + target_ + "\". " + std::strerror(errno));
    }
    renamed_ = true;
  }

 private:
  std::string target_;
  std::string path_;
  bool renamed_ = false;
};

struct DatasetCloser {
  void operator()(GDALDatasetH dataset) const {
    if (dataset != nullptr) GDALClose(dataset);
  }
};

}  // namespace

std::optional<GisFormat> gisFormatOfName(std::string_view path) {
  const std::string_view extension = extensionOf(path);
  if (equalsIgnoringCase(extension, ".gpkg")) return GisFormat::GeoPackage;
  if (equalsIgnoringCase(extension, ".fgb")) return GisFormat::FlatGeobuf;
  return std::nullopt;
}

std::vector<std::string> gisLayerNames() {
  std::vector<std::string> names;
  for (const LayerDescription& layer : kLayers) names.emplace_back(layer.name);
  return names;
}

GisOutcome exportGis(Connection& connection, const GisRequest& request) {
  std::vector<const LayerDescription*> layers;
  if (!request.layer.empty()) {
    layers.push_back(&layerNamed(request.layer));
  } else if (request.format == GisFormat::FlatGeobuf) {
    throw Error("A FlatGeobuf file holds one layer: add --layer days|drives|charges|stops|places");
  } else {
    for (const LayerDescription& layer : kLayers) layers.push_back(&layer);
  }
  connection.connect();
  sqlite3* db = connection.handle();
  GisOutcome outcome;
  std::vector<const LayerDescription*> present;
  for (const LayerDescription* layer : layers) {
    if (tableExists(db, layer->table)) {
      present.push_back(layer);
    } else if (!request.layer.empty()) {
      throw Error("No table for layer '" + request.layer + "' in \"" + connection.database() +
                  "\"");
    } else {
      outcome.notes.push_back("Layer " + std::string(layer->name) + " left out: no table " +
                              std::string(layer->table) + " in \"" + connection.database() + "\"");
    }
  }

  const QuietGdal quiet;
  const bool geoPackage = request.format == GisFormat::GeoPackage;
  GDALDriverH driver = GDALGetDriverByName(geoPackage ? "GPKG" : "FlatGeobuf");
  if (driver == nullptr) {
    throw Error("Cannot write \"" + request.output + "\": GDAL has no " +
                (geoPackage ? "GeoPackage" : "FlatGeobuf") + " driver");
  }
  GisTemporary temporary(request.output, geoPackage ? ".gpkg" : ".fgb");
  std::unique_ptr<std::remove_pointer_t<GDALDatasetH>, DatasetCloser> dataset(
      GDALCreate(driver, temporary.path().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!dataset) throw Error("Cannot write \"" + request.output + "\": " + gdalMessage());
  std::unique_ptr<std::remove_pointer_t<OGRSpatialReferenceH>, void (*)(OGRSpatialReferenceH)> srs(
      OSRNewSpatialReference(nullptr), OSRRelease);
  if (OSRImportFromEPSG(srs.get(), 4326) != OGRERR_NONE) {
    throw Error("Cannot write \"" + request.output + "\": " + gdalMessage("no EPSG:4326"));
  }
  OSRSetAxisMappingStrategy(srs.get(), OAMS_TRADITIONAL_GIS_ORDER);

  for (const LayerDescription* layer : present) {
    LayerWriter writer(dataset.get(), srs.get(), *layer, declaredTypes(db, layer->table), request,
                       request.output, db);
    const DaySort sort;
    switch (layer->kind) {
      case LayerKind::Days:
        readDays(connection, request.filter, sort, writer);
        break;
      case LayerKind::Drives:
      case LayerKind::Points: {
        // Places are the fleet's, of no one car, region or month.
        DayFilter filter = layer->events == &kPlacesTable ? DayFilter{} : request.filter;
        filter.charging = 0;
        if (layer->events == &kPlacesTable && filters(request.filter)) {
          outcome.notes.push_back(
              "Layer places holds every place of the fleet: the filters "
              "choose days, drives, charges and stops");
        }
        readEvents(connection, *layer->events, filter, sort, writer);
        break;
      }
    }
    outcome.layers.push_back({std::string(layer->name), writer.features()});
    if (writer.drawnFromEnds() > 0) {
      outcome.notes.push_back(std::to_string(writer.drawnFromEnds()) +
                              " drives drawn from their start to their end: GPS file not found");
    }
  }
  CPLErrorReset();
  GDALClose(dataset.release());
  if (CPLGetLastErrorType() == CE_Failure) {
    throw Error("Cannot write \"" + request.output + "\": " + gdalMessage());
  }
  temporary.moveIntoPlace();
  return outcome;
}

}  // namespace core
