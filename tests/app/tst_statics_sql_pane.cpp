// The statistics view's SQL bar over a small BigData table: "SQL Ex" and its
// result grid, failures, a long statement that runs beside the window and
// can be cancelled, and changes that ask first and run as one transaction.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <cstddef>
#include <string>

#include "app/dialogs.h"
#include "tests/app/statics_fixture.h"

using statics_fixture::allNos;
using statics_fixture::countWhere;

class TstStaticsSqlPane : public QObject, public statics_fixture::StaticsTest {
  Q_OBJECT

 private slots:
  void init() { initView(); }
  void cleanup() { cleanupView(); }

  void sqlRuns();
  void defaultSqlCountsTheMonthsDays();
  void sqlFailures_data();
  void sqlFailures();
  void longSqlLeavesTheViewAnswering();
  void cancelledChangeChangesNothing();
  void changingSqlAsksFirst();
  void sqlResultComesIntoView_data();
  void sqlResultComesIntoView();
};

void TstStaticsSqlPane::sqlRuns() {
  auto* result = child<QTableView>("DBGrid1");
  clickSqlEx();
  QCOMPARE(errors(), QStringList());
  QCOMPARE(result->model()->columnCount(), 10);
  QCOMPARE(result->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Groups"));
  QCOMPARE(result->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("day"));
  QCOMPARE(result->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("time"));
  // January holds car 157.0101 (two days) and car 957.0236 (one day).
  QCOMPARE(result->model()->rowCount(), 2);
  QCOMPARE(result->model()->index(0, 2).data().toString(), QStringLiteral("2"));

  // Computed reals show fifteen significant digits; long texts clip.
  child<QPlainTextEdit>("mmoSQL")->setPlainText(
      QStringLiteral("select 0.1 + 0.2 as r, 'abcdefghijklm' as t"));
  clickSqlEx();
  QCOMPARE(result->model()->index(0, 0).data().toString(), QStringLiteral("0.300000"));
  QCOMPARE(result->model()->index(0, 1).data().toString(), QStringLiteral("abcdefghij..."));
  QCOMPARE(result->model()->index(0, 1).data(Qt::ToolTipRole).toString(),
           QStringLiteral("abcdefghijklm"));

  // A second click runs the statement again: it sees a deleted row.
  child<QPlainTextEdit>("mmoSQL")->setPlainText(
      QStringLiteral("select count(*) as n\nfrom BigData\n"));
  clickSqlEx();
  QCOMPARE(result->model()->index(0, 0).data().toString(), QStringLiteral("6"));
  auto* grid = child<QTableView>("dbgBigDataSource");
  showActive();
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
  QCOMPARE(shownNos(), QList<int>({2, 3, 4, 5, 10001}));
  clickSqlEx();
  QCOMPARE(result->model()->index(0, 0).data().toString(), QStringLiteral("5"));
  QCOMPARE(errors(), QStringList());
}

// The statement the box starts with counts each car's days of January: the
// same cars and days the table grid shows with the month filter on January.
void TstStaticsSqlPane::defaultSqlCountsTheMonthsDays() {
  clickSqlEx();
  QCOMPARE(errors(), QStringList());
  auto* result = child<QTableView>("DBGrid1");
  QMap<QString, int> counted;
  for (int row = 0; row < result->model()->rowCount(); ++row) {
    counted[result->model()->index(row, 1).data().toString()] =
        result->model()->index(row, 2).data().toInt();
  }
  auto* month = child<QComboBox>("cbMonth");
  month->setCurrentIndex(month->findText(QStringLiteral("2021-01")));
  auto* grid = child<QTableView>("dbgBigDataSource");
  QMap<QString, int> shown;
  for (int row = 0; row < grid->model()->rowCount(); ++row) {
    ++shown[grid->model()->index(row, 2).data().toString()];
  }
  QCOMPARE(shown.size(), 2);
  QCOMPARE(counted, shown);
}

void TstStaticsSqlPane::sqlFailures_data() {
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("message");
  QTest::newRow("rejected") << "select nonsense\nfrom nowhere"
                            << "no such table: nowhere";
  QTest::newRow("only a comment") << "-- nothing"
                                  << "No SQL statement to run";
}

void TstStaticsSqlPane::sqlFailures() {
  QFETCH(QString, sql);
  QFETCH(QString, message);
  auto* result = child<QTableView>("DBGrid1");
  clickSqlEx();
  QCOMPARE(result->model()->rowCount(), 2);

  child<QPlainTextEdit>("mmoSQL")->setPlainText(sql);
  clickSqlEx();
  QCOMPARE(errors(), QStringList{message});
  QCOMPARE(result->model()->rowCount(), 0);
  QCOMPARE(result->model()->columnCount(), 0);
  // The view stays usable.
  child<QComboBox>("cbGroup")->setCurrentIndex(2);
  QCOMPARE(shownNos(), QList<int>({2, 3}));
}

// Counts far beyond what a test could wait for.
const char kEndlessSql[] =
    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1e15)\n"
    "select count(*) from n";

