// The statistics view's handlers: filters, free SQL, the connect toggle,
// row deletion and the map. Its parts are made and placed in
// statics_layout.cpp, its exports live in statics_export.cpp.
#include "app/statics.h"

#include <QCheckBox>
#include <QLocale>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "app/big_data.h"
#include "app/charts_panel.h"
#include "app/dialogs.h"
#include "app/events_tab.h"
#include "app/run_command.h"
#include "app/statics_export_bar.h"
#include "app/statics_filter_bar.h"
#include "app/statics_grids.h"
#include "app/statics_route_pane.h"
#include "app/statics_sql_pane.h"
#include "core/store/big_data_store.h"
#include "core/store/choices.h"
#include "core/text/paths.h"

namespace {

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QString TfrmStatics::defaultSql() { return StaticsSqlPane::defaultSql(); }

const QUrl& TfrmStatics::mapAddress() const { return routePane_->mapAddress(); }

void TfrmStatics::FormCreate() {
  filterBar_->connectBox()->setChecked(dm_->conFD().connected());
  filter_ = core::DayFilter{};
  sort_ = core::DaySort{};
  sqlPane_->setSql(defaultSql());
  runCommand(this, [this] { loadChoices(); });
  // No filter yet: the grid shows the table as the store opened it.
  if (dm_->qryFD().isOpen()) {
    runCommand(this, [this] { allDays_ = core::countAllDays(dm_->conFD()); });
  }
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
  filterBar_->setChoices(months, regions);
}

void TfrmStatics::cbGroupChange() {
  filter_.group = filterBar_->filterFromBoxes().group;
  FilterSearch();
}

void TfrmStatics::cbMonthChange() {
  filter_.month = filterBar_->filterFromBoxes().month;
  FilterSearch();
}

void TfrmStatics::cbRegionChange() {
  const std::string region = filterBar_->filterFromBoxes().region;
  if (region == filter_.region) return;
  filter_.region = region;
  FilterSearch();
}

void TfrmStatics::cbChargingChange() {
  filter_.charging = filterBar_->filterFromBoxes().charging;
  FilterSearch();
}

void TfrmStatics::edCarNoKeyUp() {
  const std::string carNo = filterBar_->filterFromBoxes().carNo;
  // Keys that leave the text as it is (arrows, Shift) read nothing anew.
  if (carNo == filter_.carNo && dm_->qryFD().isOpen()) return;
  filter_.carNo = carNo;
  FilterSearch();
}

void TfrmStatics::btnSearchClick() {
  filter_ = filterBar_->filterFromBoxes();
  FilterSearch();
}

void TfrmStatics::FilterSearch() {
  // While disconnected the filter only waits for the next connect, while
  // SQL runs for the end of the run.
  if (!dm_->conFD().connected()) return;
  if (sqlRunning()) {
    tablePending_ = true;
    // The grid keeps the rows of the last filter meanwhile: say so.
    exportBar_->setRowCount(tr("필터는 SQL 실행이 끝나면 적용됩니다."));
    return;
  }
  reopenTable();
}

void TfrmStatics::reopenTable(int currentRow) {
  tablePending_ = false;
  const bool opened = runCommand(this, [this] {
    dm_->qryFD().open(filter_, sort_);
    if (allDays_ < 0) allDays_ = core::countAllDays(dm_->conFD());
  });
  if (!opened) dm_->qryFD().close();
  reloadTableGrid(currentRow);
  // No day left: the route of a day the filter took away would mislead.
  if (dm_->qryFD().isOpen() && dbgBigDataSource->model()->rowCount() == 0) {
    mapTimer_->stop();
    routePane_->clearRoute(noDaysText());
  }
  chartsPanel_->daysChanged();
  eventsTab_->setFilter(filter_);
}

void TfrmStatics::Button1Click() {
  if (sqlRunning()) {
    sqlPane_->cancel();
    return;
  }
  // Running SQL needs the database: connect, and let the box say so.
  if (!dm_->conFD().connected()) {
    filterBar_->connectBox()->setChecked(true);
    cbDBconClick();
    if (!dm_->conFD().connected()) return;
  }
  sqlPane_->run();
}

bool TfrmStatics::sqlRunning() const { return sqlPane_->running(); }

// The connection is the run's: what reads the database waits.
void TfrmStatics::sqlStarted(bool changing) {
  escape_->setEnabled(true);
  showResultIsOld(dm_->qryFDSQL().isOpen());
  filterBar_->connectBox()->setEnabled(false);
  exportBar_->setDatabaseBusy(true);
  dbgBigDataSource->setHeld(true);
  chartsPanel_->setHeld(true);
  eventsTab_->setHeld(true);
  if (!changing) return;
  // The table grid reads the table through an open statement: let go of it
  // while the data changes; the grid shows no rows meanwhile.
  changedTableRow_ = currentTableRow();
  dm_->qryFD().close();
  reloadTableGrid();
}

void TfrmStatics::sqlEnded(bool changing, bool cancelled) {
  escape_->setEnabled(false);
  filterBar_->connectBox()->setEnabled(true);
  exportBar_->setDatabaseBusy(false);
  dbgBigDataSource->setHeld(false);
  // An interrupt asked for while the table grid's statement stayed open
  // would stop that statement at its next page: it is opened anew first,
  // where it stood (or with the filter or order chosen meanwhile).
  if (sqlPane_->cancelRequested() && dm_->qryFD().isOpen()) {
    reopenTable(tablePending_ ? 0 : std::max(currentTableRow(), 0));
  }
  // A cancelled run leaves the result grid as it was, marked as the last
  // statement's; a new result is shown wherever the user was.
  if (!cancelled) {
    showResultIsOld(false);
    reloadResultGrid();
    if (!changing && dm_->qryFDSQL().isOpen()) tabLower->setCurrentWidget(DBGrid1);
  }
  if (changing) {
    allDays_ = -1;
    reopenTable(std::max(changedTableRow_, 0));
    runCommand(this, [this] { loadChoices(); });
  }
  // A filter or order chosen meanwhile applies now, unless the table was
  // opened anew already; so does a count asked for meanwhile.
  if (tablePending_) {
    reopenTable();
  } else if (rowCountPending_) {
    updateRowCount();
  }
  chartsPanel_->setHeld(false);
  eventsTab_->setHeld(false);
}

void TfrmStatics::showResultIsOld(bool old) {
  resultOld_ = old;
  tabLower->setTabText(0, old ? tr("SQL 결과 (이전 SQL)") : tr("SQL 결과"));
}

void TfrmStatics::cbDBconClick() {
  QCheckBox* toggle = filterBar_->connectBox();
  // The toggle is disabled while SQL runs: the connection is the run's.
  if (sqlRunning()) {
    toggle->setChecked(true);
    return;
  }
  if (toggle->isChecked()) {
    const bool connected = runCommand(this, [this] { dm_->conFD().connect(); });
    // The box shows what is: checked only while connected.
    toggle->setChecked(connected);
    if (connected) {
      // The table may have changed while it was released: read it anew.
      // The SQL result is not run again (a statement that changes data
      // would change it twice); it is cleared.
      dm_->qryFDSQL().close();
      allDays_ = -1;
      reopenTable();
      runCommand(this, [this] { loadChoices(); });
    } else {
      reloadTableGrid();
    }
  } else {
    mapTimer_->stop();
    dm_->qryFDSQL().close();
    dm_->qryFD().close();
    dm_->conFD().disconnect();
    reloadTableGrid();
    // No day is shown: the route of the last one would mislead.
    routePane_->clearRoute(tr("데이터베이스 연결이 끊겨 있습니다. \"DB 연결\"을 켜세요."));
  }
  showResultIsOld(false);
  reloadResultGrid();
}

void TfrmStatics::btnMapClick() {
  runCommand(this, [this] { DrawMap(); });
}

void TfrmStatics::dbgBigDataSourceDblClick() {
  runCommand(this, [this] { DrawMap(); });
}

void TfrmStatics::DrawMap() {
  const int row = currentTableRow();
  // A closed table or one without rows has no current record to show.
  if (!dm_->qryFD().isOpen() || row < 0) return;
  routePane_->showDay(dm_->qryFD(), static_cast<std::size_t>(row));
}

int TfrmStatics::currentTableRow() const { return dbgBigDataSource->currentRecord(); }

void TfrmStatics::reloadTableGrid(int currentRow) {
  dbgBigDataSource->reload(currentRow);
  updateRowCount();
  updateEmptyNotes();
}

void TfrmStatics::updateRowCount() {
  if (!dm_->qryFD().isOpen()) {
    exportBar_->setRowCount(QString());
    return;
  }
  rowCountPending_ = sqlRunning();
  if (rowCountPending_) return;
  const core::DayFilter& f = dm_->qryFD().filter();
  const bool everyDay =
      f.group < 1 && f.month.empty() && f.region.empty() && f.charging < 1 && f.carNo.empty();
  // Each count reads the whole table: an unfiltered view counts only once.
  qint64 shown = allDays_;
  if (!everyDay || allDays_ < 0) {
    runCommand(this, [&] { shown = core::countDays(dm_->conFD(), f); });
  }
  const QLocale locale;
  exportBar_->setRowCount(
      tr("%2일 중 %1일")
          .arg(locale.toString(shown), locale.toString(std::max<qint64>(allDays_, shown))));
}

void TfrmStatics::updateEmptyNotes() {
  QString table;
  const std::string database = dm_->conFD().database();
  const QString path = QString::fromStdString(database);
  const QString howTo =
      tr("병합 표에서 만들기: voltaryn-cli load-db BigData_ANSI.csv --db \"%1\"").arg(path);
  if (!dm_->qryFD().isOpen() && !database.empty() && !core::fileExists(database)) {
    table = tr("데이터베이스가 없습니다: %1").arg(path) + QLatin1Char('\n') + howTo;
  } else if (!dm_->conFD().connected()) {
    table = tr("데이터베이스 연결이 끊겨 있습니다. \"DB 연결\"을 켜세요.");
  } else if (!dm_->qryFD().isOpen() && sqlRunning()) {
    table = tr("SQL 실행 중… (Esc: 취소)");
  } else if (!dm_->qryFD().isOpen()) {
    table = tr("%1 의 BigData 표를 열 수 없습니다.").arg(path) + QLatin1Char('\n') + howTo;
  } else if (dbgBigDataSource->model()->rowCount() == 0) {
    table = noDaysText();
  }
  dbgBigDataSource->setEmptyNote(table);
  const bool resultEmpty = dm_->qryFDSQL().isOpen() && DBGrid1->model()->rowCount() == 0;
  DBGrid1->setEmptyNote(resultEmpty ? tr("결과 행이 없습니다.") : QString());
}

QString TfrmStatics::noDaysText() { return tr("필터에 맞는 날이 없습니다."); }

void TfrmStatics::reloadResultGrid(int currentRow) {
  DBGrid1->reload(currentRow);
  updateEmptyNotes();
}

QString TfrmStatics::recordName(RecordGrid* grid, int row) const {
  const auto at = static_cast<std::size_t>(row);
  if (grid == dbgBigDataSource) {
    const core::DayQuery& q = dm_->qryFD();
    return tr("%1 차량의 %2")
        .arg(fromStd(q.text(at, core::TableQuery::fieldIndex("CarNO"))),
             fromStd(q.text(at, core::TableQuery::fieldIndex("Dates"))));
  }
  const core::SqlQuery& q = dm_->qryFDSQL();
  int car = -1;
  int day = -1;
  for (std::size_t c = 0; c < q.columns().size(); ++c) {
    const QString name = fromStd(q.columns()[c]);
    if (name.compare(QLatin1String("CarNO"), Qt::CaseInsensitive) == 0) car = int(c);
    if (name.compare(QLatin1String("Dates"), Qt::CaseInsensitive) == 0) day = int(c);
  }
  if (car < 0 || day < 0) return {};
  return tr("%1 차량의 %2")
      .arg(fromStd(q.text(at, std::size_t(car))), fromStd(q.text(at, std::size_t(day))));
}

void TfrmStatics::deleteCurrentRecord(RecordGrid* grid) {
  const QModelIndex current = grid->currentIndex();
  if (grid->model()->rowCount() == 0 || sqlRunning()) return;
  const int row = current.isValid() ? current.row() : 0;
  const QString name = recordName(grid, row);
  const QString question = name.isEmpty() ? tr("결과 %1행의 기록을 지울까요?").arg(row + 1)
                                          : tr("%1 기록을 지울까요?").arg(name);
  if (!dialogs::askYesNo(this, question, false)) return;
  const auto at = static_cast<std::size_t>(row);
  if (grid == dbgBigDataSource) {
    const std::int64_t rowid = dm_->qryFD().rowid(at);
    // The grid's statement reads the table: let go of it while a row goes.
    dm_->qryFD().close();
    runCommand(this, [this, rowid] { core::deleteDay(dm_->conFD(), rowid); });
  } else {
    runCommand(this, [this, at] { dm_->qryFDSQL().deleteRow(at); });
    reloadResultGrid(row);
    dm_->qryFD().close();
  }
  allDays_ = -1;
  reopenTable(grid == dbgBigDataSource ? row : currentTableRow());
}
