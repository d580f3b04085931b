// The statistics view's grids over a small BigData table: what a cell shows
// and what Ctrl+C copies, the order a title click gives, units under the
// titles, the notes of empty grids, rows read as the grid scrolls and
// Ctrl+Delete.
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <cstddef>
#include <memory>
#include <string>

#include "app/big_data.h"
#include "app/dialogs.h"
#include "app/statics.h"
#include "app/table_model.h"
#include "core/maps/map_settings.h"
#include "tests/app/statics_fixture.h"

using statics_fixture::allNos;
using statics_fixture::execOnSecondConnection;
using statics_fixture::writeLargeDatabase;

namespace {

// The columns of the first row that `sql` gives, as text.
QStringList firstRow(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
  QStringList texts;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return texts;
}

}  // namespace

class TstStaticsGrids : public QObject, public statics_fixture::StaticsTest {
  Q_OBJECT

 private slots:
  void init() { initView(); }
  void cleanup() { cleanupView(); }

  void longTextsShowClipped();
  void sortCountAndCopy();
  void numbersRoundAsSqlite();
  void emptyResultSaysSo();
  void deleteRecord_data();
  void deleteRecord();
  void copyTakesStoredValuesUnderTitles();
  void ctrlEndReachesTheLastRow();
  void unitsUnderTheTitles();
};

void TstStaticsGrids::longTextsShowClipped() {
  auto* grid = child<QTableView>("dbgBigDataSource");
  const QModelIndex usage = grid->model()->index(3, 19);
  QCOMPARE(usage.data().toString(), QStringLiteral("abcdefghijklmnopqrst..."));
  QCOMPARE(usage.data(Qt::ToolTipRole).toString(), QStringLiteral("abcdefghijklmnopqrstuvwxy"));
  QCOMPARE(grid->model()->index(3, 2).data().toString(), QStringLiteral("957.0236"));
  QVERIFY(grid->model()->index(3, 2).data(Qt::ToolTipRole).isNull());
}

// A click on a title orders the rows; the count and the copy follow.
void TstStaticsGrids::sortCountAndCopy() {
  auto* grid = child<QTableView>("dbgBigDataSource");
  view_->show();
  QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
  QHeaderView* header = grid->horizontalHeader();
  const int no = 0;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(no) + 5, header->height() / 2));
  const QList<int> first = shownNos();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(no) + 5, header->height() / 2));
  const QList<int> second = shownNos();
  QCOMPARE(first.size(), allNos().size());
  QList<int> reversed(first.rbegin(), first.rend());
  QCOMPARE(second, reversed);
  QCOMPARE(qMax(second.first(), first.first()), 10001);
  QVERIFY(view_->daySort().field == 0);

  // Units in the titles' tips; fractions with fixed decimals.
  QVERIFY(grid->model()->headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString().contains("(m)"));
  QVERIFY(grid->model()->headerData(13, Qt::Horizontal, Qt::ToolTipRole).toString().contains("%"));
  QCOMPARE(grid->model()->index(0, 11).data().toString(), QStringLiteral("0.0277"));
  QCOMPARE(grid->model()->index(0, 16).data().toString(), QStringLiteral("37.500000"));

  // Ctrl+C: the chosen rows under their titles, whole values, tab-separated.
  QTest::keyClicks(child<QLineEdit>("edCarNo"), QStringLiteral("957"));
  showActive();
  grid->setFocus();
  grid->selectRow(0);
  QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 3);
  QVERIFY(lines[0].startsWith(QStringLiteral("No\tGroups\tCarNO\tDates\t")));
  const QStringList cells = lines[1].split(QLatin1Char('\t'));
  QCOMPARE(cells.size(), 20);
  QCOMPARE(cells[0], QStringLiteral("4"));
  QCOMPARE(cells[2], QStringLiteral("957.0236"));
  QCOMPARE(cells[19], QStringLiteral("abcdefghijklmnopqrstuvwxy"));
  QCOMPARE(lines[2], QString());
  QCOMPARE(errors(), QStringList());
}

