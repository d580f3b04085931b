// The statistics view over a small BigData table: the five filters and
// their combination, free SQL, the connect toggle, row deletion and the map
// address of the current row.
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QWebEngineView>
#include <QtTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/big_data.h"
#include "app/dialogs.h"
#include "app/map_viewer.h"
#include "app/statics.h"
#include "core/error.h"
#include "core/store/big_data_store.h"
#include "core/store/filter_text.h"
#include "core/text/paths.h"
#include "tests/app/ui_checks.h"
#include "tests/testing.h"

namespace {

const char kServerUrl[] = "http://127.0.0.1:9/Map/";

const char kSchema[] =
    "CREATE TABLE BigData (No INTEGER, Groups INTEGER, CarNO TEXT, Dates TEXT, DistGPS INTEGER,"
    " DistCan INTEGER, MaxR INTEGER, RunTime TEXT, RunStart TEXT, ChrTime TEXT, ChrStart TEXT,"
    " fRuntime REAL, fChrTime REAL, SOCstr INTEGER, SOCend INTEGER, \"GPS-File\" TEXT,"
    " \"GPS-str\" INTEGER, \"GPS-end\" INTEGER, \"GPS-Lat\" REAL, \"GPS-Lon\" REAL,"
    " Region TEXT, Usage TEXT);";

// No, Groups, CarNO, Dates, ChrTime, Region, Usage; the other columns are
// plain numbers and times. The last row's No hides it behind every filter.
struct FixtureRow {
  int no;
  int group;
  const char* carNo;
  const char* dates;
  const char* chrTime;
  const char* region;
  const char* usage;
};
const FixtureRow kRows[] = {
    {1, 1, "157.0101", "2021-01-05", "00:00:00", "광주", "업무용"},
    {2, 2, "257.0212", "2021-03-02", "01:10:00", "서울", "업무용"},
    {3, 2, "257.0212", "2021-03-03", "00:00:00", "서울", "업무용"},
    {4, 9, "957.0236", "2021-01-05", "00:30:00", "대전", "abcdefghijklmnopqrstuvwxy"},
    {5, 3, "357'0312", "2021-02-11", "00:00:00", "제주", "업무용"},
    {10001, 1, "157.0101", "2021-01-06", "00:00:00", "광주", "업무용"},
};

void exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "?";
    sqlite3_free(message);
    QFAIL(text.c_str());
  }
}

void writeFixtureDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  QCOMPARE(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  exec(db, kSchema);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO BigData VALUES (?1, ?2, ?3, ?4, 1200, 1150, 800, '00:40:00',"
                     " '08:00:00', ?5, '00:00:00', 0.0277, 0.01, 90, 70, 'A123_GPS.csv', 1, 30,"
                     " 37.5, 127.0, ?6, ?7)",
                     -1, &insert, nullptr);
  for (const FixtureRow& row : kRows) {
    sqlite3_bind_int(insert, 1, row.no);
    sqlite3_bind_int(insert, 2, row.group);
    sqlite3_bind_text(insert, 3, row.carNo, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, row.dates, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 5, row.chrTime, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 6, row.region, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 7, row.usage, -1, SQLITE_STATIC);
    QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

// Runs `sql` on a second connection that does not wait for locks.
int execOnSecondConnection(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_busy_timeout(db, 0);
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc;
}

QList<int> allNos() { return {1, 2, 3, 4, 5, 10001}; }

QStringList items(const QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
  return texts;
}
QList<int> filteredNos() { return {1, 2, 3, 4, 5}; }

}  // namespace

class TstStatics : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void startState();
  void startWithoutDatabase();
  void layout();
  void singleFilter_data();
  void singleFilter();
  void combinedFilters();
  void carNumberKeys();
  void regionTypedText();
  void longTextsShowClipped();
  void sqlRuns();
  void sqlFailures_data();
  void sqlFailures();
  void connectToggle();
  void reconnectBeforeAnySql();
  void deleteRecord_data();
  void deleteRecord();
  void mapFromButtonAndDoubleClick();
  void mapWithoutRows();
  void choicesFollowTheTable();
  void mapAddress_data();
  void mapAddress();

 private:
  // Shows the view as the active window, where its key sequences work.
  void showActive() {
    view_->show();
    view_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view_.get()));
  }
  template <typename T>
  T* child(const char* name) {
    T* widget = view_->findChild<T*>(QLatin1String(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
  }
  QList<int> shownNos();
  QStringList errors() const;
  QString dbPath() const { return QString::fromStdString(dir_->file("BigData.db")); }

  std::unique_ptr<testing_util::TempDir> dir_;
  std::unique_ptr<TdmBigData> dm_;
  std::unique_ptr<TfrmStatics> view_;
  std::vector<std::pair<dialogs::Kind, QString>> boxes_;
  bool answer_ = true;
};

void TstStatics::init() {
  dir_ = std::make_unique<testing_util::TempDir>();
  core::setProgramFolder(dir_->path());
  writeFixtureDatabase(dir_->file("BigData.db"));
  boxes_.clear();
  answer_ = true;
  dialogs::setHook([this](dialogs::Kind kind, const QString& text) {
    boxes_.emplace_back(kind, text);
    return answer_;
  });
  dm_ = std::make_unique<TdmBigData>();
  dm_->DataModuleCreate();
  core::MapSettings map;
  map.serverUrl = kServerUrl;
  view_ = std::make_unique<TfrmStatics>(dm_.get(), map, nullptr);
  view_->resize(1111, 730);
}

void TstStatics::cleanup() {
  view_.reset();
  dm_.reset();
  dialogs::setHook(nullptr);
  dir_.reset();
}

QList<int> TstStatics::shownNos() {
  auto* grid = child<QTableView>("dbgBigDataSource");
  QList<int> nos;
  for (int row = 0; row < grid->model()->rowCount(); ++row) {
    nos << grid->model()->index(row, 0).data().toInt();
  }
  return nos;
}

QStringList TstStatics::errors() const {
  QStringList texts;
  for (const auto& [kind, text] : boxes_) {
    if (kind == dialogs::Kind::Error) texts << text;
  }
  return texts;
}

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
  QCOMPARE(child<QPlainTextEdit>("mmoSQL")->toPlainText(),
           QStringLiteral("select Groups, LTRIM(CarNO,8), count(*), sum(fRunTime), "
                          "round(sum(fRunTime)-0.499,0) as day, Time(sum(fRunTime),'12 hours') "
                          "as time, sum(fChrTime), Time(sum(fChrTime)), LTrim(Region,3)\n"
                          "FROM BigData WHERE Dates like '2021-01%' \n"
                          "Group by CarNO"));
  QVERIFY(!dm_->qryFD().filtered());
  QVERIFY(child<QWebEngineView>("WebBrowser1")->url().isEmpty());

  // The search button has no action of its own.
  child<QPushButton>("btnSearch")->click();
  QCOMPARE(shownNos(), allNos());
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
  QCOMPARE(thrown, QStringLiteral("no such table: BigData"));
  QVERIFY(core::fileExists(empty.file("BigData.db")));

  // The view opens on the closed table: an empty grid that filters quietly.
  TfrmStatics view(&dm, core::MapSettings{}, nullptr);
  auto* grid = view.findChild<QTableView*>("dbgBigDataSource");
  QCOMPARE(grid->model()->rowCount(), 0);
  QCOMPARE(grid->model()->columnCount(), 20);
  view.findChild<QComboBox*>("cbGroup")->setCurrentIndex(1);
  QCOMPARE(grid->model()->rowCount(), 0);
  QCOMPARE(errors(), QStringList());
}

