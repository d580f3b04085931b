// The statistics view as one over a small BigData table: how its parts start,
// with and without a database, and the "DB 연결" toggle that opens and
// releases the file for all of them.
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QWebEngineView>
#include <QtTest>
#include <string>

#include "app/big_data.h"
#include "app/statics.h"
#include "core/error.h"
#include "core/maps/map_settings.h"
#include "core/store/big_data_store.h"
#include "core/text/paths.h"
#include "tests/app/statics_fixture.h"
#include "tests/testing.h"

using statics_fixture::allNos;
using statics_fixture::execOnSecondConnection;
using statics_fixture::items;

class TstStatics : public QObject, public statics_fixture::StaticsTest {
  Q_OBJECT

 private slots:
  void init() { initView(); }
  void cleanup() { cleanupView(); }

  void startState();
  void startWithoutDatabase();
  void connectToggle();
  void reconnectBeforeAnySql();
  void uncheckedKeepsTheFileReleased();
};

void TstStatics::startState() {
  QCOMPARE(shownNos(), allNos());
  QCOMPARE(child<QComboBox>("cbGroup")->currentText(), QStringLiteral("전체"));
  QCOMPARE(items(child<QComboBox>("cbGroup")),
           QStringList({"전체", "1세부", "2세부", "3세부", "4세부", "5세부", "기타"}));
  // Months and regions are the table's, after "전체".
  QCOMPARE(items(child<QComboBox>("cbMonth")),
           QStringList({"전체", "2021-01", "2021-02", "2021-03"}));
  QCOMPARE(child<QComboBox>("cbMonth")->currentIndex(), 0);
  auto* region = child<QComboBox>("cbRegion");
  QCOMPARE(region->currentIndex(), -1);
  QCOMPARE(region->currentText(), QStringLiteral("전체"));
  QCOMPARE(items(region), QStringList({"전체", "광주", "대전", "서울", "제주"}));
  QCOMPARE(child<QComboBox>("cbCharging")->currentText(), QStringLiteral("전체"));
  QVERIFY(child<QCheckBox>("cbDBcon")->isChecked());
  QCOMPARE(child<QCheckBox>("cbDBcon")->text(), QStringLiteral("DB 연결"));
  QCOMPARE(child<QPushButton>("btnMap")->text(), QStringLiteral("지도"));
  QCOMPARE(child<QPushButton>("btnSearch")->text(), QStringLiteral("검색"));
  // Both time sums carry the same '12 hours' modifier and a day count.
  const QString sql = child<QPlainTextEdit>("mmoSQL")->toPlainText();
  QCOMPARE(sql.count(QStringLiteral("'12 hours'")), 2);
  QVERIFY(sql.contains(QStringLiteral("round(sum(fChrTime)-0.499,0)")));
  QVERIFY(child<QWebEngineView>("WebBrowser1")->url().isEmpty());
  QCOMPARE(child<QLabel>("lblRowCount")->text(), QStringLiteral("6일 중 6일"));

  // "검색" applies what the boxes show now, also text not yet confirmed.
  child<QLineEdit>("edCarNo")->setText(QStringLiteral("0212"));
  QCOMPARE(shownNos(), allNos());
  child<QPushButton>("btnSearch")->click();
  QCOMPARE(shownNos(), QList<int>({2, 3}));
  QVERIFY(boxes_.empty());
}

void TstStatics::startWithoutDatabase() {
  testing_util::TempDir empty;
  core::setProgramFolder(empty.path());
  TdmBigData dm;
  QString thrown;
  try {
    dm.DataModuleCreate();
  } catch (const core::Error& e) {
    thrown = QString::fromUtf8(e.what());
  }
  const QString path = QString::fromStdString(empty.file("BigData.db"));
  QCOMPARE(thrown, "Database \"" + path + "\" does not exist; make one with voltaryn-cli load-db");
  // Browsing never makes the file.
  QVERIFY(!core::fileExists(empty.file("BigData.db")));

  // The view opens on the closed table: an empty grid that says how to make
  // a database, a box that shows no connection, filters that stay quiet.
  TfrmStatics view(&dm, core::MapSettings{}, nullptr);
  auto* grid = view.findChild<QTableView*>("dbgBigDataSource");
  QCOMPARE(grid->model()->rowCount(), 0);
  QCOMPARE(grid->model()->columnCount(), 20);
  QVERIFY(!view.findChild<QCheckBox*>("cbDBcon")->isChecked());
  const QString note = view.findChild<QLabel*>("lblTableEmpty")->text();
  QVERIFY2(note.contains(path) && note.contains(QStringLiteral("voltaryn-cli load-db")),
           qPrintable(note));
  QVERIFY(view.findChild<QLabel*>("lblTableEmpty")->isVisibleTo(&view));
  view.findChild<QComboBox*>("cbGroup")->setCurrentIndex(1);
  QCOMPARE(grid->model()->rowCount(), 0);
  QCOMPARE(errors(), QStringList());
  // Checking the box tries again and names the path; the box stays unchecked.
  view.findChild<QCheckBox*>("cbDBcon")->click();
  QVERIFY(!view.findChild<QCheckBox*>("cbDBcon")->isChecked());
  QCOMPARE(errors(), QStringList{thrown});
  QVERIFY(!core::fileExists(empty.file("BigData.db")));
}

