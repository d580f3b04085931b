#ifndef VOLTARYN_CORE_COLLECTION_LOG_ANALYSIS_H_
#define VOLTARYN_CORE_COLLECTION_LOG_ANALYSIS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/collection/steps.h"
#include "core/maps/map_settings.h"
#include "core/summary/collect_day.h"

namespace core {

class ProgressSink;
class VehicleIndex;

// How the vehicle logs of a run are analysed, fixed when the run is queued:
// nothing here changes while the work goes on.
struct AnalysisSettings {
  StepSet steps = StepSet::defaults();  // the ticked steps
  // The speed threshold of the daily summary and of the map pages, m/s: the
  // run's speed when the daily summary runs, else the last summary's.
  double MinSpeed = 0;
  // minSpeed and gpsFileText are replaced by MinSpeed and each log's item.
  DaySummaryOptions summary;
  MapSettings map;
};

// MinSpeed (m/s) of a speed typed in km/h. Throws Error
// "km/h 이상: '<text>' is not a valid floating point value" for a text that
// is no finite number.
double minSpeedOfKmh(std::string_view kmh);

// How far the analysis of one log has come; after a throw, where it ended.
struct AnalysisProgress {
  const LogStep* step = nullptr;  // the step that runs (after a throw: the one abandoned)
  std::int64_t dayRecords = 0;    // day records written, once the daily summary has ended
};

// One vehicle log as a step sees it; every member outlives the step.
struct LogJob {
  const std::string& fn;  // the vehicle log, which exists
  const std::string& itemText;
  const AnalysisSettings& settings;
  const VehicleIndex& index;
  ProgressSink& sink;
  AnalysisProgress& progress;
  const std::function<void()>& beforeMaps;  // runs just before the map step
};

// Analyse: runs the ticked steps over the vehicle log `fn`, which exists;
// `itemText` is the GPS-File column. `progress` follows the steps, so that
// after a throw it tells which step was abandoned and what the steps before
// it wrote. `beforeMaps` runs just before the map step. Throws RunStopped and
// Error as the steps do; a step that throws leaves its earlier output.
void analyzeLog(const std::string& fn, const std::string& itemText,
                const AnalysisSettings& settings, const VehicleIndex& index, ProgressSink& sink,
                AnalysisProgress& progress, const std::function<void()>& beforeMaps = {});

}  // namespace core

#endif  // VOLTARYN_CORE_COLLECTION_LOG_ANALYSIS_H_
