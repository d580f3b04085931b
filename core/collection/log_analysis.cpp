#include "core/collection/log_analysis.h"

#include <cmath>

#include "core/error.h"
#include "core/gps/extract_gps.h"
#include "core/maps/make_maps.h"
#include "core/progress.h"

namespace core {

const char* stepCaption(Step step) {
  switch (step) {
    case Step::GpsFile:
      return "GPS file";
    case Step::OutFile:
      return "Out File";
    case Step::MapFile:
      return "Map file";
    case Step::None:
      break;
  }
  return "";
}

double speedBoxMinSpeed(std::string_view kmh) {
  try {
    const double minSpeed = minSpeedOf(kmh);
    if (std::isfinite(minSpeed)) return minSpeed;
  } catch (const Error& e) {
    throw Error(std::string("km/h 이상: ") + e.what());
  }
  throw Error("km/h 이상: '" + std::string(kmh) + "' is not a valid floating point value");
}

void analyzeLog(const std::string& fn, const std::string& itemText,
                const AnalysisSettings& settings, const VehicleIndex& index, ProgressSink& sink,
                AnalysisProgress& progress, const std::function<void()>& beforeMaps) {
  if (settings.gpsFile) {
    progress.step = Step::GpsFile;
    ExtractGPS(fn, sink);
  }
  if (settings.outFile) {
    progress.step = Step::OutFile;
    DaySummaryOptions options = settings.summary;
    options.gpsFileText = itemText;
    progress.dayRecords = CollectDay(fn, options, index, sink);
  }
  if (settings.mapFile) {
    progress.step = Step::MapFile;
    if (beforeMaps) beforeMaps();
    MakeMaps(fn, settings.mapMinSpeed, settings.map, sink);
  }
}

}  // namespace core
