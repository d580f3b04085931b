#ifndef VOLTARYN_CORE_COLLECTION_STEPS_H_
#define VOLTARYN_CORE_COLLECTION_STEPS_H_

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/maps/map_settings.h"
#include "core/summary/collect_day.h"

namespace core {

class ProgressSink;
class VehicleIndex;
struct AnalysisSettings;
struct LogJob;
struct StampInputs;

// One step of the analysis of a vehicle log. The table of steps is the one
// place that knows them: the window's check boxes, the command line's step
// options, the run stamp, the plan tasks and the Slurm script all read it,
// so a new step is one entry here plus the module that does its work.
struct LogStep {
  // The check box's caption, also where a stop or a failure is logged:
  // "GPS file".
  const char* caption;
  // The command line's option without its dashes ("gps" for --gps), the
  // step's word on the run stamp's "steps" line, and its name in
  // scripts/slurm/submit --steps.
  const char* name;
  // The option's help, "<verb> <work>": "run GPS extraction".
  const char* verb;
  const char* work;
  // Whether the step is ticked when no step is chosen (the window's start,
  // the command line without a step option).
  bool onByDefault;
  // The full paths of the files the step writes for the vehicle log `fn`,
  // as far as they can be known now.
  std::vector<std::string> (*outputs)(const std::string& fn);
  // Appends the run stamp's lines of what the step's outputs depend on
  // beyond the log and the index lines of its vehicles (doc/run_stamp.md).
  void (*stampLines)(const StampInputs& in, const AnalysisSettings& settings, std::string& text);
  // Runs the step over one vehicle log. Throws RunStopped and Error as the
  // step's module does.
  void (*run)(const LogJob& job);
};

// Every step, in the order a log runs them.
std::span<const LogStep> logSteps();

// The step named `name` ("gps"), or nullptr.
const LogStep* findLogStep(std::string_view name);

// The steps the rest of the collection treats apart: the daily summary sets
// the speed threshold, the map step writes pages that two logs may share,
// the drives step takes the run's speed whatever runs with it.
const LogStep& daySummaryStep();
const LogStep& mapPagesStep();
const LogStep& drivesStep();

// The caption of `step`, empty for none (a log that stopped before its first
// step).
const char* stepCaption(const LogStep* step);

// Which steps are ticked.
class StepSet {
 public:
  // The steps ticked when none is chosen.
  static StepSet defaults();
  // Every step.
  static StepSet all();

  bool has(const LogStep& step) const { return (bits_ & bitOf(step)) != 0; }
  void set(const LogStep& step, bool ticked);
  bool empty() const { return bits_ == 0; }
  int count() const;
  // How many ticked steps run before `step`.
  int countBefore(const LogStep& step) const;

  bool operator==(const StepSet&) const = default;

 private:
  static unsigned bitOf(const LogStep& step);
  unsigned bits_ = 0;
};

// How the vehicle logs of a run are analysed, fixed when the run is queued:
// nothing here changes while the work goes on.
struct AnalysisSettings {
  StepSet steps = StepSet::defaults();  // the ticked steps
  // The speed threshold of the daily summary and of the map pages, m/s: the
  // run's speed when the daily summary runs, else the last summary's.
  double MinSpeed = 0;
  // The drives step's threshold, m/s: the run's speed whichever steps run,
  // so that the step alone finds the drives a run of every step finds.
  double drivesMinSpeed = 0;
  // minSpeed and gpsFileText are replaced by MinSpeed and each log's item.
  DaySummaryOptions summary;
  MapSettings map;
};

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

}  // namespace core

#endif  // VOLTARYN_CORE_COLLECTION_STEPS_H_
