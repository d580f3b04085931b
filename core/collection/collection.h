#ifndef VOLTARYN_CORE_COLLECTION_COLLECTION_H_
#define VOLTARYN_CORE_COLLECTION_COLLECTION_H_

#include <string>

namespace core {

class CollectionControls;
class ProgressSink;
struct ProgramState;

// The collection view's commands over its controls: opening the three kinds
// of list file, analysing one or all vehicle logs, the collection run and
// the merge. Every file name read from a list goes through listNameToPath.
// Failures are thrown as Error and end the command; the controls keep the
// state the steps before reached.
class Collection {
 public:
  // All three must outlive this object.
  Collection(ProgramState& state, CollectionControls& view, ProgressSink& sink);
  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;

  // btnOpenClick after the user confirmed `path` in the Open dialog: empties
  // the log, loads the vehicle index from the program folder (or logs
  // "--- File not found : Index_ID_Num_ANSI.txt" and stops), then runs the
  // three name tests.
  void Open(const std::string& path);
  void AutoClassOpen(const std::string& fn);
  void MonthlyOpen(const std::string& fn);
  void MonthlyAuto(const std::string& fn);
  void MergeOpen(const std::string& fn);
  void Analyze(const std::string& fn);

  // btnAutoClick: MonthlyAuto of the list shown in lbListFile.
  void Auto();
  // btnMergeClick: the table merge over the loaded merge list.
  void MergeStatic();
  // lbListDblClick: nothing when the list box is disabled, else Analyze of
  // the selected item. Throws "List index out of bounds (-1)" when none is.
  void AnalyzeSelected();

  // True while a command of this object runs (the window refuses Open, Auto,
  // Merge Static and the double click meanwhile).
  bool running() const { return depth_ > 0; }

 private:
  ProgramState& state_;
  CollectionControls& view_;
  ProgressSink& sink_;
  int depth_ = 0;
};

}  // namespace core

#endif  // VOLTARYN_CORE_COLLECTION_COLLECTION_H_
