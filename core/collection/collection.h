#ifndef VOLTARYN_CORE_COLLECTION_COLLECTION_H_
#define VOLTARYN_CORE_COLLECTION_COLLECTION_H_

#include <mutex>
#include <string>

#include "core/collection/collection_run.h"
#include "core/merge/merge.h"

namespace core {

class CollectionControls;
class ProgressSink;
struct ProgramState;

// The collection view's commands over its controls: opening the three kinds
// of list file, analysing one or all vehicle logs, the collection run and
// the merge. Every file name read from a list goes through listNameToPath.
// Failures are thrown as Error and end the command; the controls keep the
// state the steps before reached. Auto and the collection run analyse their
// logs through a CollectionRun: every value they need is read from the
// controls before the first step, and the run ends with a summary line (see
// lastRun()). A log that fails is logged and ends the run, which then throws
// LogFailed; with keepGoing the run goes on past it instead and throws
// nothing.
class Collection {
 public:
  // The first three must outlive this object. `programFolder` holds the
  // vehicle index and Voltaryn.ini.
  Collection(ProgramState& state, CollectionControls& view, ProgressSink& sink,
             const std::string& programFolder);
  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;

  // btnOpenClick after the user confirmed `path` in the Open dialog: empties
  // the log, loads the vehicle index from the program folder, then runs the
  // three name tests. Throws Error for a folder, a missing program folder and
  // a missing vehicle index (after logging "--- File not found :
  // Index_ID_Num_ANSI.txt").
  void Open(const std::string& path);
  // Runs a collection list after the confirmation. Every month list it names
  // is loaded first: one that cannot be read throws its open error, empties
  // the list box and analyses nothing.
  void AutoClassOpen(const std::string& fn);
  // Loads a month list (a merge list) into the list box. A list that cannot
  // be read throws its open error; the list box is then emptied and Auto and
  // Merge Static are disabled.
  void MonthlyOpen(const std::string& fn);
  void MonthlyAuto(const std::string& fn);
  void MergeOpen(const std::string& fn);
  // Analyses one log with the controls' values; a stop logs where it
  // stopped ("--- Stopped : <fn> (<step>)") and ends the command quietly. A
  // failure of a step is thrown as LogFailed.
  void Analyze(const std::string& fn);

  // btnAutoClick: MonthlyAuto of the list shown in lbListFile.
  void Auto();
  // btnMergeClick: the table merge over the loaded merge list; returns the
  // stale day summaries it merged.
  MergeSummary MergeStatic();
  // lbListDblClick: nothing when the list box is disabled, else Analyze of
  // the selected item. Throws "List index out of bounds (-1)" when none is.
  void AnalyzeSelected();

  // Workers of the next runs (0: the number of cores), whether they skip
  // logs whose outputs are up to date and whether they go on past a failed
  // log.
  void setRunOptions(int jobs, bool skipUpToDate, bool keepGoing);

  // The settings of a run taken from the controls now. Throws Error
  // "km/h 이상: ..." for a speed box that holds no number while "Out File"
  // is ticked.
  AnalysisSettings settingsFromControls() const;

  // The request that Auto would run now over the loaded month list; for a
  // caller that runs it on a thread of its own.
  RunRequest autoRequest() const;

  // Asks the run in progress, if any, to stop; callable from any thread.
  void requestStop();

  // How the last Auto or collection run ended.
  const RunSummary& lastRun() const { return lastRun_; }

 private:
  RunRequest requestFor(std::vector<MonthListJob> lists) const;
  RunSummary runLists(std::vector<MonthListJob> lists);
  void showList(const std::string& fn, const std::vector<std::string>& items);
  void forgetList();

  ProgramState& state_;
  CollectionControls& view_;
  ProgressSink& sink_;
  std::string programFolder_;  // ends in a separator
  int jobs_ = 0;
  bool skipUpToDate_ = false;
  bool keepGoing_ = false;
  RunSummary lastRun_;
  std::mutex runMutex_;
  CollectionRun* run_ = nullptr;  // the run in progress, under runMutex_
};

}  // namespace core

#endif  // VOLTARYN_CORE_COLLECTION_COLLECTION_H_