// The grid and the route caption round as SQLite's round() does: a decimal
// half rounds away from zero also where its double lies just below it
// (0.00375 days, 37.1234505 degrees, 12.35 km).
void TstStaticsGrids::numbersRoundAsSqlite() {
  const std::string path = dbPath().toStdString();
  auto* toggle = child<QCheckBox>("cbDBcon");
  toggle->click();
  QCOMPARE(execOnSecondConnection(path,
                                  "update BigData set DistGPS = 12350, fRuntime = 0.00375,"
                                  " fChrTime = 0.0625, \"GPS-Lat\" = 37.1234505 where No = 4"),
           SQLITE_OK);
  const QStringList sqlite =
      firstRow(path,
               "select printf('%.4f', round(fRuntime, 4)), printf('%.6f', round(\"GPS-Lat\", 6)),"
               " printf('%.1f', round(DistGPS / 1000.0, 1)) from BigData where No = 4");
  QCOMPARE(sqlite, QStringList({"0.0038", "37.123451", "12.4"}));
  toggle->click();

  QTest::keyClicks(child<QLineEdit>("edCarNo"), QStringLiteral("957"));
  QCOMPARE(shownNos(), QList<int>({4}));
  auto* grid = child<QTableView>("dbgBigDataSource");
  QCOMPARE(grid->model()->index(0, 11).data().toString(), sqlite[0]);
  QCOMPARE(grid->model()->index(0, 16).data().toString(), sqlite[1]);
  child<QPushButton>("btnMap")->click();
  QCOMPARE(
      child<QLabel>("lblMapCaption")->text(),
      QStringLiteral("957.0236 · 2021-01-05 · %1 km · 주행 0.1 h · 충전 1.5 h").arg(sqlite[2]));
  QCOMPARE(errors(), QStringList());
}

void TstStaticsGrids::emptyResultSaysSo() {
  QTest::keyClicks(child<QLineEdit>("edCarNo"), QStringLiteral("nothing"));
  QCOMPARE(shownNos(), QList<int>());
  QCOMPARE(child<QLabel>("lblTableEmpty")->text(), QStringLiteral("필터에 맞는 날이 없습니다."));
  QVERIFY(child<QLabel>("lblTableEmpty")->isVisibleTo(view_.get()));
  QCOMPARE(child<QLabel>("lblRowCount")->text(), QStringLiteral("6일 중 0일"));
  child<QPlainTextEdit>("mmoSQL")->setPlainText(QStringLiteral("select * from BigData where 0"));
  clickSqlEx();
  QVERIFY(child<QLabel>("lblResultEmpty")->isVisibleTo(view_.get()));
  QTest::keyClick(child<QLineEdit>("edCarNo"), Qt::Key_Backspace);
  child<QLineEdit>("edCarNo")->clear();
  QTest::keyClick(child<QLineEdit>("edCarNo"), Qt::Key_Backspace);
  QVERIFY(!child<QLabel>("lblTableEmpty")->isVisibleTo(view_.get()));
}

void TstStaticsGrids::deleteRecord_data() {
  QTest::addColumn<QString>("grid");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QList<int>>("left");
  QTest::newRow("table grid, Yes") << "dbgBigDataSource" << true << QList<int>({1, 2, 4, 5, 10001});
  QTest::newRow("table grid, No") << "dbgBigDataSource" << false << allNos();
  QTest::newRow("result grid, Yes") << "DBGrid1" << true << QList<int>({1, 2, 4, 5, 10001});
  QTest::newRow("result grid, No") << "DBGrid1" << false << allNos();
}

void TstStaticsGrids::deleteRecord() {
  QFETCH(QString, grid);
  QFETCH(bool, ok);
  QFETCH(QList<int>, left);
  child<QPlainTextEdit>("mmoSQL")->setPlainText(QStringLiteral("select * from BigData"));
  clickSqlEx();

  auto* view = child<QTableView>(grid.toLatin1().constData());
  showActive();
  view->setFocus();
  view->setCurrentIndex(view->model()->index(2, 0));  // the row of No 3
  answer_ = ok;
  QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
  QCOMPARE(boxes_.size(), std::size_t{1});
  // The question names car and day; No is its default.
  QCOMPARE(boxes_[0].first, dialogs::Kind::RiskyQuestion);
  QCOMPARE(boxes_[0].second, QStringLiteral("257.0212 차량의 2021-03-03 기록을 지울까요?"));
  QCOMPARE(view->model()->rowCount(), left.size());
  // The table grid shows the table as it is now.
  QCOMPARE(shownNos(), left);
  // The cursor stays on the same row: after a delete, on the record that
  // followed the deleted one.
  QCOMPARE(view->currentIndex().row(), 2);

  // Delete alone, without Ctrl, asks nothing.
  QTest::keyClick(view, Qt::Key_Delete);
  QCOMPARE(boxes_.size(), std::size_t{1});
}

