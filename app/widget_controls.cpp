/*
 * Implements the collection pipeline's control interface over the collection view's widgets. Each
 * member wraps its widget work in a lambda passed to ui_.call, which runs it on the user-interface
 * thread and returns its result to the pipeline thread. Texts cross between UTF-8 std::string and
 * QString; setItems and setListFileText convert theirs before the call. Selection is read and set
 * through the list's selection model, and the confirmation and information boxes go through
 * app/dialogs with the view as parent.
 */
#include "app/widget_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include "app/dialogs.h"
#include "app/gui_calls.h"
#include "core/error.h"

namespace {

QString toQt(std::string_view text) {
  // The explicit size means the view need not end in a null character.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int WidgetControls::itemCount() const {
  // The lambdas capture by reference, which holds only because ui_.call returns after the lambda
  // has run.
  return ui_.call([&] { return w_.lbList->count(); });
}

std::string WidgetControls::item(int index) const {
  return ui_.call([&] {
    // The bound is checked on the interface thread, against the list as it is at that moment.
    if (index < 0 || index >= w_.lbList->count()) core::throwIndexOutOfBounds(index);
    return w_.lbList->item(index)->text().toStdString();
  });
}

void WidgetControls::setItems(const std::vector<std::string>& items) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& text : items) texts.append(toQt(text));
  ui_.call([&] {
    w_.lbList->clear();
    w_.lbList->addItems(texts);
    // Clearing the selection makes selectedIndex() report -1 until select() picks a row.
    w_.lbList->selectionModel()->clear();
  });
}

int WidgetControls::selectedIndex() const {
  return ui_.call([&] {
    const QModelIndexList rows = w_.lbList->selectionModel()->selectedIndexes();
    // The row of the first entry of selectedIndexes(), which need not be the lowest selected row.
    return rows.isEmpty() ? -1 : rows.first().row();
  });
}

void WidgetControls::select(int index) {
  ui_.call([&] {
    QItemSelectionModel* selection = w_.lbList->selectionModel();
    // Any index outside the list, -1 included, clears the selection instead of failing.
    if (index < 0 || index >= w_.lbList->count()) {
      selection->clear();
      return;
    }
    // Through the selection model, so that it works whatever the user may
    // click meanwhile; the item comes into sight as the run reaches it.
    const QModelIndex row = w_.lbList->model()->index(index, 0);
    selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    w_.lbList->scrollTo(row);
  });
}

bool WidgetControls::listEnabled() const {
  return ui_.call([&] { return w_.lbList->isEnabled(); });
}

void WidgetControls::setListEnabled(bool enabled) {
  ui_.call([&] { w_.lbList->setEnabled(enabled); });
}

std::string WidgetControls::listFileText() const {
  return ui_.call([&] { return w_.lbListFile->text().toStdString(); });
}

void WidgetControls::setListFileText(const std::string& text) {
  const QString shown = toQt(text);
  ui_.call([&] {
    w_.lbListFile->setText(shown);
    // The whole path, for when the label is too narrow to show it.
    w_.lbListFile->setToolTip(shown);
  });
}

void WidgetControls::setAutoEnabled(bool enabled) {
  ui_.call([&] { w_.btnAuto->setEnabled(enabled); });
}

void WidgetControls::setMergeEnabled(bool enabled) {
  ui_.call([&] { w_.btnMerge->setEnabled(enabled); });
}

core::StepSet WidgetControls::tickedSteps() const {
  return ui_.call([&] {
    core::StepSet steps;
    for (std::size_t i = 0; i < w_.stepBoxes.size(); ++i)
      steps.set(core::logSteps()[i], w_.stepBoxes[i]->isChecked());
    return steps;
  });
}

// The box's text as shown, with no parsing; reading it as a speed is left to the caller.
std::string WidgetControls::speedText() const {
  return ui_.call([&] { return w_.cbIV->currentText().toStdString(); });
}

void WidgetControls::clearLog() {
  ui_.call([&] { w_.mmOut->clear(); });
}

bool WidgetControls::confirmCollectionRun() {
  return ui_.call([&] {
    // The pipeline thread waits here until the user has answered the box.
    return dialogs::askYesNo(
        w_.owner, QCoreApplication::translate("Collection", "데이터 수집 자동화 (5분이상 소요)"));
  });
}

void WidgetControls::showCollectionRunDeclined() {
  ui_.call([&] {
    dialogs::showInformation(w_.owner,
                             QCoreApplication::translate("Collection", "데이터 수집 자동화 취소"));
  });
}
