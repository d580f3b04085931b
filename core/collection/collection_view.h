#ifndef VOLTARYN_CORE_COLLECTION_COLLECTION_VIEW_H_
#define VOLTARYN_CORE_COLLECTION_COLLECTION_VIEW_H_

#include <string>
#include <vector>

#include "core/collection/steps.h"

namespace core {

// The collection view's controls as the pipeline reads and changes them: the
// list box lbList, the label lbListFile, the buttons btnAuto and btnMerge,
// the step check boxes, the speed box cbIV, the message log's clearing
// and the two boxes a collection run shows. The window implements it over
// its widgets; CollectionModel below is the plain form that the command line
// and the tests use.
class CollectionControls {
 public:
  virtual ~CollectionControls() = default;

  virtual int itemCount() const = 0;
  // Item `index` of the list box. Throws Error "List index out of bounds (n)".
  virtual std::string item(int index) const = 0;
  // Replaces the items (file order, never sorted); leaves no selection.
  virtual void setItems(const std::vector<std::string>& items) = 0;
  virtual int selectedIndex() const = 0;  // -1: none
  virtual void select(int index) = 0;     // -1: none
  virtual bool listEnabled() const = 0;
  virtual void setListEnabled(bool enabled) = 0;

  virtual std::string listFileText() const = 0;  // lbListFile
  virtual void setListFileText(const std::string& text) = 0;
  virtual void setAutoEnabled(bool enabled) = 0;
  virtual void setMergeEnabled(bool enabled) = 0;

  virtual StepSet tickedSteps() const = 0;    // the step check boxes
  virtual std::string speedText() const = 0;  // cbIV, km/h

  // Empties the message log mmOut.
  virtual void clearLog() = 0;
  // Asks the user, in the caller's words, whether to run the collection
  // list that the list box now holds; true for Yes.
  virtual bool confirmCollectionRun() = 0;
  // Tells the user that the collection run was not started (the answer No).
  virtual void showCollectionRunDeclined() = 0;

  // The text of the selected item, empty when none is selected.
  std::string selectedText() const;
};

// The controls as plain values, in the state the view starts in.
class CollectionModel : public CollectionControls {
 public:
  std::vector<std::string> items;
  int selected = -1;
  bool listIsEnabled = true;
  std::string listFile = "List File";
  bool autoEnabled = false;
  bool mergeEnabled = false;
  StepSet steps = StepSet::defaults();
  std::string speed = "5";
  // The boxes shown to the user, in order.
  enum class Box { CollectionRunQuestion, CollectionRunDeclined };
  bool confirmAnswer = false;  // what confirmCollectionRun() answers
  std::vector<Box> boxes;
  int logClears = 0;

  int itemCount() const override { return static_cast<int>(items.size()); }
  std::string item(int index) const override;
  void setItems(const std::vector<std::string>& lines) override {
    items = lines;
    selected = -1;
  }
  int selectedIndex() const override { return selected; }
  void select(int index) override { selected = index; }
  bool listEnabled() const override { return listIsEnabled; }
  void setListEnabled(bool enabled) override { listIsEnabled = enabled; }
  std::string listFileText() const override { return listFile; }
  void setListFileText(const std::string& text) override { listFile = text; }
  void setAutoEnabled(bool enabled) override { autoEnabled = enabled; }
  void setMergeEnabled(bool enabled) override { mergeEnabled = enabled; }
  StepSet tickedSteps() const override { return steps; }
  std::string speedText() const override { return speed; }
  void clearLog() override { ++logClears; }
  bool confirmCollectionRun() override;
  void showCollectionRunDeclined() override;
};

}  // namespace core

#endif  // VOLTARYN_CORE_COLLECTION_COLLECTION_VIEW_H_
