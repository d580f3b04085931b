// The statistics view's handlers: filters, free SQL, the connect toggle,
// row deletion and the map. Its controls are built in statics_layout.cpp.
#include "app/statics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QWebEngineView>
#include <algorithm>
#include <string>
#include <vector>

#include "app/big_data.h"
#include "app/dialogs.h"
#include "app/map_viewer.h"
#include "app/run_command.h"
#include "app/table_model.h"
#include "core/store/big_data_store.h"
#include "core/store/choices.h"
#include "core/store/filter_text.h"

namespace {

const char* const kDefaultSql[] = {
    "select Groups, LTRIM(CarNO,8), count(*), sum(fRunTime), round(sum(fRunTime)-0.499,0) as "
    "day, Time(sum(fRunTime),'12 hours') as time, sum(fChrTime), Time(sum(fChrTime)), "
    "LTrim(Region,3)",
    "FROM BigData WHERE Dates like '2021-01%' ",
    "Group by CarNO",
};

// Puts "all" and `texts` into `box`. A chosen item that is offered again
// stays chosen; true when the choice was lost (the box is then on "all").
bool fillChoices(QComboBox* box, const std::vector<std::string>& texts) {
  const QSignalBlocker quiet(box);
  const int chosen = box->currentIndex();
  const QString chosenText = box->currentText();
  while (box->count() > 1) box->removeItem(box->count() - 1);
  for (const std::string& text : texts) box->addItem(QString::fromStdString(text));
  if (chosen < 1) {
    box->setCurrentIndex(chosen);
    if (chosen < 0) box->setEditText(chosenText);
    return false;
  }
  const int again = box->findText(chosenText, Qt::MatchExactly);
  box->setCurrentIndex(std::max(again, 0));
  return again < 1;
}

}  // namespace

void TfrmStatics::FormCreate() {
  cbDBcon->setChecked(true);
  *clauses_ = core::FilterClauses{};
  QStringList lines;
  for (const char* line : kDefaultSql) lines << QString::fromUtf8(line);
  mmoSQL->setPlainText(lines.join(QLatin1Char('\n')));
  runCommand(this, [this] { loadChoices(); });
  // No filter yet: the grid shows the table as the store opened it.
  reloadTableGrid();
}

void TfrmStatics::loadChoices() {
  std::vector<std::string> months;
  std::vector<std::string> regions;
  // Without the table (closed, or a database that could not be opened)
  // only "all" is offered.
  if (dm_->qryFD().isOpen()) {
    months = core::monthChoices(dm_->conFD());
    regions = core::regionChoices(dm_->conFD());
  }
  if (fillChoices(cbMonth, months)) cbMonthChange();
  if (fillChoices(cbRegion, regions)) cbRegionChange();
  applyLeastSizes();
}

void TfrmStatics::cbGroupChange() {
  runCommand(this, [this] {
    clauses_->GroupFilter = core::groupFilterClause(cbGroup->currentIndex());
    FilterSearch();
  });
}

void TfrmStatics::cbMonthChange() {
  runCommand(this, [this] {
    clauses_->MonthFilter =
        core::monthFilterClause(cbMonth->currentIndex(), cbMonth->currentText().toStdString());
    FilterSearch();
  });
}

void TfrmStatics::cbRegionChange() {
  runCommand(this, [this] {
    clauses_->RegionFilter =
        core::regionFilterClause(cbRegion->currentIndex(), cbRegion->currentText().toStdString());
    FilterSearch();
  });
}

void TfrmStatics::cbChargingChange() {
  runCommand(this, [this] {
    clauses_->ChargingFilter = core::chargingFilterClause(cbCharging->currentIndex());
    FilterSearch();
  });
}

void TfrmStatics::edCarNoKeyUp() {
  runCommand(this, [this] {
    clauses_->CarNoFilter = core::carNoFilterClause(edCarNo->text().toStdString());
    FilterSearch();
  });
}

void TfrmStatics::FilterSearch() {
  dm_->qryFD().setFilter(core::FilterSearchText(*clauses_));
  dm_->qryFD().setFiltered(true);
  reloadTableGrid();
}

