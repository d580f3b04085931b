#ifndef VOLTARYN_CORE_COLLECTION_LOG_ANALYSIS_H_
#define VOLTARYN_CORE_COLLECTION_LOG_ANALYSIS_H_

#include <functional>
#include <string>
#include <string_view>

#include "core/collection/steps.h"

namespace core {

class ProgressSink;
class VehicleIndex;

// MinSpeed (m/s) of a speed typed in km/h. Throws Error
// "km/h 이상: '<text>' is not a valid floating point value" for a text that
// is no finite number.
double minSpeedOfKmh(std::string_view kmh);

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
