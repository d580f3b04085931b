#include "core/collection/collection.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>
#include <vector>

#include "core/collection/collection_view.h"
#include "core/collection/log_analysis.h"
#include "core/collection/log_failure.h"
#include "core/collection/month_list.h"
#include "core/collection/program_state.h"
#include "core/error.h"
#include "core/gps/extract_gps.h"
#include "core/maps/make_maps.h"
#include "core/merge/merge.h"
#include "core/progress.h"
#include "core/summary/collect_day.h"
#include "core/text/comma_fields.h"
#include "core/text/line_list.h"
#include "core/text/paths.h"
#include "core/text/strings.h"
#include "core/vehicles/vehicle_index.h"

namespace core {
namespace {

constexpr const char* kIndexFileName = "Index_ID_Num_ANSI.txt";
constexpr const char* kSettingsFileName = "Voltaryn.ini";

std::vector<std::string> linesOf(const LineList& list) {
  std::vector<std::string> lines;
  lines.reserve(list.count());
  for (std::size_t i = 0; i < list.count(); ++i) lines.emplace_back(list[i]);
  return lines;
}

void selectFirst(CollectionControls& view) { view.select(view.itemCount() > 0 ? 0 : -1); }

bool isFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

[[noreturn]] void throwOpenError(const std::string& path, int error) {
  throw Error("Cannot open file \"" + path + "\". " + std::generic_category().message(error));
}

std::string folderWithSeparator(std::string folder) {
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

// The lines of a list file; throws the open error naming it (a folder too).
std::vector<std::string> loadList(const std::string& fn) {
  if (isFolder(fn)) throwOpenError(fn, EISDIR);
  LineList list;
  list.loadFromFile(fn);
  return linesOf(list);
}

}  // namespace

Collection::Collection(ProgramState& state, CollectionControls& view, ProgressSink& sink,
                       const std::string& programFolder)
    : state_(state), view_(view), sink_(sink), programFolder_(folderWithSeparator(programFolder)) {}

void Collection::Open(const std::string& path) {
  view_.clearLog();
  const std::string& folder = programFolder_;
  if (!isFolder(folder)) throw Error("Program folder not found: " + folder);
  if (isFolder(path)) {
    forgetList();
    throwOpenError(path, EISDIR);
  }
  const std::string indexFile = folder + kIndexFileName;
  if (!fileExists(indexFile)) {
    sink_.line(std::string("--- File not found : ") + kIndexFileName);
    throwOpenError(indexFile, ENOENT);
  }
  const IndexSettings settings = InitCarNo(indexFile, state_.index, sink_);
  state_.OutHeader = settings.OutHeader;
  state_.SampleSeconds = settings.SampleSeconds;
  state_.SampleInterval = settings.SampleInterval;

  // Three independent tests: a collection list in a folder whose name holds
  // "_List" is first run and then loaded as a month list.
  if (contains(path, "Auto_Collect.txt")) AutoClassOpen(path);
  if (contains(path, "_List")) MonthlyOpen(path);
  if (contains(path, "Result_Merge.txt")) MergeOpen(path);
}

void Collection::AutoClassOpen(const std::string& fn) {
  view_.setAutoEnabled(false);
  view_.setMergeEnabled(false);

  const std::vector<std::string> monthLists = loadList(fn);
  view_.setItems(monthLists);
  view_.select(-1);
  view_.setListEnabled(false);

  if (!view_.confirmCollectionRun()) {
    view_.showCollectionRunDeclined();
    return;
  }
  // Every month list is read before the first log is analysed, so that a
  // list that cannot be read stops the run before it starts, and no list is
  // ever analysed with the items of another.
  const std::string folder = folderOf(fn);
  std::vector<MonthListJob> lists;
  for (const std::string& line : monthLists) {
    MonthListJob list;
    list.path = folder + listNameToPath(line);
    list.announce = true;
    try {
      list.items = loadMonthList(list.path);
    } catch (const Error&) {
      forgetList();
      throw;
    }
    lists.push_back(std::move(list));
  }
  const RunSummary summary = runLists(lists);
  // The list box has shown each month list as its logs began; a run that
  // ends in empty month lists shows the last of them.
  if (summary.stopped || lists.empty() || summary.lastList == static_cast<int>(lists.size()) - 1) {
    return;
  }
  showList(lists.back().path, lists.back().items);
  view_.setAutoEnabled(true);
  view_.setMergeEnabled(false);
}

void Collection::MonthlyOpen(const std::string& fn) {
  std::vector<std::string> vehicles;
  try {
    vehicles = loadMonthList(fn);
  } catch (const Error&) {
    forgetList();
    throw;
  }
  showList(fn, vehicles);
  view_.setAutoEnabled(true);
  view_.setMergeEnabled(false);
}

void Collection::MonthlyAuto(const std::string& fn) {
  std::vector<MonthListJob> lists(1);
  lists[0].path = fn;
  for (int i = 0; i < view_.itemCount(); ++i) lists[0].items.push_back(view_.item(i));
  runLists(std::move(lists));
}

void Collection::MergeOpen(const std::string& fn) {
  std::vector<std::string> files;
  try {
    files = loadList(fn);
  } catch (const Error&) {
    forgetList();
    throw;
  }
  showList(fn, files);
  view_.setMergeEnabled(true);
  view_.setAutoEnabled(false);
}

void Collection::Analyze(const std::string& fn) {
  if (!fileExists(fn)) {
    sink_.line("File Not Found : " + fn);
    return;
  }
  const AnalysisSettings settings = settingsFromControls();
  if (settings.steps.has(daySummaryStep())) state_.MinSpeed = settings.MinSpeed;
  AnalysisProgress progress;
  try {
    analyzeLog(fn, view_.selectedText(), settings, state_.index, sink_, progress);
  } catch (const RunStopped&) {
    sink_.line("--- Stopped : " + fn + " (" + stepCaption(progress.step) + ")");
  } catch (const std::exception& e) {
    throw LogFailed(logFailureOf(fn, stepCaption(progress.step), e));
  }
}

void Collection::Auto() { MonthlyAuto(view_.listFileText()); }

MergeSummary Collection::MergeStatic() {
  std::vector<std::string> items;
  const int count = view_.itemCount();
  items.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) items.push_back(view_.item(i));
  return core::MergeStatic(view_.listFileText(), items, state_.OutHeader, sink_);
}

void Collection::AnalyzeSelected() {
  if (!view_.listEnabled()) return;
  const int selected = view_.selectedIndex();
  if (selected < 0) throwIndexOutOfBounds(selected);
  Analyze(folderOf(view_.listFileText()) + listNameToPath(view_.item(selected)) + ".csv");
}

void Collection::setRunOptions(int jobs, bool skipUpToDate, bool keepGoing) {
  jobs_ = jobs;
  skipUpToDate_ = skipUpToDate;
  keepGoing_ = keepGoing;
}

AnalysisSettings Collection::settingsFromControls() const {
  AnalysisSettings settings;
  settings.steps = view_.tickedSteps();
  settings.summary.header = state_.OutHeader;
  settings.summary.sampleSeconds = state_.SampleSeconds;
  settings.summary.sampleInterval = state_.SampleInterval;
  // Without a daily summary the pages keep the MinSpeed of the last one, as
  // the step order of the window has always had it.
  settings.MinSpeed = state_.MinSpeed;
  if (settings.steps.has(daySummaryStep())) settings.MinSpeed = speedBoxMinSpeed(view_.speedText());
  settings.map = state_.map;
  return settings;
}

RunRequest Collection::requestFor(std::vector<MonthListJob> lists) const {
  RunRequest request;
  request.lists = std::move(lists);
  request.settings = settingsFromControls();
  request.jobs = jobs_;
  request.skipUpToDate = skipUpToDate_;
  request.keepGoing = keepGoing_;
  request.indexFile = programFolder_ + kIndexFileName;
  request.settingsFile = programFolder_ + kSettingsFileName;
  return request;
}

RunRequest Collection::autoRequest() const {
  std::vector<MonthListJob> lists(1);
  lists[0].path = view_.listFileText();
  for (int i = 0; i < view_.itemCount(); ++i) lists[0].items.push_back(view_.item(i));
  return requestFor(std::move(lists));
}

void Collection::requestStop() {
  std::lock_guard<std::mutex> lock(runMutex_);
  if (run_ != nullptr) run_->requestStop();
}

RunSummary Collection::runLists(std::vector<MonthListJob> lists) {
  // The controls are read once, here, before any step runs; the speed box
  // is checked with them.
  RunRequest request = requestFor(lists);
  if (request.settings.steps.has(daySummaryStep())) state_.MinSpeed = request.settings.MinSpeed;
  CollectionRun run(std::move(request), state_.index);
  {
    std::lock_guard<std::mutex> lock(runMutex_);
    run_ = &run;
  }
  struct Forget {
    Collection& self;
    ~Forget() {
      std::lock_guard<std::mutex> lock(self.runMutex_);
      self.run_ = nullptr;
    }
  } forget{*this};
  // As each log begins, the list box shows its month list and selects it.
  int shownList = lists.size() == 1 ? 0 : -1;
  lastRun_ = run.run(sink_, [&](int list, int item) {
    if (list != shownList) {
      const MonthListJob& job = lists[static_cast<std::size_t>(list)];
      showList(job.path, job.items);
      view_.setAutoEnabled(true);
      view_.setMergeEnabled(false);
      shownList = list;
    }
    view_.select(item);
  });
  // The run has ended at its failure; so does the command.
  if (!keepGoing_ && !lastRun_.failures.empty()) throw LogFailed(lastRun_.failures.front());
  return lastRun_;
}

void Collection::showList(const std::string& fn, const std::vector<std::string>& items) {
  view_.setListEnabled(true);
  view_.setListFileText(fn);
  view_.setItems(items);
  selectFirst(view_);
}

// A list that could not be read leaves nothing behind to be analysed or
// merged by mistake.
void Collection::forgetList() {
  view_.setItems({});
  view_.select(-1);
  view_.setListEnabled(true);
  view_.setListFileText("List File");
  view_.setAutoEnabled(false);
  view_.setMergeEnabled(false);
}

}  // namespace core