void TfrmStatics::Button1Click() {
  runCommand(this, [this] {
    std::vector<std::string> lines;
    for (const QString& line : mmoSQL->toPlainText().split(QLatin1Char('\n'))) {
      lines.push_back(line.toStdString());
    }
    // A memo's last line break ends its last line; it adds no empty line.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    dm_->qryFDSQL().setSql(lines);
    dm_->qryFDSQL().open();
  });
  reloadResultGrid();
}

void TfrmStatics::cbDBconClick() {
  if (cbDBcon->isChecked()) {
    runCommand(this, [this] {
      dm_->conFD().connect();
      dm_->qryFD().open();
      dm_->qryFDSQL().open();
    });
    // The table may have changed while it was released.
    runCommand(this, [this] { loadChoices(); });
  } else {
    runCommand(this, [this] {
      dm_->qryFDSQL().close();
      dm_->qryFD().close();
      dm_->conFD().disconnect();
    });
  }
  reloadTableGrid();
  reloadResultGrid();
}

void TfrmStatics::btnMapClick() {
  runCommand(this, [this] { DrawMap(); });
}

void TfrmStatics::dbgBigDataSourceDblClick() {
  runCommand(this, [this] { DrawMap(); });
}

void TfrmStatics::DrawMap() {
  const core::TableQuery& query = dm_->qryFD();
  const int row = currentTableRow();
  // A closed table or one without rows has no current record to show.
  if (!query.isOpen() || row < 0) return;
  const auto at = static_cast<std::size_t>(row);
  const std::string carNo = query.text(at, core::TableQuery::fieldIndex("CarNO"));
  const std::string dates = query.text(at, core::TableQuery::fieldIndex("Dates"));
  WebBrowser1->setUrl(mapPageUrl(map_.serverUrl, carNo, dates));
}

// The current record: the grid's current row, or the first row while the
// grid has none (a query stands on its first row after it opened).
int TfrmStatics::currentTableRow() const {
  const int rows = dsBigData->rowCount();
  if (rows == 0) return -1;
  const QModelIndex current = dbgBigDataSource->currentIndex();
  return current.isValid() && current.row() < rows ? current.row() : 0;
}

void TfrmStatics::reloadTableGrid(int currentRow) {
  // The columns stay: a reset keeps the widths the user gave them.
  dsBigData->reload();
  const int rows = dsBigData->rowCount();
  if (rows == 0) return;
  const int row = std::clamp(currentRow, 0, rows - 1);
  dbgBigDataSource->setCurrentIndex(dsBigData->index(row, 0));
  dbgBigDataSource->scrollTo(dsBigData->index(row, 0));
}

void TfrmStatics::reloadResultGrid(int currentRow) {
  dsSQL->reload();
  // Result columns are whatever the statement gives: as wide as their
  // content (the first rows), at least as wide as a short text.
  DBGrid1->resizeColumnsToContents();
  const int least =
      core::SqlQuery::kDisplayWidth * DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  for (int column = 0; column < dsSQL->columnCount(); ++column) {
    DBGrid1->setColumnWidth(column, std::max(least, DBGrid1->columnWidth(column)));
  }
  const int rows = dsSQL->rowCount();
  if (rows == 0) return;
  const int row = std::clamp(currentRow, 0, rows - 1);
  DBGrid1->setCurrentIndex(dsSQL->index(row, 0));
  DBGrid1->scrollTo(dsSQL->index(row, 0));
}

void TfrmStatics::deleteCurrentRecord(QTableView* grid) {
  const QModelIndex current = grid->currentIndex();
  if (grid->model()->rowCount() == 0) return;
  const int row = current.isValid() ? current.row() : 0;
  if (!dialogs::askOkCancel(this, tr("Delete record?"))) return;
  const auto at = static_cast<std::size_t>(row);
  if (grid == dbgBigDataSource) {
    runCommand(this, [this, at] { dm_->qryFD().deleteRow(at); });
    reloadTableGrid(row);
  } else {
    runCommand(this, [this, at] { dm_->qryFDSQL().deleteRow(at); });
    reloadResultGrid(row);
  }
}