void TstStatics::layout() {
  view_->show();
  QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
  // The design's sizes are where the panes start and the least the controls get.
  QVERIFY(child<QWidget>("pnlUpper")->height() >= 300);
  QVERIFY(child<QWidget>("pnlSub")->height() >= 40);
  QVERIFY(child<QWidget>("pnlQry")->height() >= 72);
  QVERIFY(child<QPushButton>("Button1")->width() >= 75);
  QVERIFY(child<QPushButton>("Button1")->height() >= 28);
  QVERIFY(child<QPlainTextEdit>("mmoSQL")->height() >= 70);
  // The SQL bar is no higher than its box needs.
  QVERIFY(child<QWidget>("pnlQry")->height() <= child<QPlainTextEdit>("mmoSQL")->height() + 4);
  const int browser = child<QWebEngineView>("WebBrowser1")->width();
  QVERIFY(browser >= 500);
  QVERIFY(child<QTableView>("DBGrid1")->width() > 0);
  const QStringList faults = ui_checks::layoutFaults(view_.get());
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  // The filter bar holds its controls left to right in the design's order,
  // each box at least its design width.
  const char* const order[] = {"Label1",    "cbGroup", "Label2",     "cbMonth", "Label3",
                               "cbRegion",  "Label4",  "cbCharging", "Label5",  "edCarNo",
                               "btnSearch", "btnMap",  "cbDBcon"};
  for (std::size_t i = 1; i < std::size(order); ++i)
    QVERIFY2(child<QWidget>(order[i])->x() > child<QWidget>(order[i - 1])->geometry().right(),
             order[i]);
  const struct {
    const char* control;
    int width;
  } widths[] = {{"cbGroup", 59}, {"cbMonth", 68},   {"cbRegion", 67}, {"cbCharging", 71},
                {"edCarNo", 81}, {"btnSearch", 97}, {"btnMap", 75},   {"cbDBcon", 64}};
  for (const auto& c : widths) QVERIFY2(child<QWidget>(c.control)->width() >= c.width, c.control);

  // A wider view keeps the browser's width and moves the toggle along.
  auto* toggle = child<QCheckBox>("cbDBcon");
  const int gap = child<QWidget>("pnlSub")->width() - toggle->geometry().right();
  view_->resize(1400, 730);
  QTRY_COMPARE(child<QWidget>("pnlSub")->width() - toggle->geometry().right(), gap);
  QCOMPARE(child<QWebEngineView>("WebBrowser1")->width(), browser);

  auto* grid = child<QTableView>("dbgBigDataSource");
  QCOMPARE(grid->model()->columnCount(), 20);
  QStringList titles;
  for (int column = 0; column < 20; ++column) {
    titles << grid->model()->headerData(column, Qt::Horizontal).toString();
  }
  QCOMPARE(titles, QStringList({"No",       "Groups",   "CarNO",    "Dates",    "DistGPS",
                                "DistCan",  "MaxR",     "RunTime",  "RunStart", "ChrTime",
                                "ChrStart", "fRuntime", "fChrTime", "SOCstr",   "SOCend",
                                "GPS-File", "GPS-Lat",  "GPS-Lon",  "Region",   "Usage"}));
  QCOMPARE(grid->columnWidth(19), 64);
  QVERIFY(grid->columnWidth(15) > grid->columnWidth(3));  // GPS-File is 20 wide, Dates 10
  QVERIFY(grid->verticalHeader()->isVisible());
  QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);

  // A filter change keeps the widths the user gave the columns.
  grid->setColumnWidth(2, 150);
  child<QComboBox>("cbGroup")->setCurrentIndex(2);
  QCOMPARE(grid->columnWidth(2), 150);
  QCOMPARE(grid->columnWidth(19), 64);
}

