#include "core/collection/steps.h"

#include <bit>
#include <iterator>

#include "core/collection/stamp_parts.h"
#include "core/gps/extract_gps.h"
#include "core/maps/make_maps.h"
#include "core/places/stops.h"
#include "core/places/write_drives.h"
#include "core/records/event_tables.h"
#include "core/records/file_names.h"
#include "core/summary/collect_day.h"

namespace core {
namespace {

std::vector<std::string> gpsFileOutputs(const std::string& fn) { return {gpsFileOfLog(fn)}; }

std::vector<std::string> daySummaryOutputs(const std::string& fn) {
  return {daySummaryFileOfLog(fn)};
}

// The GPS file depends on the log alone.
void noStampLines(const StampInputs&, const AnalysisSettings&, std::string&) {}

// OutHeader is the file's first line; the samples choose and weigh the rows.
void daySummaryStampLines(const StampInputs& in, const AnalysisSettings& settings,
                          std::string& text) {
  const DaySummaryOptions& summary = settings.summary;
  text += "header " + stampFingerprint(summary.header) + "\n";
  text += "samples " + stampSamples(summary.sampleSeconds, summary.sampleInterval) + "\n";
  text += "minspeed " + stampReal(settings.MinSpeed) + "\n";
  text += "item " + in.itemText + "\n";
}

// Of the settings the pages take only the library's host and key, kept as
// a fingerprint so that the stamp does not hold the key: an edit of another
// part of the settings file leaves the pages current.
void mapPagesStampLines(const StampInputs&, const AnalysisSettings& settings, std::string& text) {
  text += "mapspeed " + stampReal(settings.MinSpeed) + "\n";
  text += "library " + stampFingerprint(settings.map.sdkHost + "\n" + settings.map.appKey) + "\n";
}

std::vector<std::string> drivesOutputs(const std::string& fn) {
  std::vector<std::string> outputs;
  const std::string base = withoutLastFourCharacters(fn);
  for (const EventTable& table : kEventTables) outputs.push_back(eventFileName(base, table));
  outputs.push_back(eventFileName(base, kStopsTable));
  return outputs;
}

// The drives split at the same gap whatever the run; the speed, the rows
// processed, the files' columns and the GPS-File column shape them.
void drivesStampLines(const StampInputs& in, const AnalysisSettings& settings, std::string& text) {
  const bool summary = settings.steps.has(daySummaryStep());
  const DaySummaryOptions& rows = settings.summary;
  if (!summary) text += "samples " + stampSamples(rows.sampleSeconds, rows.sampleInterval) + "\n";
  text += "drivespeed " + stampReal(settings.drivesMinSpeed) + "\n";
  text += "sessiongap " + std::to_string(EventOptions{}.sessionGap) + "\n";
  std::string headers;
  for (const EventTable& table : kEventTables) headers += headerOf(table) + "\n";
  headers += headerOf(kStopsTable) + "\n";
  text += "columns " + stampFingerprint(headers) + "\n";
  if (!summary) text += "item " + in.itemText + "\n";
}

void runGpsExtraction(const LogJob& job) { ExtractGPS(job.fn, job.sink); }

void runDaySummary(const LogJob& job) {
  DaySummaryOptions options = job.settings.summary;
  options.minSpeed = job.settings.MinSpeed;
  options.gpsFileText = job.itemText;
  job.progress.dayRecords = CollectDay(job.fn, options, job.index, job.sink);
}

void runDrives(const LogJob& job) {
  EventOptions options;
  options.minSpeed = job.settings.drivesMinSpeed;
  options.sampleInterval = job.settings.summary.sampleInterval;
  options.sampleSeconds = job.settings.summary.sampleSeconds;
  WriteDrives(job.fn, options, job.itemText, job.index, job.sink);
}

void runMapPages(const LogJob& job) {
  if (job.beforeMaps) job.beforeMaps();
  MakeMaps(job.fn, job.settings.MinSpeed, job.settings.map, job.sink);
}

const LogStep kSteps[] = {
    {"GPS file", "gps", "run", "GPS extraction", false, gpsFileOutputs, noStampLines,
     runGpsExtraction},
    {"Out File", "out", "run", "the daily summary", true, daySummaryOutputs, daySummaryStampLines,
     runDaySummary},
    {"Map file", "map", "write", "the route map pages", false, mapPagesOf, mapPagesStampLines,
     runMapPages},
    {"Drives file", "drives", "write", "the drives, charging sessions and day quality files", false,
     drivesOutputs, drivesStampLines, runDrives},
};

static_assert(std::size(kSteps) <= sizeof(unsigned) * 8, "a StepSet holds one bit per step");

}  // namespace

std::span<const LogStep> logSteps() { return kSteps; }

const LogStep* findLogStep(std::string_view name) {
  for (const LogStep& step : kSteps) {
    if (name == step.name) return &step;
  }
  return nullptr;
}

const LogStep& daySummaryStep() { return kSteps[1]; }

const LogStep& mapPagesStep() { return kSteps[2]; }

const LogStep& drivesStep() { return kSteps[3]; }

const char* stepCaption(const LogStep* step) { return step != nullptr ? step->caption : ""; }

StepSet StepSet::defaults() {
  StepSet steps;
  for (const LogStep& step : kSteps) steps.set(step, step.onByDefault);
  return steps;
}

StepSet StepSet::all() {
  StepSet steps;
  for (const LogStep& step : kSteps) steps.set(step, true);
  return steps;
}

void StepSet::set(const LogStep& step, bool ticked) {
  if (ticked) {
    bits_ |= bitOf(step);
  } else {
    bits_ &= ~bitOf(step);
  }
}

int StepSet::count() const { return std::popcount(bits_); }

int StepSet::countBefore(const LogStep& step) const {
  return std::popcount(bits_ & (bitOf(step) - 1));
}

unsigned StepSet::bitOf(const LogStep& step) { return 1u << static_cast<unsigned>(&step - kSteps); }

}  // namespace core
