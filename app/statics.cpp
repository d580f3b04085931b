// The statistics view's handlers: filters, free SQL, the connect toggle,
// row deletion and the map. Its controls are built in statics_layout.cpp,
// its exports live in statics_export.cpp.
#include "app/statics.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <string>
#include <vector>

#include "app/big_data.h"
#include "app/dialogs.h"
#include "app/map_viewer.h"
#include "app/run_command.h"
#include "app/settings.h"
#include "app/table_model.h"
#include "core/store/big_data_store.h"
#include "core/store/choices.h"
#include "core/store/row_view.h"
#include "core/store/sql_run.h"
#include "core/text/paths.h"
#include "core/values/format.h"

namespace {

// Both sums of days print as a time of day with the same '12 hours'
// modifier (SQLite's time() counts from noon of a Julian day), and both
// give a whole-day count beside it, so sums over 24 hours read right.
const char* const kDefaultSql[] = {
    "select Groups, LTRIM(CarNO,8), count(*), sum(fRunTime), round(sum(fRunTime)-0.499,0) as "
    "day, Time(sum(fRunTime),'12 hours') as time, sum(fChrTime), round(sum(fChrTime)-0.499,0) "
    "as chrday, Time(sum(fChrTime),'12 hours') as chrtime, LTrim(Region,3)",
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
    if (chosen < 0 || box->isEditable()) box->setEditText(chosenText);
    return false;
  }
  const int again = box->findText(chosenText, Qt::MatchExactly);
  box->setCurrentIndex(std::max(again, 0));
  return again < 1;
}

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QString TfrmStatics::defaultSql() {
  QStringList lines;
  for (const char* line : kDefaultSql) lines << QString::fromUtf8(line);
  return lines.join(QLatin1Char('\n'));
}

void TfrmStatics::FormCreate() {
  cbDBcon->setChecked(dm_->conFD().connected());
  filter_ = core::DayFilter{};
  sort_ = core::DaySort{};
  mmoSQL->setPlainText(defaultSql());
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
  if (fillChoices(cbMonth, months)) cbMonthChange();
  if (fillChoices(cbRegion, regions)) cbRegionChange();
  applyLeastSizes();
}

core::DayFilter TfrmStatics::filterFromBoxes() const {
  core::DayFilter filter;
  filter.group = cbGroup->currentIndex();
  if (cbMonth->currentIndex() >= 1) filter.month = cbMonth->currentText().toStdString();
  // The region box is editable: whatever it shows is the filter, an item or
  // typed text, so box and grid always agree. Its "all" item, or nothing,
  // filters nothing.
  const QString region = cbRegion->currentText().trimmed();
  if (!region.isEmpty() && region != cbRegion->itemText(0)) filter.region = region.toStdString();
  filter.charging = cbCharging->currentIndex();
  filter.carNo = edCarNo->text().toStdString();
  return filter;
}

void TfrmStatics::cbGroupChange() {
  filter_.group = filterFromBoxes().group;
  FilterSearch();
}

void TfrmStatics::cbMonthChange() {
  filter_.month = filterFromBoxes().month;
  FilterSearch();
}

void TfrmStatics::cbRegionChange() {
  const std::string region = filterFromBoxes().region;
  if (region == filter_.region) return;
  filter_.region = region;
  FilterSearch();
}

void TfrmStatics::cbChargingChange() {
  filter_.charging = filterFromBoxes().charging;
  FilterSearch();
}

void TfrmStatics::edCarNoKeyUp() {
  const std::string carNo = filterFromBoxes().carNo;
  // Keys that leave the text as it is (arrows, Shift) read nothing anew.
  if (carNo == filter_.carNo && dm_->qryFD().isOpen()) return;
  filter_.carNo = carNo;
  FilterSearch();
}

void TfrmStatics::btnSearchClick() {
  filter_ = filterFromBoxes();
  FilterSearch();
}

void TfrmStatics::FilterSearch() {
  // While disconnected the filter only waits for the next connect.
  if (!dm_->conFD().connected()) return;
  reopenTable();
}

void TfrmStatics::reopenTable(int currentRow) {
  const bool opened = runCommand(this, [this] {
    dm_->qryFD().open(filter_, sort_);
    if (allDays_ < 0) allDays_ = core::countAllDays(dm_->conFD());
  });
  if (!opened) dm_->qryFD().close();
  reloadTableGrid(currentRow);
  chartsStale_ = true;
  refreshCharts();
}

