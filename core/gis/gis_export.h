#ifndef VOLTARYN_CORE_GIS_GIS_EXPORT_H_
#define VOLTARYN_CORE_GIS_GIS_EXPORT_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/export/route_export.h"
#include "core/store/day_query.h"

namespace core {

class Connection;

// The GIS files the study is exported to: a GeoPackage holds every layer, a
// FlatGeobuf file one.
enum class GisFormat { GeoPackage, FlatGeobuf };

// The format a file name's extension names (.gpkg, .fgb, any case).
std::optional<GisFormat> gisFormatOfName(std::string_view path);

// The layers, in the order they are written: "days" (a Point at each day
// record's GPS-Lat/GPS-Lon), "drives" (the LineString of each drive's
// driving rows), "charges" (a Point at each session's Lat/Lon). Each carries every
// column of its table as a field.
std::vector<std::string> gisLayerNames();

struct GisRequest {
  std::string output;
  GisFormat format = GisFormat::GeoPackage;
  std::string layer;    // only this layer; empty: every layer (GeoPackage only)
  DayFilter filter;     // as query's; charging applies to the day records only
  double simplify = 0;  // Douglas-Peucker tolerance of drive lines in metres; 0: every row
  // The drives' rows: those faster than the analysis's MinSpeed, so that a
  // drive's line has its Rows points.
  RouteRows driveRows;
  // Where GPS files are looked for after the folders the database records
  // (table Sources), in order.
  std::vector<std::string> gpsFolders;
  // Asked between features: true stops the export, which then writes
  // nothing and throws Error "Stopped".
  std::function<bool()> stopRequested;
};

struct GisLayerCount {
  std::string layer;
  std::int64_t features = 0;
};

struct GisOutcome {
  std::vector<GisLayerCount> layers;
  // What the reader should know: a layer left out because its table is
  // missing, drives drawn from start to end because their GPS file was not
  // found.
  std::vector<std::string> notes;
};

// Writes the filtered rows of `connection`'s tables as GIS layers in WGS 84
// (EPSG:4326, longitude then latitude) to request.output, with GDAL. The
// file is written under a temporary name beside the target, one
// transaction per layer, and renamed over the target when every layer is
// written: a failure or a stop leaves an earlier file of that name as it
// was. A layer whose table the database lacks is left out with a note.
// Throws Error: "Unknown layer '<name>' (days, drives, charges, stops,
// places)", "A FlatGeobuf file holds one layer: add --layer
// days|drives|charges|stops|places", "No
// table for layer '<name>' in \"<db>\"", "Cannot write \"<path>\": <GDAL's
// message>", a GPS file's read errors, or the store's.
GisOutcome exportGis(Connection& connection, const GisRequest& request);

}  // namespace core

#endif  // VOLTARYN_CORE_GIS_GIS_EXPORT_H_