void TstStatics::singleFilter_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("position");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QList<int>>("nos");

  QTest::newRow("group 2세부") << "cbGroup" << 2 << "(NO<10000) AND (GROUPS=2)" << QList<int>{2, 3};
  QTest::newRow("group 3세부") << "cbGroup" << 3 << "(NO<10000) AND (GROUPS=3)" << QList<int>{5};
  QTest::newRow("group 기타") << "cbGroup" << 6 << "(NO<10000) AND (GROUPS=9)" << QList<int>{4};
  QTest::newRow("group 전체 hides No 10000 and more")
      << "cbGroup" << 0 << "(NO<10000)" << filteredNos();
  QTest::newRow("month 2021-01") << "cbMonth" << 1 << "(NO<10000) AND (Dates LIKE '%2021-01%')"
                                 << QList<int>{1, 4};
  QTest::newRow("region 서울") << "cbRegion" << 3 << "(NO<10000) AND (Region LIKE '%서울%')"
                               << QList<int>{2, 3};
  QTest::newRow("region 전체 chosen") << "cbRegion" << 0 << "(NO<10000)" << filteredNos();
  QTest::newRow("charging 충전사용")
      << "cbCharging" << 1 << "(NO<10000) AND (ChrTime NOT LIKE '%00:00:00%')" << QList<int>{2, 4};
  QTest::newRow("charging 충전없음")
      << "cbCharging" << 2 << "(NO<10000) AND (ChrTime LIKE '%00:00:00%')" << QList<int>{1, 3, 5};
}

void TstStatics::singleFilter() {
  QFETCH(QString, control);
  QFETCH(int, position);
  QFETCH(QString, filter);
  QFETCH(QList<int>, nos);

  auto* box = child<QComboBox>(control.toLatin1().constData());
  // "전체" is already selected in most boxes: pick another item first.
  if (box->currentIndex() == position) box->setCurrentIndex(position + 1);
  box->setCurrentIndex(position);
  QCOMPARE(QString::fromStdString(dm_->qryFD().filter()), filter);
  QVERIFY(dm_->qryFD().filtered());
  QCOMPARE(shownNos(), nos);
  // The matching rows show from the first one.
  QCOMPARE(child<QTableView>("dbgBigDataSource")->currentIndex().row(), 0);
  QCOMPARE(errors(), QStringList());
}

void TstStatics::combinedFilters() {
  child<QComboBox>("cbGroup")->setCurrentIndex(2);
  child<QComboBox>("cbMonth")->setCurrentIndex(3);
  child<QComboBox>("cbCharging")->setCurrentIndex(2);
  QTest::keyClicks(child<QLineEdit>("edCarNo"), QStringLiteral("12"));
  QCOMPARE(QString::fromStdString(dm_->qryFD().filter()),
           QStringLiteral("(NO<10000) AND (GROUPS=2) AND (Dates LIKE '%2021-03%') AND "
                          "(ChrTime LIKE '%00:00:00%') AND (CarNo LIKE '%12%')"));
  QCOMPARE(shownNos(), QList<int>{3});
  QCOMPARE(view_->filterClauses().GroupFilter, std::string("(GROUPS=2)"));

  // Back to "전체" everywhere: filtering stays on with "(NO<10000)".
  child<QComboBox>("cbGroup")->setCurrentIndex(0);
  child<QComboBox>("cbMonth")->setCurrentIndex(0);
  child<QComboBox>("cbCharging")->setCurrentIndex(0);
  auto* edit = child<QLineEdit>("edCarNo");
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QCOMPARE(QString::fromStdString(dm_->qryFD().filter()), QStringLiteral("(NO<10000)"));
  QVERIFY(dm_->qryFD().filtered());
  QCOMPARE(shownNos(), filteredNos());
  QCOMPARE(errors(), QStringList());
}