void TfrmStatics::Button1Click() {
  // Running SQL needs the database: connect, and let the box say so.
  if (!dm_->conFD().connected()) {
    cbDBcon->setChecked(true);
    cbDBconClick();
    if (!dm_->conFD().connected()) return;
  }
  runSql();
}

void TfrmStatics::runSql() {
  const QString text = mmoSQL->toPlainText();
  std::vector<std::string> lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
  // A memo's last line break ends its last line; it adds no empty line.
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  std::string changing;
  if (!runCommand(this, [&] {
        changing = core::firstChangingStatement(dm_->conFD(), text.toStdString());
      })) {
    dm_->qryFDSQL().close();
    reloadResultGrid();
    return;
  }
  if (changing.empty()) {
    runCommand(this, [&] {
      dm_->qryFDSQL().setSql(lines);
      dm_->qryFDSQL().open();
    });
    reloadResultGrid();
    return;
  }
  if (!dialogs::askYesNo(
          this,
          tr("이 SQL은 데이터를 바꿉니다:\n%1\n\n실행할까요?").arg(fromStd(changing).trimmed()),
          false)) {
    return;
  }
  // The table grid reads the table through an open statement: let go of it
  // while the data changes, then read both grids anew.
  const int row = currentTableRow();
  dm_->qryFD().close();
  dm_->qryFDSQL().close();
  struct Discard : core::RowSink {
    void begin(const std::vector<std::string>&) override {}
    void row(const core::RowView&) override {}
  } discard;
  core::SqlOutcome outcome;
  const bool ran = runCommand(this, [&] {
    outcome = core::runSql(dm_->conFD(), text.toStdString(), core::SqlAccess::ReadWrite, discard);
  });
  reloadResultGrid();
  allDays_ = -1;
  reopenTable(std::max(row, 0));
  runCommand(this, [this] { loadChoices(); });
  if (ran) {
    dialogs::showInformation(
        this, tr("%n개 행이 바뀌었습니다.", nullptr, static_cast<int>(outcome.rowsChanged)));
  }
}

void TfrmStatics::cbDBconClick() {
  if (cbDBcon->isChecked()) {
    const bool connected = runCommand(this, [this] { dm_->conFD().connect(); });
    // The box shows what is: checked only while connected.
    cbDBcon->setChecked(connected);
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
  }
  reloadResultGrid();
}

void TfrmStatics::btnMapClick() {
  runCommand(this, [this] { DrawMap(); });
}

void TfrmStatics::dbgBigDataSourceDblClick() {
  runCommand(this, [this] { DrawMap(); });
}

void TfrmStatics::scheduleMap() {
  // Moving through the rows with the keys shows only the row that stays.
  mapTimer_->start();
}

void TfrmStatics::DrawMap() {
  const core::DayQuery& query = dm_->qryFD();
  const int row = currentTableRow();
  // A closed table or one without rows has no current record to show.
  if (!query.isOpen() || row < 0) return;
  const auto at = static_cast<std::size_t>(row);
  const auto field = [&](const char* name) {
    return query.text(at, core::TableQuery::fieldIndex(name));
  };
  const std::string carNo = field("CarNO");
  const std::string dates = field("Dates");
  const QLocale locale;
  const auto hours = [&](const char* name) {
    const core::Value& v = query.value(at, core::TableQuery::fieldIndex(name));
    const double days = std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0;
    return locale.toString(core::roundDecimal(days * 24.0, 1), 'f', 1);
  };
  const core::Value& metres = query.value(at, core::TableQuery::fieldIndex("DistGPS"));
  const double km =
      std::holds_alternative<std::int64_t>(metres) ? std::get<std::int64_t>(metres) / 1000.0 : 0.0;
  lblMapCaption->setText(tr("%1 · %2 · %3 km · 주행 %4 h · 충전 %5 h")
                             .arg(fromStd(carNo), fromStd(dates),
                                  locale.toString(core::roundDecimal(km, 1), 'f', 1),
                                  hours("fRuntime"), hours("fChrTime")));
  mapTried_ = mapPageUrl(map_.serverUrl, carNo, dates);
  showingMapFailure_ = false;
  WebBrowser1->setUrl(mapTried_);
}