// A long statement runs beside the window: the view answers meanwhile, and
// "취소" or Escape ends the statement. The result grid keeps what it showed.
void TstStaticsSqlPane::longSqlLeavesTheViewAnswering() {
  auto* button = child<QPushButton>("Button1");
  auto* result = child<QTableView>("DBGrid1");
  auto* state = child<QLabel>("lblSqlState");
  clickSqlEx();
  QCOMPARE(result->model()->rowCount(), 2);
  QVERIFY(!state->isVisibleTo(view_.get()));

  child<QPlainTextEdit>("mmoSQL")->setPlainText(QString::fromUtf8(kEndlessSql));
  button->click();
  QCOMPARE(button->text(), QStringLiteral("취소"));
  QCOMPARE(state->text(), QStringLiteral("SQL 실행 중… (Esc: 취소)"));
  QVERIFY(state->isVisibleTo(view_.get()));
  QVERIFY(!child<QCheckBox>("cbDBcon")->isEnabled());
  // The window's thread is free: a timer fires, the car box takes text.
  bool fired = false;
  QTimer::singleShot(0, this, [&fired] { fired = true; });
  QTRY_VERIFY(fired);
  QTest::keyClicks(child<QLineEdit>("edCarNo"), QStringLiteral("0212"));
  QCOMPARE(child<QLineEdit>("edCarNo")->text(), QStringLiteral("0212"));
  QCOMPARE(button->text(), QStringLiteral("취소"));
  // What reads the database waits for the end of the run: the grid keeps
  // its rows, and says that the filter waits; the report is not offered.
  QCOMPARE(shownNos(), allNos());
  QCOMPARE(child<QLabel>("lblRowCount")->text(),
           QStringLiteral("필터는 SQL 실행이 끝나면 적용됩니다."));
  QVERIFY(!child<QPushButton>("btnReport")->isEnabled());
  // The result grid's rows are the last statement's meanwhile.
  QCOMPARE(child<QTabWidget>("tabLower")->tabText(0), QStringLiteral("SQL 결과 (이전 SQL)"));

  button->click();
  QTRY_COMPARE(button->text(), QStringLiteral("SQL Ex"));
  QCOMPARE(state->text(), QStringLiteral("SQL 실행을 취소했습니다. 바뀐 것은 없습니다."));
  QVERIFY(state->isVisibleTo(view_.get()));
  QCOMPARE(result->model()->rowCount(), 2);
  QCOMPARE(result->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Groups"));
  QCOMPARE(child<QTabWidget>("tabLower")->tabText(0), QStringLiteral("SQL 결과 (이전 SQL)"));
  QVERIFY(child<QCheckBox>("cbDBcon")->isEnabled());
  QVERIFY(child<QPushButton>("btnReport")->isEnabled());
  // The car number typed meanwhile filters the table now.
  QCOMPARE(shownNos(), QList<int>({2, 3}));
  QCOMPARE(child<QLabel>("lblRowCount")->text(), QStringLiteral("6일 중 2일"));
  QCOMPARE(errors(), QStringList());

  // Escape ends it too; the next statement runs as usual.
  showActive();
  child<QPlainTextEdit>("mmoSQL")->setFocus();
  button->click();
  QCOMPARE(button->text(), QStringLiteral("취소"));
  QTest::keyClick(child<QPlainTextEdit>("mmoSQL"), Qt::Key_Escape);
  QTRY_COMPARE(button->text(), QStringLiteral("SQL Ex"));
  QCOMPARE(result->model()->rowCount(), 2);
  child<QPlainTextEdit>("mmoSQL")->setPlainText(QStringLiteral("select count(*) from BigData"));
  clickSqlEx();
  QCOMPARE(result->model()->index(0, 0).data().toString(), QStringLiteral("6"));
  QCOMPARE(child<QTabWidget>("tabLower")->tabText(0), QStringLiteral("SQL 결과"));
  QVERIFY(!state->isVisibleTo(view_.get()));
  QCOMPARE(errors(), QStringList());

  // Closing the view ends a run that goes on.
  child<QPlainTextEdit>("mmoSQL")->setPlainText(QString::fromUtf8(kEndlessSql));
  button->click();
  QCOMPARE(button->text(), QStringLiteral("취소"));
  view_.reset();
}

// A change cancelled part-way changes nothing, also the statements before
// the one that was stopped; no count of changed rows is reported.
void TstStaticsSqlPane::cancelledChangeChangesNothing() {
  auto* button = child<QPushButton>("Button1");
  auto* grid = child<QTableView>("dbgBigDataSource");
  child<QPlainTextEdit>("mmoSQL")->setPlainText(
      QStringLiteral("update BigData set MaxR = 5 where No = 2;\n"
                     "update BigData set DistGPS = (") +
      QString::fromUtf8(kEndlessSql) + QStringLiteral(") where No = 3"));
  button->click();
  QCOMPARE(button->text(), QStringLiteral("취소"));
  // The table grid waits for the change, and says why.
  QCOMPARE(grid->model()->rowCount(), 0);
  QCOMPARE(child<QLabel>("lblTableEmpty")->text(), QStringLiteral("SQL 실행 중… (Esc: 취소)"));
  button->click();
  QTRY_COMPARE(button->text(), QStringLiteral("SQL Ex"));
  QCOMPARE(boxes_.size(), std::size_t{1});
  QCOMPARE(boxes_[0].first, dialogs::Kind::RiskyQuestion);
  QCOMPARE(shownNos(), allNos());
  QCOMPARE(grid->model()->index(1, 6).data().toString(), QStringLiteral("800"));
  QCOMPARE(grid->model()->index(2, 4).data().toString(), QStringLiteral("1200"));
  // Nothing was left half done: a change runs and stays after it.
  child<QPlainTextEdit>("mmoSQL")->setPlainText(
      QStringLiteral("update BigData set MaxR = 6 where No = 2"));
  clickSqlEx();
  QCOMPARE(boxes_.back().second, QStringLiteral("1개 행이 바뀌었습니다."));
  child<QCheckBox>("cbDBcon")->click();  // releases the file for the check below
  QCOMPARE(countWhere(dbPath().toStdString(), "MaxR = 6"), 1);
  QCOMPARE(countWhere(dbPath().toStdString(), "MaxR = 5 OR DistGPS <> 1200"), 0);
}

// An update in the SQL box runs once: reconnecting reopens only the table.
void TstStaticsSqlPane::changingSqlAsksFirst() {
  const std::string path = dbPath().toStdString();
  auto* sql = child<QPlainTextEdit>("mmoSQL");
  auto* toggle = child<QCheckBox>("cbDBcon");
  sql->setPlainText(QStringLiteral("update BigData set MaxR = MaxR + 1 where No = 2"));

  // No (the default) runs nothing.
  answer_ = false;
  clickSqlEx();
  QCOMPARE(boxes_.size(), std::size_t{1});
  QCOMPARE(boxes_[0].first, dialogs::Kind::RiskyQuestion);
  QVERIFY(boxes_[0].second.contains(QStringLiteral("update BigData set MaxR")));
  QCOMPARE(child<QTableView>("dbgBigDataSource")->model()->index(1, 6).data().toString(),
           QStringLiteral("800"));

  // Yes runs it once, reports the rows as information and shows them anew.
  answer_ = true;
  boxes_.clear();
  clickSqlEx();
  QCOMPARE(boxes_.size(), std::size_t{2});
  QCOMPARE(boxes_[1].first, dialogs::Kind::Information);
  QCOMPARE(boxes_[1].second, QStringLiteral("1개 행이 바뀌었습니다."));
  QCOMPARE(child<QTableView>("dbgBigDataSource")->model()->index(1, 6).data().toString(),
           QStringLiteral("801"));
  QCOMPARE(child<QTableView>("DBGrid1")->model()->columnCount(), 0);

  toggle->click();
  toggle->click();
  toggle->click();
  toggle->click();
  QVERIFY(toggle->isChecked());
  QCOMPARE(countWhere(path, "No = 2 AND MaxR = 801"), 1);
  QCOMPARE(child<QTableView>("dbgBigDataSource")->model()->index(1, 6).data().toString(),
           QStringLiteral("801"));
  QCOMPARE(errors(), QStringList());

  // The text is one transaction: a failing second statement undoes the first.
  sql->setPlainText(
      QStringLiteral("update BigData set MaxR = MaxR + 1 where No = 2;\n"
                     "select * from NoTable"));
  boxes_.clear();
  clickSqlEx();
  QCOMPARE(errors(), QStringList({QStringLiteral("no such table: NoTable")}));
  QCOMPARE(child<QTableView>("dbgBigDataSource")->model()->index(1, 6).data().toString(),
           QStringLiteral("801"));
  toggle->click();  // releases the file for the check below
  QCOMPARE(countWhere(path, "No = 2 AND MaxR = 801"), 1);
}

void TstStaticsSqlPane::sqlResultComesIntoView_data() {
  QTest::addColumn<int>("tab");
  QTest::newRow("from 차트") << 1;
  QTest::newRow("from 주행 · 충전") << 2;
}

// A result of "SQL Ex" run while another tab shows comes into view.
void TstStaticsSqlPane::sqlResultComesIntoView() {
  QFETCH(int, tab);
  auto* tabs = child<QTabWidget>("tabLower");
  auto* result = child<QTableView>("DBGrid1");
  tabs->setCurrentIndex(tab);
  clickSqlEx();
  QCOMPARE(tabs->currentWidget(), result);
  QCOMPARE(result->model()->rowCount(), 2);
  // A change has no result: the tab stays.
  tabs->setCurrentIndex(tab);
  child<QPlainTextEdit>("mmoSQL")->setPlainText(
      QStringLiteral("update BigData set MaxR = 5 where No = 2"));
  clickSqlEx();
  QCOMPARE(tabs->currentIndex(), tab);
  QCOMPARE(errors(), QStringList());
}

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  TstStaticsSqlPane test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_statics_sql_pane.moc"