void TstStatics::carNumberKeys() {
  auto* edit = child<QLineEdit>("edCarNo");
  // A single quote is part of the searched text and cannot end the literal.
  QTest::keyClicks(edit, QStringLiteral("7'0"));
  QCOMPARE(view_->filterClauses().CarNoFilter, std::string("(CarNo LIKE '%7''0%')"));
  QCOMPARE(shownNos(), QList<int>{5});
  QCOMPARE(errors(), QStringList());

  // Pasted text counts only from the next key release, also of a key that
  // does not change the text.
  edit->setText(QStringLiteral("0212"));
  QCOMPARE(shownNos(), QList<int>{5});
  QTest::keyClick(edit, Qt::Key_Left);
  QCOMPARE(shownNos(), QList<int>({2, 3}));

  // "%" and "_" act as wildcards.
  edit->clear();
  QTest::keyClicks(edit, QStringLiteral("57_02%2"));
  QCOMPARE(shownNos(), QList<int>({2, 3}));
  QCOMPARE(errors(), QStringList());
}

void TstStatics::regionTypedText() {
  auto* region = child<QComboBox>("cbRegion");
  QVERIFY(region->lineEdit());
  // Typed text that names no item changes nothing.
  region->lineEdit()->setText(QStringLiteral("부산"));
  QTest::keyClick(region->lineEdit(), Qt::Key_Return);
  QCOMPARE(region->currentIndex(), -1);
  QVERIFY(!dm_->qryFD().filtered());
  // Text that names an item selects it and filters by it.
  region->lineEdit()->setText(QStringLiteral("제주"));
  QTest::keyClick(region->lineEdit(), Qt::Key_Return);
  QCOMPARE(region->currentIndex(), 4);
  QCOMPARE(view_->filterClauses().RegionFilter, std::string("(Region LIKE '%제주%')"));
  QCOMPARE(shownNos(), QList<int>{5});
  QCOMPARE(errors(), QStringList());
}

void TstStatics::longTextsShowClipped() {
  auto* grid = child<QTableView>("dbgBigDataSource");
  const QModelIndex usage = grid->model()->index(3, 19);
  QCOMPARE(usage.data().toString(), QStringLiteral("abcdefghijklmnopqrst..."));
  QCOMPARE(usage.data(Qt::ToolTipRole).toString(), QStringLiteral("abcdefghijklmnopqrstuvwxy"));
  QCOMPARE(grid->model()->index(3, 2).data().toString(), QStringLiteral("957.0236"));
  QVERIFY(grid->model()->index(3, 2).data(Qt::ToolTipRole).isNull());
}