// The browser's own error page tells nothing about this program: say which
// address failed and how the map server is started.
void TfrmStatics::showMapFailure(const QUrl& tried) {
  showingMapFailure_ = true;
  const QString address = tried.toString().toHtmlEscaped();
  const QString html =
      QStringLiteral(
          "<html><head><meta charset=\"utf-8\"></head>"
          "<body style=\"font-family:sans-serif;margin:16px\"><h3>%1</h3>"
          "<p><code>%2</code></p><p>%3</p></body></html>")
          .arg(tr("지도 페이지를 불러오지 못했습니다"), address,
               tr("지도 서버가 실행 중인지 확인하세요. scripts/run 이 http://127.0.0.1:8000/ 에 "
                  "지도 서버를 시작합니다. 서버 주소는 Voltaryn.ini 의 MapServerUrl 입니다."));
  WebBrowser1->setHtml(html);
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
  if (currentRow > 0) dsBigData->fetchUntil(currentRow);
  updateRowCount();
  updateEmptyNotes();
  const int rows = dsBigData->rowCount();
  if (rows == 0) return;
  const int row = std::clamp(currentRow, 0, rows - 1);
  dbgBigDataSource->setCurrentIndex(dsBigData->index(row, 0));
  dbgBigDataSource->scrollTo(dsBigData->index(row, 0));
}

void TfrmStatics::updateRowCount() {
  if (!dm_->qryFD().isOpen()) {
    lblRowCount->clear();
    return;
  }
  const core::DayFilter& f = dm_->qryFD().filter();
  const bool everyDay =
      f.group < 1 && f.month.empty() && f.region.empty() && f.charging < 1 && f.carNo.empty();
  // Each count reads the whole table: an unfiltered view counts only once.
  qint64 shown = allDays_;
  if (!everyDay || allDays_ < 0) {
    runCommand(this, [&] { shown = core::countDays(dm_->conFD(), f); });
  }
  const QLocale locale;
  lblRowCount->setText(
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
  } else if (!dm_->qryFD().isOpen()) {
    table = tr("%1 의 BigData 표를 열 수 없습니다.").arg(path) + QLatin1Char('\n') + howTo;
  } else if (dsBigData->rowCount() == 0) {
    table = tr("필터에 맞는 날이 없습니다.");
  }
  lblTableEmpty->setText(table);
  lblTableEmpty->setVisible(!table.isEmpty());
  const bool resultEmpty = dm_->qryFDSQL().isOpen() && dsSQL->rowCount() == 0;
  lblResultEmpty->setText(resultEmpty ? tr("결과 행이 없습니다.") : QString());
  lblResultEmpty->setVisible(resultEmpty);
}

void TfrmStatics::reloadResultGrid(int currentRow) {
  dsSQL->reload();
  updateEmptyNotes();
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

QString TfrmStatics::recordName(QTableView* grid, int row) const {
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

void TfrmStatics::deleteCurrentRecord(QTableView* grid) {
  const QModelIndex current = grid->currentIndex();
  if (grid->model()->rowCount() == 0) return;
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

void TfrmStatics::copySelection(QTableView* grid) {
  QModelIndexList cells = grid->selectionModel()->selectedIndexes();
  if (cells.isEmpty() && grid->currentIndex().isValid()) cells << grid->currentIndex();
  if (cells.isEmpty()) return;
  std::sort(cells.begin(), cells.end(), [](const QModelIndex& a, const QModelIndex& b) {
    return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
  });
  // Whole values (not the clipped display) go out, one line per row, the
  // cells separated by tabs, as spreadsheets paste them.
  QString text;
  int lastRow = cells.first().row();
  bool first = true;
  for (const QModelIndex& cell : cells) {
    if (cell.row() != lastRow) {
      text += QLatin1Char('\n');
      lastRow = cell.row();
      first = true;
    }
    if (!first) text += QLatin1Char('\t');
    first = false;
    const QVariant whole = cell.data(Qt::ToolTipRole);
    QString value = whole.isValid() ? whole.toString() : cell.data().toString();
    value.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    text += value;
  }
  text += QLatin1Char('\n');
  QApplication::clipboard()->setText(text);
}
