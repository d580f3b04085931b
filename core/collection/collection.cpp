/*
 * Implements the collection's commands. Helpers read list files, and list file names decide which
 * kinds they are opened as. beginOpen loads the vehicle index into the shared ProgramState, and
 * settingsFor reads its header and sample settings from there when run and analyze build their
 * AnalysisSettings. run drives a CollectionRun and turns its per-log callbacks into RunEvents. The
 * run is published in run_ under runMutex_, so requestStop can reach it from another thread.
 */
#include "core/collection/collection.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>

#include "core/collection/log_analysis.h"
#include "core/collection/log_failure.h"
#include "core/collection/month_list.h"
#include "core/collection/program_state.h"
#include "core/collection/up_to_date.h"
#include "core/text/line_list.h"
#include "core/text/paths.h"
#include "core/text/strings.h"
#include "core/vehicles/vehicle_index.h"

namespace core {
namespace {

constexpr const char* kIndexFileName = "Index_ID_Num_ANSI.txt";

// A path that cannot be stat'ed counts as no folder, so a missing file is not refused here.
bool isFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string openErrorText(const std::string& path, int error) {
  return "Cannot open file \"" + path + "\". " + std::generic_category().message(error);
}

std::string folderWithSeparator(std::string folder) {
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

// The lines of a list file; throws the open error naming it (a folder too).
std::vector<std::string> loadList(const std::string& fn) {
  // A folder is refused up front with the EISDIR text, naming the path.
  if (isFolder(fn)) throw ListUnreadable(openErrorText(fn, EISDIR), fn);
  LineList list;
  try {
    list.loadFromFile(fn);
  } catch (const Error& e) {
    // Only Error is rewrapped; it gets the list's path so the caller knows which file failed.
    throw ListUnreadable(e.what(), fn);
  }
  std::vector<std::string> lines;
  lines.reserve(list.count());
  for (std::size_t i = 0; i < list.count(); ++i) lines.emplace_back(list[i]);
  return lines;
}

std::vector<std::string> loadMonthListOrRefuse(const std::string& fn) {
  try {
    return loadMonthList(fn);
  } catch (const Error& e) {
    throw ListUnreadable(e.what(), fn);
  }
}

}  // namespace

// The tests match anywhere in the path, folders included. For example,
// ".../Jan_List/Auto_Collect.txt" yields Collection, then Month.
std::vector<ListKind> listKindsOf(const std::string& path) {
  std::vector<ListKind> kinds;
  if (contains(path, "Auto_Collect.txt")) kinds.push_back(ListKind::Collection);
  if (contains(path, "_List")) kinds.push_back(ListKind::Month);
  if (contains(path, "Result_Merge.txt")) kinds.push_back(ListKind::Merge);
  return kinds;
}

OpenedList openList(ListKind kind, const std::string& path) {
  OpenedList list;
  list.kind = kind;
  list.path = path;
  // Only month lists go through loadMonthList and its item checks; the other kinds keep their raw
  // lines.
  list.items = kind == ListKind::Month ? loadMonthListOrRefuse(path) : loadList(path);
  return list;
}

// Every month list is read before any is returned, so the first unreadable one throws and no job
// is handed out.
std::vector<MonthListJob> monthListsOf(const OpenedList& collectionList) {
  const std::string folder = folderOf(collectionList.path);
  std::vector<MonthListJob> lists;
  lists.reserve(collectionList.items.size());
  for (const std::string& line : collectionList.items) {
    MonthListJob list;
    list.path = folder + listNameToPath(line);
    list.announce = true;
    list.items = loadMonthListOrRefuse(list.path);
    lists.push_back(std::move(list));
  }
  return lists;
}

// This matches the file name queueSlots builds for each slot: the list's folder, plus
// listNameToPath(item), plus ".csv".
std::string logOf(const std::string& listFile, const std::string& item) {
  return folderOf(listFile) + listNameToPath(item) + ".csv";
}

// For example, "/opt/v" becomes "/opt/v/", so kIndexFileName can be appended directly.
Collection::Collection(ProgramState& state, const std::string& programFolder)
    : state_(state), programFolder_(folderWithSeparator(programFolder)) {}

std::vector<ListKind> Collection::beginOpen(const std::string& path, ProgressSink& sink) {
  const std::string& folder = programFolder_;
  if (!isFolder(folder)) throw Error("Program folder not found: " + folder);
  if (isFolder(path)) throw ListUnreadable(openErrorText(path, EISDIR), path);
  const std::string indexFile = folder + kIndexFileName;
  if (!fileExists(indexFile)) {
    // The message line is logged before the throw, so it still shows when the caller handles the
    // exception.
    sink.line(std::string("--- File not found : ") + kIndexFileName);
    throw IndexNotFound(openErrorText(indexFile, ENOENT), indexFile);
  }
  // InitCarNo fills state_.index. The returned settings are copied into the state for later runs
  // and analyses.
  const IndexSettings settings = InitCarNo(indexFile, state_.index, sink);
  state_.OutHeader = settings.OutHeader;
  state_.SampleSeconds = settings.SampleSeconds;
  state_.SampleInterval = settings.SampleInterval;
  return listKindsOf(path);
}

// The speed is read here, once per run. Only the daily summary sets
// MinSpeed: the map pages show day records, so a run without the summary
// draws them with the speed they were counted with, the last summary's.
// The drives step takes the run's speed, with or without the daily summary.
AnalysisSettings Collection::settingsFor(const StepSet& steps, const std::string& speed) {
  AnalysisSettings settings;
  settings.steps = steps;
  settings.summary.header = state_.OutHeader;
  settings.summary.sampleSeconds = state_.SampleSeconds;
  settings.summary.sampleInterval = state_.SampleInterval;
  const bool summary = steps.has(daySummaryStep());
  if (summary || steps.has(drivesStep())) {
    // The speed text is parsed only here. With neither step ticked, a non-number speed throws
    // nothing. For example, with drives only and "7", drivesMinSpeed is 7 while MinSpeed keeps the
    // last summary's value.
    const double runSpeed = minSpeedOfKmh(speed);
    if (summary) state_.MinSpeed = runSpeed;
    settings.drivesMinSpeed = runSpeed;
  }
  settings.MinSpeed = state_.MinSpeed;
  settings.map = state_.map;
  return settings;
}

RunSummary Collection::run(const CollectionRequest& request, RunEvents& events) {
  RunRequest engine;
  engine.lists = request.lists;
  engine.settings = settingsFor(request.steps, request.speed);
  engine.jobs = request.jobs;
  engine.skipUpToDate = request.skipUpToDate;
  engine.keepGoing = request.keepGoing;
  // The run lives on this stack frame. run_ is set only for as long as it exists.
  CollectionRun run(std::move(engine), state_.index);
  {
    std::lock_guard<std::mutex> lock(runMutex_);
    run_ = &run;
  }
  // The destructor clears run_ on every exit, a throw included, so requestStop never reaches a
  // destroyed run.
  struct Forget {
    Collection& self;
    ~Forget() {
      std::lock_guard<std::mutex> lock(self.runMutex_);
      self.run_ = nullptr;
    }
  } forget{*this};

  const std::vector<MonthListJob>& lists = request.lists;
  auto opened = [&](int list) {
    const MonthListJob& job = lists[static_cast<std::size_t>(list)];
    return OpenedList{ListKind::Month, job.path, job.items};
  };
  // A single list is the one shown already.
  int shownList = lists.size() == 1 ? 0 : -1;
  const RunSummary summary = run.run(
      events,
      [&](int list, int item) {
        // For example, with three lists, shownList starts at -1. The first log of list 0 reports
        // listOpened(0), its later logs report nothing, and the first log of list 1 reports
        // listOpened(1).
        if (list != shownList) {
          events.listOpened(opened(list));
          shownList = list;
        }
        events.logStarted(item);
      },
      [&](int, int item, LogOutcome outcome) { events.logEnded(item, outcome); });
  // The run has ended at its failure; so does the command.
  if (!request.keepGoing && !summary.failures.empty()) throw LogFailed(summary.failures.front());
  // A collection run that ends in empty month lists shows the last of them.
  const int last = static_cast<int>(lists.size()) - 1;
  // Empty month lists get no slots, so summary.lastList stops before them. For example, with three
  // lists and the third empty, lastList is 1 and list 2 is shown here. A stopped run keeps what it
  // showed.
  if (request.fromCollectionList && !summary.stopped && last >= 0 && summary.lastList != last) {
    events.listOpened(opened(last));
  }
  return summary;
}

std::string Collection::analyze(const std::string& fn, const std::string& item,
                                const StepSet& steps, const std::string& speed,
                                ProgressSink& sink) {
  // A missing log returns before settingsFor, so the speed is not parsed and MinSpeed is left
  // unchanged.
  if (!fileExists(fn)) {
    sink.line("File Not Found : " + fn);
    return std::string();
  }
  const AnalysisSettings settings = settingsFor(steps, speed);
  AnalysisProgress progress;
  // Outputs made now with other settings must not pass for those that a
  // run's stamp names.
  removeStamp(fn);
  try {
    analyzeLog(fn, item, settings, state_.index, sink, progress);
  } catch (const RunStopped&) {
    const std::string place = fn + " (" + stepCaption(progress.step) + ")";
    sink.line("--- Stopped : " + place);
    return place;
  } catch (const std::exception& e) {
    // Any other exception is a step failure; it is thrown with the caption of the step it came
    // from.
    throw LogFailed(logFailureOf(fn, stepCaption(progress.step), e));
  }
  return std::string();
}

MergeSummary Collection::merge(const std::string& listFile, const std::vector<std::string>& items,
                               ProgressSink& sink, double placeRadius) {
  // Uses the output header stored by beginOpen.
  return MergeStatic(listFile, items, state_.OutHeader, sink, placeRadius);
}

void Collection::requestStop() {
  std::lock_guard<std::mutex> lock(runMutex_);
  // The lock keeps Forget from clearing run_ during the call; with no run in progress, nothing
  // happens.
  if (run_ != nullptr) run_->requestStop();
}

}  // namespace core
