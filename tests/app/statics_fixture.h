#ifndef VOLTARYN_TESTS_APP_STATICS_FIXTURE_H_
#define VOLTARYN_TESTS_APP_STATICS_FIXTURE_H_

// What the tests of the statistics view's parts share: a fresh program folder
// with a BigData table of six days, the data module and the view made over
// it for each test function, the blocking boxes recorded and answered
// instead of shown, and the helpers that read the view and the database.
// A test class derives from QObject and StaticsTest, and calls initView()
// and cleanupView() from its init() and cleanup().

#include <sqlite3.h>

#include <QComboBox>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QtTest>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/big_data.h"
#include "app/dialogs.h"
#include "app/statics.h"
#include "core/maps/map_settings.h"
#include "core/text/paths.h"
#include "tests/big_data_fixture.h"
#include "tests/testing.h"

namespace statics_fixture {

inline constexpr char kServerUrl[] = "http://127.0.0.1:9/Map/";

// No, Groups, CarNO, Dates, ChrTime, Region, Usage; the other columns are
// plain numbers and times. The last row's No is above 9999.
struct FixtureRow {
  int no;
  int group;
  const char* carNo;
  const char* dates;
  const char* chrTime;
  const char* region;
  const char* usage;
};
inline const FixtureRow kRows[] = {
    {1, 1, "157.0101", "2021-01-05", "00:00:00", "광주", "업무용"},
    {2, 2, "257.0212", "2021-03-02", "01:10:00", "서울", "업무용"},
    {3, 2, "257.0212", "2021-03-03", "00:00:00", "서울", "업무용"},
    {4, 9, "957.0236", "2021-01-05", "00:30:00", "대전", "abcdefghijklmnopqrstuvwxy"},
    {5, 3, "357'0312", "2021-02-11", "00:00:00", "제주", "업무용"},
    {10001, 1, "157.0101", "2021-01-06", "00:00:00", "광주", "업무용"},
};

inline void exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "?";
    sqlite3_free(message);
    QFAIL(text.c_str());
  }
}

inline void writeFixtureDatabase(const std::string& path) {
  using I = std::int64_t;
  std::vector<testing_util::DayRow> rows;
  for (const FixtureRow& row : kRows) {
    rows.push_back(testing_util::dayWith({{"No", I{row.no}},
                                          {"Groups", I{row.group}},
                                          {"CarNO", std::string(row.carNo)},
                                          {"Dates", std::string(row.dates)},
                                          {"DistCan", I{1150}},
                                          {"MaxR", I{800}},
                                          {"RunTime", std::string("00:40:00")},
                                          {"ChrTime", std::string(row.chrTime)},
                                          {"fRuntime", 0.0277},
                                          {"fChrTime", 0.01},
                                          {"SOCstr", I{90}},
                                          {"SOCend", I{70}},
                                          {"GPS-File", std::string("A123_GPS.csv")},
                                          {"GPS-end", I{30}},
                                          {"GPS-Lon", 127.0},
                                          {"Region", std::string(row.region)},
                                          {"Usage", std::string(row.usage)}}));
  }
  testing_util::writeBigData(path, rows);
}

// Runs `sql` on a second connection that does not wait for locks.
inline int execOnSecondConnection(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_busy_timeout(db, 0);
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc;
}

inline QList<int> allNos() { return {1, 2, 3, 4, 5, 10001}; }

inline QStringList items(const QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
  return texts;
}

// A table of `rows` days: No 1..rows, group (No % 5) + 1, month 2021-(No % 3
// + 1), region 서울 for even No and 광주 for odd, charging on every fourth.
inline void writeLargeDatabase(const std::string& path, int rows) {
  testing_util::writeBigData(path, {});
  sqlite3* db = nullptr;
  QCOMPARE(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  exec(db,
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(rows) +
           ") INSERT INTO BigData SELECT i, i % 5 + 1, printf('%d57.%04d', i % 5 + 1, i % 97),"
           " printf('2021-%02d-%02d', i % 3 + 1, i % 28 + 1), i, i, i, '00:40:00', '08:00:00',"
           " CASE WHEN i % 4 = 0 THEN '01:00:00' ELSE '00:00:00' END, '00:00:00', 0.0277, 0.01,"
           " 90, 70, 'A123', 1, 30, 37.5, 127.0, CASE WHEN i % 2 = 0 THEN '서울' ELSE '광주' END,"
           " '업무용' FROM n");
  sqlite3_close(db);
}

// Rows of the large table that match, counted by SQLite itself.
inline int countWhere(const std::string& path, const std::string& where) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, ("SELECT count(*) FROM BigData WHERE " + where).c_str(), -1, &stmt,
                     nullptr);
  sqlite3_step(stmt);
  const int n = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return n;
}

// The view over the six days, made anew for each test function; the boxes
// it shows are recorded in boxes_ and questions answered with answer_.
class StaticsTest {
 protected:
  void initView() {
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

  void cleanupView() {
    view_.reset();
    dm_.reset();
    dialogs::setHook(nullptr);
    dir_.reset();
  }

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
  // The No of every row the table grid shows, in its order.
  QList<int> shownNos() {
    auto* grid = child<QTableView>("dbgBigDataSource");
    QList<int> nos;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
      nos << grid->model()->index(row, 0).data().toInt();
    }
    return nos;
  }
  QStringList errors() const {
    QStringList texts;
    for (const auto& [kind, text] : boxes_) {
      if (kind == dialogs::Kind::Error) texts << text;
    }
    return texts;
  }
  // Clicks "SQL Ex" and waits until the SQL has run.
  void clickSqlEx() {
    auto* button = child<QPushButton>("Button1");
    button->click();
    QTRY_COMPARE(button->text(), QStringLiteral("SQL Ex"));
  }
  QString dbPath() const { return QString::fromStdString(dir_->file("BigData.db")); }
  // Ends the view and the data module and makes them anew, as a restart of
  // the program does.
  void restart() {
    view_.reset();
    dm_.reset();
    dm_ = std::make_unique<TdmBigData>();
    dm_->DataModuleCreate();
    view_ = std::make_unique<TfrmStatics>(dm_.get(), core::MapSettings{}, nullptr);
  }

  std::unique_ptr<testing_util::TempDir> dir_;
  std::unique_ptr<TdmBigData> dm_;
  std::unique_ptr<TfrmStatics> view_;
  std::vector<std::pair<dialogs::Kind, QString>> boxes_;
  bool answer_ = true;
};

}  // namespace statics_fixture

#endif  // VOLTARYN_TESTS_APP_STATICS_FIXTURE_H_
