#ifndef VOLTARYN_APP_WIDGET_CONTROLS_H_
#define VOLTARYN_APP_WIDGET_CONTROLS_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/collection/collection_view.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class GuiCalls;

// The collection view's widgets as the pipeline reads and changes them.
// Texts cross as UTF-8. The boxes go through app/dialogs, so tests answer
// them with a hook.
struct CollectionWidgets {
  QWidget* owner = nullptr;  // parent of the boxes
  QListWidget* lbList = nullptr;
  QLabel* lbListFile = nullptr;
  QPushButton* btnAuto = nullptr;
  QPushButton* btnMerge = nullptr;
  std::vector<QCheckBox*> stepBoxes;  // one per step, in the order of core::logSteps()
  QComboBox* cbIV = nullptr;
  QPlainTextEdit* mmOut = nullptr;
};

// core::CollectionControls over the widgets; every pointer must outlive it.
// The collection's commands run on a thread of their own: each member runs
// on the user-interface thread through `ui`, the caller waiting for it.
class WidgetControls : public core::CollectionControls {
 public:
  WidgetControls(const CollectionWidgets& widgets, GuiCalls& ui) : w_(widgets), ui_(ui) {}

  int itemCount() const override;
  std::string item(int index) const override;  // throws core::Error
  void setItems(const std::vector<std::string>& items) override;
  int selectedIndex() const override;
  void select(int index) override;
  bool listEnabled() const override;
  void setListEnabled(bool enabled) override;

  std::string listFileText() const override;
  void setListFileText(const std::string& text) override;
  void setAutoEnabled(bool enabled) override;
  void setMergeEnabled(bool enabled) override;

  core::StepSet tickedSteps() const override;
  std::string speedText() const override;

  void clearLog() override;
  bool confirmCollectionRun() override;
  void showCollectionRunDeclined() override;

 private:
  CollectionWidgets w_;
  GuiCalls& ui_;
};

#endif  // VOLTARYN_APP_WIDGET_CONTROLS_H_
