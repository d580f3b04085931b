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

std::int64_t analyzeLog(const std::string& fn, const std::string& itemText,
                        const AnalysisSettings& settings, const VehicleIndex& index,
                        ProgressSink& sink, Step& step, const std::function<void()>& beforeMaps) {
  std::int64_t dayRecords = 0;
  if (settings.gpsFile) {
    step = Step::GpsFile;
    ExtractGPS(fn, sink);
  }
  if (settings.outFile) {
    step = Step::OutFile;
    DaySummaryOptions options = settings.summary;
    options.gpsFileText = itemText;
    dayRecords = CollectDay(fn, options, index, sink);
  }
  if (settings.mapFile) {
    step = Step::MapFile;
    if (beforeMaps) beforeMaps();
    MakeMaps(fn, settings.mapMinSpeed, settings.map, sink);
  }
  return dayRecords;
}

}  // namespace core