void TstStatics::connectToggle() {
  const std::string path = dbPath().toStdString();
  const std::string write = "update BigData set DistGPS = 7 where No = 2";
  clickSqlEx();
  child<QComboBox>("cbGroup")->setCurrentIndex(2);
  QCOMPARE(shownNos(), QList<int>({2, 3}));
  // While connected the file is held: another program cannot write it.
  QCOMPARE(execOnSecondConnection(path, write), SQLITE_BUSY);

  auto* toggle = child<QCheckBox>("cbDBcon");
  toggle->click();
  QVERIFY(!toggle->isChecked());
  QVERIFY(!dm_->conFD().connected());
  QCOMPARE(shownNos(), QList<int>());
  QCOMPARE(child<QTableView>("DBGrid1")->model()->rowCount(), 0);
  QCOMPARE(execOnSecondConnection(path, write), SQLITE_OK);

  // A filter change while disconnected is kept for the next open.
  child<QComboBox>("cbMonth")->setCurrentIndex(3);
  QCOMPARE(shownNos(), QList<int>());

  toggle->click();
  QVERIFY(toggle->isChecked());
  QCOMPARE(shownNos(), QList<int>({2, 3}));
  // The SQL result is cleared, not run again.
  QCOMPARE(child<QTableView>("DBGrid1")->model()->rowCount(), 0);
  QCOMPARE(child<QTableView>("dbgBigDataSource")->model()->index(0, 4).data().toString(),
           QStringLiteral("7"));
  QCOMPARE(errors(), QStringList());
}

void TstStatics::reconnectBeforeAnySql() {
  auto* toggle = child<QCheckBox>("cbDBcon");
  toggle->click();
  toggle->click();
  QCOMPARE(errors(), QStringList());
  QVERIFY(toggle->isChecked());
  QVERIFY(dm_->conFD().connected());
  QCOMPARE(shownNos(), allNos());

  // SQL Ex while disconnected connects again, and the box says so.
  toggle->click();
  clickSqlEx();
  QVERIFY(toggle->isChecked());
  QVERIFY(dm_->conFD().connected());
  QCOMPARE(child<QTableView>("DBGrid1")->model()->rowCount(), 2);
  QCOMPARE(shownNos(), allNos());
}

// While unchecked nothing takes the file: another program can lock it
// exclusively through filter changes, the map and the search button.
void TstStatics::uncheckedKeepsTheFileReleased() {
  const std::string path = dbPath().toStdString();
  auto* toggle = child<QCheckBox>("cbDBcon");
  QCOMPARE(execOnSecondConnection(path, "BEGIN EXCLUSIVE; COMMIT"), SQLITE_BUSY);
  toggle->click();
  QCOMPARE(execOnSecondConnection(path, "BEGIN EXCLUSIVE; COMMIT"), SQLITE_OK);
  child<QComboBox>("cbGroup")->setCurrentIndex(2);
  QTest::keyClicks(child<QLineEdit>("edCarNo"), QStringLiteral("02"));
  child<QPushButton>("btnSearch")->click();
  child<QPushButton>("btnMap")->click();
  QVERIFY(!toggle->isChecked());
  QVERIFY(!dm_->conFD().connected());
  QCOMPARE(execOnSecondConnection(path, "BEGIN EXCLUSIVE; COMMIT"), SQLITE_OK);
  QCOMPARE(shownNos(), QList<int>());
  QCOMPARE(child<QLabel>("lblTableEmpty")->text(),
           QStringLiteral("데이터베이스 연결이 끊겨 있습니다. \"DB 연결\"을 켜세요."));
  // Checking applies the filters kept meanwhile.
  toggle->click();
  QCOMPARE(shownNos(), QList<int>({2, 3}));
  QCOMPARE(errors(), QStringList());
}

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  TstStatics test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_statics.moc"