void TstStatics::sqlRuns() {
  auto* result = child<QTableView>("DBGrid1");
  child<QPushButton>("Button1")->click();
  QCOMPARE(errors(), QStringList());
  QCOMPARE(result->model()->columnCount(), 9);
  QCOMPARE(result->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Groups"));
  QCOMPARE(result->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("day"));
  QCOMPARE(result->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("time"));
  // January holds car 157.0101 (two days) and car 957.0236 (one day).
  QCOMPARE(result->model()->rowCount(), 2);
  QCOMPARE(result->model()->index(0, 2).data().toString(), QStringLiteral("2"));

  // Computed reals show fifteen significant digits; long texts clip.
  child<QPlainTextEdit>("mmoSQL")->setPlainText(
      QStringLiteral("select 0.1 + 0.2 as r, 'abcdefghijklm' as t"));
  child<QPushButton>("Button1")->click();
  QCOMPARE(result->model()->index(0, 0).data().toString(), QStringLiteral("0.3"));
  QCOMPARE(result->model()->index(0, 1).data().toString(), QStringLiteral("abcdefghij..."));
  QCOMPARE(result->model()->index(0, 1).data(Qt::ToolTipRole).toString(),
           QStringLiteral("abcdefghijklm"));

  // A second click runs the statement again: it sees a deleted row.
  child<QPlainTextEdit>("mmoSQL")->setPlainText(
      QStringLiteral("select count(*) as n\nfrom BigData\n"));
  child<QPushButton>("Button1")->click();
  QCOMPARE(result->model()->index(0, 0).data().toString(), QStringLiteral("6"));
  auto* grid = child<QTableView>("dbgBigDataSource");
  showActive();
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
  child<QPushButton>("Button1")->click();
  QCOMPARE(result->model()->index(0, 0).data().toString(), QStringLiteral("5"));
  QCOMPARE(errors(), QStringList());
}

void TstStatics::sqlFailures_data() {
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("message");
  QTest::newRow("rejected") << "select nonsense\nfrom nowhere"
                            << "no such table: nowhere";
  QTest::newRow("no result set") << "update BigData set DistGPS = 0 where No = 1"
                                 << "The statement ran but returned no result set (1 row changed)";
}

void TstStatics::sqlFailures() {
  QFETCH(QString, sql);
  QFETCH(QString, message);
  auto* result = child<QTableView>("DBGrid1");
  child<QPushButton>("Button1")->click();
  QCOMPARE(result->model()->rowCount(), 2);

  child<QPlainTextEdit>("mmoSQL")->setPlainText(sql);
  child<QPushButton>("Button1")->click();
  QCOMPARE(errors(), QStringList{message});
  QCOMPARE(result->model()->rowCount(), 0);
  QCOMPARE(result->model()->columnCount(), 0);
  // The view stays usable.
  child<QComboBox>("cbGroup")->setCurrentIndex(2);
  QCOMPARE(shownNos(), QList<int>({2, 3}));
}

void TstStatics::connectToggle() {
  const std::string path = dbPath().toStdString();
  const std::string write = "update BigData set DistGPS = 7 where No = 2";
  child<QPushButton>("Button1")->click();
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
  QCOMPARE(child<QTableView>("DBGrid1")->model()->rowCount(), 2);
  QCOMPARE(child<QTableView>("dbgBigDataSource")->model()->index(0, 4).data().toString(),
           QStringLiteral("7"));
  QCOMPARE(errors(), QStringList());
}

void TstStatics::reconnectBeforeAnySql() {
  auto* toggle = child<QCheckBox>("cbDBcon");
  toggle->click();
  toggle->click();
  QCOMPARE(errors(), QStringList{"No SQL statement to run"});
  QVERIFY(toggle->isChecked());
  QVERIFY(dm_->conFD().connected());
  QCOMPARE(shownNos(), allNos());

  // SQL Ex while disconnected connects again; the toggle keeps its state.
  toggle->click();
  child<QPushButton>("Button1")->click();
  QVERIFY(!toggle->isChecked());
  QCOMPARE(child<QTableView>("DBGrid1")->model()->rowCount(), 2);
  QCOMPARE(shownNos(), QList<int>());
}

void TstStatics::deleteRecord_data() {
  QTest::addColumn<QString>("grid");
  QTest::addColumn<int>("row");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QList<int>>("left");
  QTest::addColumn<int>("currentNo");  // No of the current row afterwards
  // The row after the deleted one becomes current; after the last, the new
  // last row.
  QTest::newRow("table grid, OK") << "dbgBigDataSource" << 2 << true
                                  << QList<int>({1, 2, 4, 5, 10001}) << 4;
  QTest::newRow("table grid, last row")
      << "dbgBigDataSource" << 5 << true << QList<int>({1, 2, 3, 4, 5}) << 5;
  QTest::newRow("table grid, Cancel") << "dbgBigDataSource" << 2 << false << allNos() << 3;
  QTest::newRow("result grid, OK")
      << "DBGrid1" << 2 << true << QList<int>({1, 2, 4, 5, 10001}) << 4;
  QTest::newRow("result grid, last row")
      << "DBGrid1" << 5 << true << QList<int>({1, 2, 3, 4, 5}) << 5;
  QTest::newRow("result grid, Cancel") << "DBGrid1" << 2 << false << allNos() << 3;
}

void TstStatics::deleteRecord() {
  QFETCH(QString, grid);
  QFETCH(int, row);
  QFETCH(bool, ok);
  QFETCH(QList<int>, left);
  QFETCH(int, currentNo);
  child<QPlainTextEdit>("mmoSQL")->setPlainText(QStringLiteral("select * from BigData"));
  child<QPushButton>("Button1")->click();

  auto* view = child<QTableView>(grid.toLatin1().constData());
  showActive();
  view->setFocus();
  view->setCurrentIndex(view->model()->index(row, 0));
  answer_ = ok;
  QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
  QCOMPARE(boxes_.size(), std::size_t{1});
  QCOMPARE(boxes_[0].first, dialogs::Kind::Confirmation);
  QCOMPARE(boxes_[0].second, QStringLiteral("Delete record?"));
  QCOMPARE(view->model()->rowCount(), left.size());
  QCOMPARE(view->model()->index(view->currentIndex().row(), 0).data().toInt(), currentNo);

  // The table itself lost the row: read it anew.
  dm_->qryFD().open();
  child<QComboBox>("cbGroup")->setCurrentIndex(1);
  child<QComboBox>("cbGroup")->setCurrentIndex(0);
  left.removeAll(10001);
  QCOMPARE(shownNos(), left);

  // Delete alone, without Ctrl, asks nothing.
  QTest::keyClick(view, Qt::Key_Delete);
  QCOMPARE(boxes_.size(), std::size_t{1});
}

void TstStatics::mapFromButtonAndDoubleClick() {
  view_->show();
  QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
  auto* grid = child<QTableView>("dbgBigDataSource");
  auto* browser = child<QWebEngineView>("WebBrowser1");
  const QUrl expected(
      QStringLiteral("http://127.0.0.1:9/Map/2021-01/Map_957.0236_2021-01-05.html"));

  // Without a selection the current record is the first row.
  child<QPushButton>("btnMap")->click();
  QCOMPARE(browser->url(),
           QUrl(QStringLiteral("http://127.0.0.1:9/Map/2021-01/Map_157.0101_2021-01-05.html")));

  grid->setCurrentIndex(grid->model()->index(3, 0));
  child<QPushButton>("btnMap")->click();
  QCOMPARE(browser->url(), expected);

  // A double click on another row makes it current and shows its map.
  const QRect cell = grid->visualRect(grid->model()->index(1, 2));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QCOMPARE(browser->url(),
           QUrl(QStringLiteral("http://127.0.0.1:9/Map/2021-03/Map_257.0212_2021-03-02.html")));

  // The result grid's selection does not count.
  child<QPushButton>("Button1")->click();
  auto* result = child<QTableView>("DBGrid1");
  result->setCurrentIndex(result->model()->index(1, 0));
  child<QPushButton>("btnMap")->click();
  QCOMPARE(browser->url(),
           QUrl(QStringLiteral("http://127.0.0.1:9/Map/2021-03/Map_257.0212_2021-03-02.html")));
  QCOMPARE(errors(), QStringList());
}

// The month and region boxes offer what the table holds when the view opens
// and again at every connect; a chosen item that is still there stays chosen,
// one that is gone falls back to "전체" and its clause goes.
void TstStatics::choicesFollowTheTable() {
  const std::string path = dbPath().toStdString();
  auto* month = child<QComboBox>("cbMonth");
  auto* region = child<QComboBox>("cbRegion");
  auto* toggle = child<QCheckBox>("cbDBcon");
  month->setCurrentIndex(month->findText(QStringLiteral("2021-03")));
  region->setCurrentIndex(region->findText(QStringLiteral("광주")));
  toggle->click();
  QCOMPARE(execOnSecondConnection(
               path,
               "update BigData set Dates = '2024-05-07', Region = '부산' where No = 5;"
               " delete from BigData where Region = '광주'"),
           SQLITE_OK);
  toggle->click();

  QCOMPARE(items(month), QStringList({"전체", "2021-01", "2021-03", "2024-05"}));
  QCOMPARE(month->currentText(), QStringLiteral("2021-03"));
  QCOMPARE(items(region), QStringList({"전체", "대전", "부산", "서울"}));
  QCOMPARE(region->currentIndex(), 0);
  QCOMPARE(QString::fromStdString(dm_->qryFD().filter()),
           QStringLiteral("(NO<10000) AND (Dates LIKE '%2021-03%')"));
  QCOMPARE(shownNos(), QList<int>({2, 3}));
  // "No SQL statement to run" of the reconnect; the choices raise nothing.
  QCOMPARE(errors(), QStringList{"No SQL statement to run"});
}

void TstStatics::mapWithoutRows() {
  auto* browser = child<QWebEngineView>("WebBrowser1");
  // No rows match: nothing is shown and nothing reported.
  QTest::keyClicks(child<QLineEdit>("edCarNo"), QStringLiteral("nothing"));
  QCOMPARE(shownNos(), QList<int>());
  child<QPushButton>("btnMap")->click();
  QVERIFY(browser->url().isEmpty());

  // A closed table query likewise.
  child<QLineEdit>("edCarNo")->clear();
  QTest::keyClick(child<QLineEdit>("edCarNo"), Qt::Key_Backspace);
  child<QCheckBox>("cbDBcon")->click();
  child<QPushButton>("btnMap")->click();
  QVERIFY(browser->url().isEmpty());
  QCOMPARE(errors(), QStringList());
}

void TstStatics::mapAddress_data() {
  QTest::addColumn<QString>("carNo");
  QTest::addColumn<QString>("dates");
  QTest::addColumn<QString>("address");  // empty: refused with `error`
  QTest::addColumn<QString>("error");
  const QString base = QString::fromLatin1(kServerUrl);
  QTest::newRow("plain") << "957.0236"
                         << "2021-01-05" << base + "2021-01/Map_957.0236_2021-01-05.html"
                         << QString();
  QTest::newRow("fourth character not a point")
      << "957-0236"
      << "2021-01-05" << base + "2021-01/Map_957.0236_2021-01-05.html" << QString();
  QTest::newRow("short car number")
      << "12"
      << "2021-01-05" << base + "2021-01/Map_12._2021-01-05.html" << QString();
  QTest::newRow("long car number")
      << "957.02361234"
      << "2021-01-05" << base + "2021-01/Map_957.0236_2021-01-05.html" << QString();
  QTest::newRow("short date") << "957.0236"
                              << "2021" << QString()
                              << "Not a map page date: '2021' (yyyy-mm-dd expected)";
  QTest::newRow("slash and query in the car number")
      << "9/7.0?36"
      << "2021-01-05" << QString() << "Not a map page car number: '9/7.0?36'";
  QTest::newRow("climbing date") << "957.0236"
                                 << "../../x" << QString()
                                 << "Not a map page date: '../../x' (yyyy-mm-dd expected)";
  QTest::newRow("dot-dot date") << "957.0236"
                                << ".." << QString()
                                << "Not a map page date: '..' (yyyy-mm-dd expected)";
}

void TstStatics::mapAddress() {
  QFETCH(QString, carNo);
  QFETCH(QString, dates);
  QFETCH(QString, address);
  QFETCH(QString, error);
  if (address.isEmpty()) {
    QString thrown;
    try {
      mapPageUrl(kServerUrl, carNo.toStdString(), dates.toStdString());
    } catch (const core::Error& e) {
      thrown = QString::fromUtf8(e.what());
    }
    QCOMPARE(thrown, error);
    return;
  }
  const QUrl url = mapPageUrl(kServerUrl, carNo.toStdString(), dates.toStdString());
  QCOMPARE(url.toString(QUrl::FullyEncoded), address);
}

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  TstStatics test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_statics.moc"
