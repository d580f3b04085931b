#include "core/collection/collection.h"

#include <vector>

#include "core/collection/collection_view.h"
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

// Counts a command as running for as long as it is in scope, also when it
// ends by an exception.
class RunningScope {
 public:
  explicit RunningScope(int& depth) : depth_(depth) { ++depth_; }
  ~RunningScope() { --depth_; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  int& depth_;
};

std::vector<std::string> linesOf(const LineList& list) {
  std::vector<std::string> lines;
  lines.reserve(list.count());
  for (std::size_t i = 0; i < list.count(); ++i) lines.emplace_back(list[i]);
  return lines;
}

void selectFirst(CollectionControls& view) { view.select(view.itemCount() > 0 ? 0 : -1); }

}  // namespace

Collection::Collection(ProgramState& state, CollectionControls& view, ProgressSink& sink)
    : state_(state), view_(view), sink_(sink) {}

void Collection::Open(const std::string& path) {
  RunningScope scope(depth_);
  view_.clearLog();
  const std::string indexFile = programFolder() + kIndexFileName;
  if (!fileExists(indexFile)) {
    sink_.line(std::string("--- File not found : ") + kIndexFileName);
    return;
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
  RunningScope scope(depth_);
  view_.setAutoEnabled(false);
  view_.setMergeEnabled(false);

  LineList monthLists;
  monthLists.loadFromFile(fn);
  view_.setItems(linesOf(monthLists));
  view_.select(-1);
  view_.setListEnabled(false);

  if (!view_.confirm("데이터 수집 자동화 (5분이상 소요)")) {
    view_.showMessage("데이터 수집 자동화 취소");
    return;
  }
  const std::string folder = folderOf(fn);
  for (std::size_t i = 0; i < monthLists.count(); ++i) {
    sink_.processEvents();
    if (sink_.stopRequested()) break;
    const std::string monthList = folder + listNameToPath(monthLists[i]);
    sink_.line("--- Auto Collect : " + monthList);
    MonthlyOpen(monthList);
    MonthlyAuto(monthList);
  }
}

void Collection::MonthlyOpen(const std::string& fn) {
  RunningScope scope(depth_);
  view_.setListEnabled(true);
  if (fileExists(fn)) {
    LineList vehicles;
    vehicles.loadFromFile(fn);
    view_.setListFileText(fn);
    view_.setItems(linesOf(vehicles));
    selectFirst(view_);
  }
  view_.setAutoEnabled(true);
  view_.setMergeEnabled(false);
}

void Collection::MonthlyAuto(const std::string& fn) {
  RunningScope scope(depth_);
  const std::string folder = folderOf(fn);
  const int count = view_.itemCount();
  for (int i = 0; i < count; ++i) {
    view_.select(i);
    sink_.itemProgress(i, count);
    Analyze(folder + listNameToPath(view_.item(i)) + ".csv");
  }
}

void Collection::MergeOpen(const std::string& fn) {
  RunningScope scope(depth_);
  view_.setListFileText(fn);
  view_.setListEnabled(true);
  if (fileExists(fn)) {
    LineList files;
    files.loadFromFile(fn);
    view_.setItems(linesOf(files));
  }
  selectFirst(view_);
  view_.setMergeEnabled(true);
  view_.setAutoEnabled(false);
}

void Collection::Analyze(const std::string& fn) {
  RunningScope scope(depth_);
  if (!fileExists(fn)) {
    sink_.line("File Not Found : " + fn);
    return;
  }
  // Each box is read just before its step: a change made while an earlier
  // step runs applies to the later ones.
  if (view_.gpsFileChecked()) ExtractGPS(fn, sink_);
  if (view_.outFileChecked()) {
    state_.MinSpeed = minSpeedOf(view_.speedText());
    DaySummaryOptions options;
    options.header = state_.OutHeader;
    options.sampleSeconds = state_.SampleSeconds;
    options.sampleInterval = state_.SampleInterval;
    options.minSpeed = state_.MinSpeed;
    options.gpsFileText = view_.selectedText();
    CollectDay(fn, options, state_.index, sink_);
  }
  // Without a daily summary in this run the pages keep the MinSpeed of the
  // last one, as the step order of the window has always had it.
  if (view_.mapFileChecked()) MakeMaps(fn, state_.MinSpeed, state_.map, sink_);
}

void Collection::Auto() {
  RunningScope scope(depth_);
  MonthlyAuto(view_.listFileText());
}

void Collection::MergeStatic() {
  RunningScope scope(depth_);
  std::vector<std::string> items;
  const int count = view_.itemCount();
  items.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) items.push_back(view_.item(i));
  core::MergeStatic(view_.listFileText(), items, state_.OutHeader, sink_);
}

void Collection::AnalyzeSelected() {
  RunningScope scope(depth_);
  if (!view_.listEnabled()) return;
  const int selected = view_.selectedIndex();
  if (selected < 0) throwIndexOutOfBounds(selected);
  Analyze(folderOf(view_.listFileText()) + listNameToPath(view_.item(selected)) + ".csv");
}

}  // namespace core