// Ctrl+C gives what the table holds, not what the cell shows: 0.15688657
// where the grid shows 0.1569, under a line of the chosen columns' titles,
// in both grids.
void TstStaticsGrids::copyTakesStoredValuesUnderTitles() {
  auto* toggle = child<QCheckBox>("cbDBcon");
  toggle->click();
  QCOMPARE(execOnSecondConnection(dbPath().toStdString(),
                                  "update BigData set fRuntime = 0.15688657,"
                                  " \"GPS-Lat\" = 37.12345678901 where No = 4"),
           SQLITE_OK);
  toggle->click();
  showActive();
  auto* grid = child<QTableView>("dbgBigDataSource");
  QCOMPARE(grid->model()->index(3, 11).data().toString(), QStringLiteral("0.1569"));
  const auto copy = [](QTableView* from) {
    from->setFocus();
    QTest::keyClick(from, Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
  };

  // A whole row: every title, every value as stored.
  grid->selectionModel()->select(grid->model()->index(3, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QStringList lines = copy(grid).split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 3);
  QStringList titles;
  for (int column = 0; column < 20; ++column)
    titles << grid->model()->headerData(column, Qt::Horizontal).toString();
  QCOMPARE(lines[0], titles.join(QLatin1Char('\t')));
  const QStringList cells = lines[1].split(QLatin1Char('\t'));
  QCOMPARE(cells.size(), 20);
  QCOMPARE(cells[11], QStringLiteral("0.15688657"));
  QCOMPARE(cells[16], QStringLiteral("37.12345678901"));
  QCOMPARE(cells[17], QStringLiteral("127"));

  // Single cells of two rows and two columns: each keeps its column.
  grid->clearSelection();
  grid->selectionModel()->select(grid->model()->index(0, 2), QItemSelectionModel::Select);
  grid->selectionModel()->select(grid->model()->index(3, 11), QItemSelectionModel::Select);
  QCOMPARE(copy(grid), QStringLiteral("CarNO\tfRuntime\n157.0101\t\n\t0.15688657\n"));

  // The result grid: its column names, its values as stored.
  child<QPlainTextEdit>("mmoSQL")->setPlainText(
      QStringLiteral("select CarNO, fRuntime * 2 as twice from BigData where No = 4"));
  clickSqlEx();
  auto* result = child<QTableView>("DBGrid1");
  QCOMPARE(result->model()->index(0, 1).data().toString(), QStringLiteral("0.313773"));
  result->selectionModel()->select(result->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QCOMPARE(copy(result), QStringLiteral("CarNO\ttwice\n957.0236\t0.31377314\n"));
  QCOMPARE(errors(), QStringList());
}

// Rows come in pages of 256 as the grid scrolls; Ctrl+End still goes to the
// table's last row, and Ctrl+Home back to the first.
void TstStaticsGrids::ctrlEndReachesTheLastRow() {
  view_.reset();
  dm_.reset();
  QFile::remove(dbPath());
  writeLargeDatabase(dbPath().toStdString(), 1000);
  dm_ = std::make_unique<TdmBigData>();
  dm_->DataModuleCreate();
  view_ = std::make_unique<TfrmStatics>(dm_.get(), core::MapSettings{}, nullptr);
  showActive();
  auto* grid = child<QTableView>("dbgBigDataSource");
  QVERIFY(grid->model()->rowCount() < 1000);
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(grid->model()->rowCount(), 1000);
  QCOMPARE(grid->currentIndex().row(), 999);
  QCOMPARE(grid->currentIndex().siblingAtColumn(0).data().toInt(), 1000);
  QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
  QCOMPARE(grid->currentIndex().row(), 0);
  QCOMPARE(errors(), QStringList());
}

// Each column title has a second line with its unit; the titles stay the
// field names.
void TstStaticsGrids::unitsUnderTheTitles() {
  view_->show();
  QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
  auto* grid = child<QTableView>("dbgBigDataSource");
  const QList<QPair<int, QString>> units = {
      {0, ""},   {2, ""},   {4, "m"},  {6, "m"},  {7, "h:mm:ss"}, {8, "hh:mm:ss"}, {11, "일"},
      {13, "%"}, {14, "%"}, {16, "°"}, {17, "°"}, {18, ""},       {9, "h:mm:ss"},
  };
  QHeaderView* header = grid->horizontalHeader();
  for (const auto& [column, unit] : units) {
    QCOMPARE(grid->model()->headerData(column, Qt::Horizontal, UnitRole).toString(), unit);
    QVERIFY(grid->columnWidth(column) > header->fontMetrics().horizontalAdvance(unit));
  }
  QCOMPARE(grid->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("DistGPS"));
  QVERIFY2(header->height() >= 2 * header->fontMetrics().lineSpacing(),
           qPrintable(QString::number(header->height())));
}

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  TstStaticsGrids test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_statics_grids.moc"
