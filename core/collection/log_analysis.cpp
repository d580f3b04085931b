#include "core/collection/log_analysis.h"

#include <cmath>

#include "core/error.h"

namespace core {

double minSpeedOfKmh(std::string_view kmh) {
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
  const LogJob job{fn, itemText, settings, index, sink, progress, beforeMaps};
  for (const LogStep& step : logSteps()) {
    if (!settings.steps.has(step)) continue;
    progress.step = &step;
    step.run(job);
  }
}

}  // namespace core
