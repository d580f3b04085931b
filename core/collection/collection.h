#ifndef VOLTARYN_CORE_COLLECTION_COLLECTION_H_
#define VOLTARYN_CORE_COLLECTION_COLLECTION_H_

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/collection/collection_run.h"
#include "core/collection/steps.h"
#include "core/error.h"
#include "core/merge/merge.h"
#include "core/progress.h"

// The collection's commands as data: a list file opened gives what it holds,
// a run takes a request of plain values and tells its caller what happens as
// events, and ends with its summary.

namespace core {

struct ProgramState;

// The three kinds of list file, named by what their file name holds.
enum class ListKind {
  Collection,  // "Auto_Collect.txt": month lists, run one after the other
  Month,       // "_List": vehicle logs, the base names of their files
  Merge,       // "Result_Merge.txt": the day summary tables to merge
};

// A list file as it was opened: its lines, unchanged and in file order.
struct OpenedList {
  ListKind kind = ListKind::Month;
  std::string path;
  std::vector<std::string> items;

  // Auto runs a month list, Merge Static merges a merge list; a collection
  // list enables neither, it is run when it is opened.
  bool enablesAuto() const { return kind == ListKind::Month; }
  bool enablesMerge() const { return kind == ListKind::Merge; }
};

// A list file that cannot be opened as the list its name makes it (a
// folder, a file that cannot be read, a month list with an item that cannot
// stand in a record). Nothing of it may be analysed or merged. file() is
// the list's path.
class ListUnreadable : public Error {
 public:
  ListUnreadable(const std::string& message, std::string file)
      : Error(message), file_(std::move(file)) {}
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

// The program folder holds no vehicle index, so no vehicle log can be
// analysed. file() is the index's full path.
class IndexNotFound : public Error {
 public:
  IndexNotFound(const std::string& message, std::string file)
      : Error(message), file_(std::move(file)) {}
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

// The kinds of list that `path`'s name makes it, in the order they are
// opened. The three tests are independent: a collection list in a folder
// whose name holds "_List" is a collection list and then a month list.
std::vector<ListKind> listKindsOf(const std::string& path);

// Reads `path` as a list of `kind`. Throws ListUnreadable
// "Cannot open file \"<path>\". <reason>" (a folder too) and, for a month
// list, the item errors of loadMonthList.
OpenedList openList(ListKind kind, const std::string& path);

// The month lists that `collectionList` names, each read and announced
// ("--- Auto Collect : <path>") before its logs; their names are relative to
// the collection list's folder. Throws the ListUnreadable of the first that
// cannot be read, so that nothing is analysed with a list half read.
std::vector<MonthListJob> monthListsOf(const OpenedList& collectionList);

// The vehicle log that item `item` of month list `listFile` names.
std::string logOf(const std::string& listFile, const std::string& item);

// What a run is asked to do; plain values, taken from the window's controls
// or from the command line's options before the run begins.
struct CollectionRequest {
  // The month lists to analyse, in order: the loaded month list for Auto,
  // monthListsOf() for a collection list.
  std::vector<MonthListJob> lists;
  // The lists come from a collection list: the last month list begun stays
  // shown when the run ends.
  bool fromCollectionList = false;
  StepSet steps = StepSet::defaults();
  // The speed threshold as typed, km/h; read once, as the run begins, when
  // the daily summary is among the steps.
  std::string speed = "5";
  int jobs = 0;               // workers; 0 or less: the number of cores
  bool skipUpToDate = false;  // skip logs whose outputs are up to date
  bool keepGoing = false;     // go on past a failed log
};

// What a run tells its caller besides the message log and the progress, on
// the thread that runs it, in list order.
class RunEvents : public ProgressSink {
 public:
  // The run has come to a month list other than the one shown (a collection
  // run moves from list to list), or has ended on one that was never shown.
  virtual void listOpened(const OpenedList& /*list*/) {}
  // Item `item` (from 0) of the list shown begins, and its lines follow.
  virtual void logStarted(int /*item*/) {}
  // Item `item` of the list shown has ended, after its last line.
  virtual void logEnded(int /*item*/, LogOutcome /*outcome*/) {}
};

// The collection's commands: opening list files, analysing one vehicle log
// or the logs of month lists, and the merge. A command takes plain values
// and returns data or throws Error; the words on screen, the question
// before a collection run and how the lists are shown are the caller's.
class Collection {
 public:
  // `state` must outlive this object. `programFolder` holds the vehicle
  // index and Voltaryn.ini.
  Collection(ProgramState& state, const std::string& programFolder);
  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;

  // The start of Open for `path` (the Open dialog's choice): checks the
  // program folder, refuses a folder, loads the vehicle index, and returns
  // listKindsOf(path), which the caller opens in order. Throws Error
  // "Program folder not found: <folder>", ListUnreadable for a folder and
  // IndexNotFound "Cannot open file \"<index>\". No such file or directory"
  // for a missing vehicle index (after logging "--- File not found :
  // Index_ID_Num_ANSI.txt").
  std::vector<ListKind> beginOpen(const std::string& path, ProgressSink& sink);

  // Auto and the collection run: analyses the logs of the request's month
  // lists through a CollectionRun, which logs a summary line last. Throws the
  // Error of a speed that is no number before any step. A log that fails ends the run, which
  // then throws its LogFailed; with keepGoing the run goes on past it and
  // throws nothing. While a collection run goes on, each month list is shown
  // (events.listOpened) as its first log begins; the last one begun stays.
  RunSummary run(const CollectionRequest& request, RunEvents& events);

  // The double click: analyses the vehicle log `fn` (item text `item`, the
  // GPS-File column) with `steps` and `speed` as in CollectionRequest, and
  // removes its up-to-date stamp, which a run that skips writes. A
  // missing log is logged ("File Not Found : <fn>"); a stop logs where it
  // stopped ("--- Stopped : <fn> (<step>)") and returns that place, "<fn>
  // (<step>)"; else it returns an empty text. A failure of a step is thrown
  // as LogFailed.
  std::string analyze(const std::string& fn, const std::string& item, const StepSet& steps,
                      const std::string& speed, ProgressSink& sink);

  // Merge Static over the merge list `listFile` with its `items`, places
  // linked within `placeRadius` metres; returns the stale files it merged.
  MergeSummary merge(const std::string& listFile, const std::vector<std::string>& items,
                     ProgressSink& sink, double placeRadius = kDefaultPlaceRadius);

  // Asks the run in progress, if any, to stop; callable from any thread.
  void requestStop();

 private:
  AnalysisSettings settingsFor(const StepSet& steps, const std::string& speed);

  ProgramState& state_;
  std::string programFolder_;  // ends in a separator
  std::mutex runMutex_;
  CollectionRun* run_ = nullptr;  // the run in progress, under runMutex_
};

}  // namespace core

#endif  // VOLTARYN_CORE_COLLECTION_COLLECTION_H_
