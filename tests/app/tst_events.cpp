// The statistics view's "주행 · 충전" tab over a small database: the drives
// and charging sessions of the filter with their counts, a chosen drive
// drawn on the route pane from its GPS-file lines, and a database without
// those tables; and over a database that load-db made from a demo fleet of
// two months, the route of a drive of each month found without asking.
#include <gdal.h>
#include <ogr_api.h>
#include <sqlite3.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/big_data.h"
#include "app/dialogs.h"
#include "app/language.h"
#include "app/settings.h"
#include "app/statics.h"
#include "app/statics_grids.h"
#include "app/table_model.h"
#include "core/collection/collection.h"
#include "core/collection/program_state.h"
#include "core/records/event_tables.h"
#include "core/store/load_big_data.h"
#include "core/store/load_event_tables.h"
#include "core/text/paths.h"
#include "tests/app/page_script.h"
#include "tests/big_data_fixture.h"
#include "tests/testing.h"
#include "tools/demo_fleet/data_set.h"

namespace {

using page_script::evaluate;

// Two days of BigData, two drives (groups 1 and 2) and one charging session,
// and the GPS file A1_GPS.csv that the first drive's lines 2 to 4 lie in.
void writeFleet(const testing_util::TempDir& dir, bool withEvents) {
  using I = std::int64_t;
  testing_util::writeBigData(
      dir.file("BigData.db"),
      {testing_util::dayWith({{"No", I{1}}, {"Groups", I{1}}, {"CarNO", std::string("157.0018")}}),
       testing_util::dayWith(
           {{"No", I{2}}, {"Groups", I{2}}, {"CarNO", std::string("257.0019")}})});
  if (!withEvents) return;
  testing_util::writeFile(
      dir.file("BigDrives.csv"),
      core::headerOf(core::kDrivesTable) +
          "\r\n1,157.0018,2021-03-01,08:00:01,2021-03-01,08:00:03,2,3,22.239,30.000,40.0,80,"
          "79.9,0.1,449.66,37.500100,127.000000,37.500300,127.000000,A1,2,4,서울,택시,start\r\n"
          "2,257.0019,2021-03-01,09:00:00,2021-03-01,09:30:00,1800,1801,15000.000,15100.000,"
          "60.0,70,66,4,26.67,37.6,127.1,37.7,127.2,B1,1,1801,서울,택시,\r\n");
  testing_util::writeFile(
      dir.file("BigCharges.csv"),
      core::headerOf(core::kChargesTable) +
          "\r\n1,157.0018,2021-03-01,19:00:00,2021-03-01,20:00:00,3600,61,40,80,40,37.5,127.0,"
          "A1,5,65,서울,택시,end\r\n");
  sqlite3* db = nullptr;
  QCOMPARE(sqlite3_open(dir.file("BigData.db").c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  core::loadEventTables(db, dir.path());
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  testing_util::writeFile(dir.file("A1_GPS.csv"),
                          "VLT-EV-A-0018,2021-03-01,08:00:00,37.5000,127.0,0.0,80,0,N\r\n"
                          "VLT-EV-A-0018,2021-03-01,08:00:01,37.5001,127.0,10.0,80,36,N\r\n"
                          "VLT-EV-A-0018,2021-03-01,08:00:02,37.5002,127.0,10.0,80,36,N\r\n"
                          "VLT-EV-A-0018,2021-03-01,08:00:03,37.5003,127.0,11.1,79.9,40,N\r\n"
                          "VLT-EV-A-0018,2021-03-01,08:00:04,37.5003,127.0,0.0,79.9,0,N\r\n");
}

class QuietRun : public core::RunEvents {
 public:
  void line(std::string_view /*text*/) override {}
};

// The demo fleet of one vehicle over January and February 2021 (one day
// each) in `dir`, collected with the drives step, merged and loaded by
// load-db into BigData.db, as a user does it from the command line.
void collectDemoFleet(const testing_util::TempDir& dir) {
  QuietRun quiet;
  demo::DataSetOptions options;
  options.folder = dir.path();
  options.vehicles = 1;
  options.months = 2;
  options.days = 1;
  demo::writeDataSet(options, quiet);
  core::ProgramState state;
  core::Collection collection(state, dir.path());
  const std::string collect = dir.file("Auto_Collect.txt");
  collection.beginOpen(collect, quiet);
  core::CollectionRequest request;
  request.lists = core::monthListsOf(core::openList(core::ListKind::Collection, collect));
  request.steps = core::StepSet();
  for (const char* step : {"gps", "out", "drives"})
    request.steps.set(*core::findLogStep(step), true);
  collection.run(request, quiet);
  const std::string merge = dir.file("Result_Merge.txt");
  collection.merge(merge, core::openList(core::ListKind::Merge, merge).items, quiet);
  core::loadBigData(dir.file("BigData_ANSI.csv"), dir.file("BigData.db"));
}

// What the route pane's map has drawn: "<n> <w>x<h>" for the route's line,
// n the points of its SVG path and w x h its size on screen, then " start"
// and " end" for each end's marker drawn, then " at <lat>,<lon>", the
// route's first position; "" while there is no line, and while the page is
// still the one marked `window.replaced`.
const char kDrawnRoute[] =
    "(function () {"
    " if (window.replaced) return '';"
    " var map = document.getElementById('map'); if (!map) return '';"
    " var line = map.querySelector('path[stroke=\"#b8433f\"]'); if (!line) return '';"
    " var box = line.getBoundingClientRect();"
    " var points = (line.getAttribute('d') || '').split(/[ML]/).length - 1;"
    " var text = points + ' ' + Math.round(box.width) + 'x' + Math.round(box.height);"
    " if (map.querySelector('path[stroke=\"#2e8b57\"]')) text += ' start';"
    " if (map.querySelector('path[stroke=\"#b22222\"]')) text += ' end';"
    " var route = JSON.parse(document.getElementById('route').textContent);"
    " return text + ' at ' + route.points[0].join(','); })()";

// Line `number` (from 1) of the text file `path`.
std::string lineOf(const std::string& path, long long number) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  for (long long n = 0; n < number && std::getline(in, line); ++n) {
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

class TstEvents : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void drivesAndSessionsOfTheFilter();
  void withoutTheTablesTheTabSaysHowToMakeThem();
  void routesOfEveryMonthAreFoundWithoutAsking();
  void sessionShowsItsPlace();
  void gridsKeepTheirOrder();
  void gisExportHoldsTheFilteredRows();
  void gridsShowRowsOnSmallScreens_data();
  void gridsShowRowsOnSmallScreens();

 private:
  void open(bool withEvents) {
    writeFleet(*dir_, withEvents);
    openView();
  }
  void openView() {
    dm_ = std::make_unique<TdmBigData>();
    dm_->DataModuleCreate();
    view_ = std::make_unique<TfrmStatics>(dm_.get(), core::MapSettings{}, nullptr);
    view_->resize(1200, 760);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    view_->findChild<QTabWidget*>(QStringLiteral("tabLower"))->setCurrentIndex(2);
  }
  template <typename T>
  T* child(const char* name) {
    T* widget = view_->findChild<T*>(QLatin1String(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
  }

  std::unique_ptr<testing_util::TempDir> dir_;
  std::unique_ptr<TdmBigData> dm_;
  std::unique_ptr<TfrmStatics> view_;
  QStringList errors_;
};

void TstEvents::init() {
  dir_ = std::make_unique<testing_util::TempDir>();
  core::setProgramFolder(dir_->path());
  errors_.clear();
  dialogs::setHook([this](dialogs::Kind kind, const QString& text) {
    if (kind == dialogs::Kind::Error) errors_.append(text);
    return true;
  });
}

void TstEvents::cleanup() {
  view_.reset();
  dm_.reset();
  dialogs::setHook(nullptr);
  dir_.reset();
}

void TstEvents::drivesAndSessionsOfTheFilter() {
  open(true);
  auto* drives = child<QTableView>("dbgDrives");
  auto* charges = child<QTableView>("dbgCharges");
  QTRY_COMPARE(child<QLabel>("lblDrivesCount")->text(), QStringLiteral("주행 2건"));
  QCOMPARE(child<QLabel>("lblChargesCount")->text(), QStringLiteral("충전 세션 1건"));
  QCOMPARE(drives->model()->rowCount(), 2);
  QCOMPARE(charges->model()->rowCount(), 1);
  // The last column tells a drive or session cut by its log's start or end.
  const int driveCut = drives->model()->columnCount() - 1;
  const int sessionCut = charges->model()->columnCount() - 1;
  QCOMPARE(drives->model()->headerData(driveCut, Qt::Horizontal).toString(), QStringLiteral("Cut"));
  QCOMPARE(drives->model()->headerData(driveCut, Qt::Horizontal, Qt::ToolTipRole).toString(),
           QStringLiteral("로그의 시작·끝에서 잘림: start, end, both"));
  QCOMPARE(drives->model()->index(0, driveCut).data().toString(), QStringLiteral("start"));
  QCOMPARE(drives->model()->index(1, driveCut).data().toString(), QString());
  QCOMPARE(charges->model()->headerData(sessionCut, Qt::Horizontal).toString(),
           QStringLiteral("Cut"));
  QCOMPARE(charges->model()->index(0, sessionCut).data().toString(), QStringLiteral("end"));
  QCOMPARE(drives->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("DistGPS"));
  QCOMPARE(drives->model()->headerData(8, Qt::Horizontal, Qt::ToolTipRole).toString(),
           QStringLiteral("미터 (m)"));
  // The units show under the titles too, and a copy carries the titles.
  QCOMPARE(drives->model()->headerData(8, Qt::Horizontal, UnitRole).toString(),
           QStringLiteral("m"));
  // The tips of both grids come from the table descriptions and follow the
  // interface's language.
  const QAbstractItemModel* days = child<QTableView>("dbgBigDataSource")->model();
  installLanguage(Language::English);
  QCOMPARE(drives->model()->headerData(8, Qt::Horizontal, Qt::ToolTipRole).toString(),
           QStringLiteral("metres (m)"));
  QCOMPARE(drives->model()->headerData(driveCut, Qt::Horizontal, Qt::ToolTipRole).toString(),
           QStringLiteral("cut by the start or the end of its log: start, end, both"));
  QCOMPARE(days->headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString(),
           QStringLiteral("Distance by GPS (m)"));
  QCOMPARE(days->headerData(11, Qt::Horizontal, UnitRole).toString(), QStringLiteral("days"));
  installLanguage(Language::Korean);
  QCOMPARE(days->headerData(11, Qt::Horizontal, UnitRole).toString(), QStringLiteral("일"));
  QVERIFY(drives->horizontalHeader()->height() >=
          2 * drives->horizontalHeader()->fontMetrics().lineSpacing());
  drives->selectionModel()->select(drives->model()->index(0, 8), QItemSelectionModel::Select);
  static_cast<RecordGrid*>(drives)->copySelection();
  QCOMPARE(QApplication::clipboard()->text(),
           QStringLiteral("DistGPS\n") + drives->model()->index(0, 8).data().toString() + '\n');

  // A click on a title sorts; choosing a drive draws its three GPS rows.
  drives->sortByColumn(8, Qt::DescendingOrder);
  QTRY_COMPARE(drives->model()->index(0, 1).data().toString(), QStringLiteral("257.0019"));
  drives->setCurrentIndex(drives->model()->index(1, 0));
  QTRY_COMPARE(child<QLabel>("lblMapCaption")->text(),
               QStringLiteral("주행 · 157.0018 · 2021-03-01 08:00:01–08:00:03 · 0.02 km"));
  QWebEnginePage* page = child<QWebEngineView>("WebBrowser1")->page();
  // The pane shows the drive's line with both of its ends marked.
  const QRegularExpression drawnLine(QStringLiteral("^([0-9]+) [0-9]+x[0-9]+ start end at "));
  QTRY_VERIFY_WITH_TIMEOUT(
      drawnLine.match(evaluate(page, QString::fromLatin1(kDrawnRoute)).toString()).hasMatch(),
      20000);
  QVERIFY(drawnLine.match(evaluate(page, QString::fromLatin1(kDrawnRoute)).toString())
              .captured(1)
              .toInt() >= 2);
  if (const QByteArray shots = qgetenv("VOLTARYN_SCREENSHOTS"); !shots.isEmpty()) {
    view_->grab().save(QString::fromUtf8(shots) + "/statics_events.png");
  }
  // The other drive's log has no GPS file here: the pane says which is missing.
  drives->setCurrentIndex(drives->model()->index(0, 0));
  QTRY_VERIFY_WITH_TIMEOUT(
      evaluate(page, "document.body.innerText").toString().contains(QStringLiteral("B1_GPS.csv")),
      20000);

  // The group box narrows the drives as it narrows the days.
  child<QComboBox>("cbGroup")->setCurrentIndex(2);
  QTRY_COMPARE(child<QLabel>("lblDrivesCount")->text(), QStringLiteral("주행 1건"));
  QCOMPARE(drives->model()->index(0, 1).data().toString(), QStringLiteral("257.0019"));
  QCOMPARE(child<QLabel>("lblChargesCount")->text(), QStringLiteral("충전 세션 0건"));

  // The report the view writes has the drives and charges of the same filter.
  const QString report = QString::fromStdString(dir_->file("report.html"));
  view_->saveReport(report);
  const QString html = QString::fromStdString(testing_util::readFile(report.toStdString()));
  QVERIFY(
      html.contains(QStringLiteral("<section id=\"events\">\n<h2>주행 · 충전</h2>\n<p>주행 1")));

  QCOMPARE(errors_, QStringList());
}

void TstEvents::withoutTheTablesTheTabSaysHowToMakeThem() {
  open(false);
  auto* note = view_->findChild<QLabel*>(QStringLiteral("lblDrivesNote"));
  QVERIFY(note != nullptr);
  QTRY_VERIFY(note->isVisible());
  QVERIFY2(note->text().contains(QStringLiteral("load-db")), qPrintable(note->text()));
  QCOMPARE(child<QTableView>("dbgDrives")->model()->rowCount(), 0);
  QCOMPARE(child<QLabel>("lblDrivesCount")->text(), QString());
  QCOMPARE(errors_, QStringList());
}

// The GPS files lie beside their logs in the month folders, which load-db
// recorded: a drive of January and one of February show at once, with no
// dialog, also after a route export remembered January's folder. A GPS file
// that is really missing is named with every folder it was looked for in.
void TstEvents::routesOfEveryMonthAreFoundWithoutAsking() {
  collectDemoFleet(*dir_);
  // The program folder is no month folder: nothing is found there by chance.
  QVERIFY(!std::filesystem::exists(dir_->file("V0018_202101_GPS.csv")));
  QStringList asked;
  dialogs::setFileHook([&](const QString& caption, const QString&) {
    asked << caption;
    return QString();
  });
  app_settings::setValue(QStringLiteral("Statics/GpsFolder"),
                         QString::fromStdString(dir_->file("2021-01")));
  openView();
  auto* drives = child<QTableView>("dbgDrives");
  QTRY_VERIFY_WITH_TIMEOUT(drives->model()->rowCount() > 0, 20000);
  int dateColumn = -1;
  for (int c = 0; c < drives->model()->columnCount(); ++c) {
    if (drives->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("StartDate"))
      dateColumn = c;
  }
  QVERIFY(dateColumn >= 0);
  const auto driveOf = [&](const QString& month) {
    for (int r = 0; r < drives->model()->rowCount(); ++r) {
      if (drives->model()->index(r, dateColumn).data().toString().startsWith(month)) return r;
    }
    return -1;
  };
  int firstLineColumn = -1;
  for (int c = 0; c < drives->model()->columnCount(); ++c) {
    if (drives->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("GPS-str"))
      firstLineColumn = c;
  }
  QVERIFY(firstLineColumn >= 0);
  QWebEnginePage* page = child<QWebEngineView>("WebBrowser1")->page();
  const QRegularExpression drawn(
      QStringLiteral("^([0-9]+) ([0-9]+)x([0-9]+) start end at ([-0-9.]+),([-0-9.]+)$"));
  // Chooses the month's first drive and returns what the new page drew.
  const auto showDrive = [&](const QString& month) {
    evaluate(page, "window.replaced = true");
    drives->setCurrentIndex(QModelIndex());  // the drive may be the current one
    drives->setCurrentIndex(drives->model()->index(driveOf(month), 0));
    QString shown;
    // On time out the last answer shows what was there instead.
    static_cast<void>(QTest::qWaitFor(
        [&] {
          shown = evaluate(page, QString::fromLatin1(kDrawnRoute)).toString();
          return drawn.match(shown).hasMatch();
        },
        20000));
    return shown;
  };
  // The month's first drive drawn from the GPS file `gps`: a line of at
  // least two points with both ends marked, beginning at the drive's first
  // row in that file.
  const auto expectRoute = [&](const QString& month, const std::string& gps) {
    QVERIFY2(driveOf(month) >= 0, qPrintable(month));
    const QString shown = showDrive(month);
    const QRegularExpressionMatch parts = drawn.match(shown);
    QVERIFY2(parts.hasMatch(),
             qPrintable(month + ": " + shown + " / " +
                        evaluate(page, "document.body ? document.body.innerText : ''").toString()));
    QVERIFY(child<QLabel>("lblMapCaption")->text().contains(month));
    QVERIFY2(parts.captured(1).toInt() >= 2, qPrintable(shown));
    QVERIFY2(parts.captured(2).toInt() + parts.captured(3).toInt() > 10, qPrintable(shown));
    const QStringList row =
        QString::fromStdString(
            lineOf(gps,
                   drives->model()->index(driveOf(month), firstLineColumn).data().toLongLong()))
            .split(',');
    QVERIFY2(row.size() == 9, qPrintable(row.join(',')));
    QVERIFY2(row[1].startsWith(month), qPrintable(row.join(',')));
    QCOMPARE(parts.captured(4).toDouble(), row[3].toDouble());
    QCOMPARE(parts.captured(5).toDouble(), row[4].toDouble());
  };
  const std::string january = dir_->file("2021-01/V0018_202101_GPS.csv");
  const std::string february = dir_->file("2021-02/V0018_202102_GPS.csv");
  expectRoute(QStringLiteral("2021-01"), january);
  if (QTest::currentTestFailed()) return;
  expectRoute(QStringLiteral("2021-02"), february);
  if (QTest::currentTestFailed()) return;

  // February's GPS file goes: the pane names it and the folders tried.
  const std::string kept = dir_->file("kept.csv");
  std::filesystem::rename(february, kept);
  QVERIFY(drawn.match(showDrive(QStringLiteral("2021-01"))).hasMatch());
  evaluate(page, "window.replaced = true");
  drives->setCurrentIndex(drives->model()->index(driveOf(QStringLiteral("2021-02")), 0));
  QString note;
  QVERIFY(QTest::qWaitFor(
      [&] {
        note = evaluate(page, "document.body ? document.body.innerText : ''").toString();
        return note.contains(QStringLiteral("V0018_202102_GPS.csv"));
      },
      20000));
  QString programFolder = QString::fromStdString(dir_->path());
  programFolder.chop(1);
  QVERIFY2(note.contains(QString::fromStdString(dir_->file("2021-02")) + '\n') &&
               note.contains(QString::fromStdString(dir_->file("2021-01")) + '\n') &&
               note.contains(programFolder + '\n'),
           qPrintable(note));
  QVERIFY(evaluate(page, "document.querySelector('path') === null").toBool());

  // A log of the same name in another folder, holding other days: the file
  // whose rows fit the drive is taken, though it is found later.
  std::filesystem::copy_file(january, february);
  const std::string fitting = dir_->file("V0018_202102_GPS.csv");  // the program folder
  std::filesystem::rename(kept, fitting);
  expectRoute(QStringLiteral("2021-02"), fitting);
  if (QTest::currentTestFailed()) return;

  dialogs::setFileHook(nullptr);
  QCOMPARE(asked, QStringList());
  QCOMPARE(errors_, QStringList());
}

// A charging session stays at one place: the pane marks it, labelled with
// the session's caption, at a scale of kilometres, not its GPS jitter.
void TstEvents::sessionShowsItsPlace() {
  open(true);
  // Lines 5 to 65 of A1_GPS.csv: the session's fixes, a metre or two apart.
  std::string gps = testing_util::readFile(dir_->file("A1_GPS.csv"));
  for (int i = 0; i < 61; ++i) {
    gps += "VLT-EV-A-0018,2021-03-01,19:00:" + std::to_string(10 + i % 50) + ",37.51" +
           std::to_string(10 + i % 3) + ",127.02" + std::to_string(10 + i % 2) + ",0.0,60,0,C\r\n";
  }
  testing_util::writeFile(dir_->file("A1_GPS.csv"), gps);
  auto* charges = child<QTableView>("dbgCharges");
  QTRY_COMPARE(charges->model()->rowCount(), 1);
  charges->setCurrentIndex(charges->model()->index(0, 0));
  auto* caption = child<QLabel>("lblMapCaption");
  QTRY_VERIFY(caption->text().startsWith(QStringLiteral("충전 · 157.0018 · 2021-03-01")));
  QWebEnginePage* page = child<QWebEngineView>("WebBrowser1")->page();
  QTRY_COMPARE_WITH_TIMEOUT(evaluate(page,
                                     "(function () {"
                                     " var t = document.querySelector('.leaflet-tooltip');"
                                     " return t ? t.innerText : ''; })()"),
                            QVariant(caption->text()), 20000);
  const QString scale =
      evaluate(page, "document.querySelector('.leaflet-control-scale-line').innerText").toString();
  QVERIFY2(scale.endsWith(QStringLiteral(" km")), qPrintable(scale));
  if (const QByteArray shots = qgetenv("VOLTARYN_SCREENSHOTS"); !shots.isEmpty()) {
    view_->grab().save(QString::fromUtf8(shots) + "/statics_session.png");
  }
  QCOMPARE(errors_, QStringList());
}

// Each grid's order comes back with the view, as the day grid's does.
void TstEvents::gridsKeepTheirOrder() {
  open(true);
  auto* drives = child<QTableView>("dbgDrives");
  QTRY_COMPARE(drives->model()->rowCount(), 2);
  drives->sortByColumn(8, Qt::DescendingOrder);
  QTRY_COMPARE(drives->model()->index(0, 1).data().toString(), QStringLiteral("257.0019"));
  child<QTableView>("dbgCharges")->sortByColumn(2, Qt::AscendingOrder);

  view_.reset();
  view_ = std::make_unique<TfrmStatics>(dm_.get(), core::MapSettings{}, nullptr);
  view_->resize(1200, 760);
  view_->show();
  QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
  child<QTabWidget>("tabLower")->setCurrentIndex(2);
  drives = child<QTableView>("dbgDrives");
  QTRY_COMPARE(drives->model()->rowCount(), 2);
  QCOMPARE(drives->horizontalHeader()->sortIndicatorSection(), 8);
  QCOMPARE(drives->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
  QCOMPARE(drives->model()->index(0, 1).data().toString(), QStringLiteral("257.0019"));
  QCOMPARE(child<QTableView>("dbgCharges")->horizontalHeader()->sortIndicatorSection(), 2);
  QCOMPARE(errors_, QStringList());
}

// The GIS export of the filtered rows, opened as a GIS program opens it:
// each layer holds the rows of the filter, a drive's line its driving rows
// from its start position.
void TstEvents::gisExportHoldsTheFilteredRows() {
  collectDemoFleet(*dir_);
  openView();
  auto* month = child<QComboBox>("cbMonth");
  QTRY_VERIFY(month->findText(QStringLiteral("2021-02")) > 0);
  month->setCurrentIndex(month->findText(QStringLiteral("2021-02")));
  const QString path = QString::fromStdString(dir_->file("study.gpkg"));
  QString asked;
  dialogs::setFileHook([&](const QString& caption, const QString&) {
    asked = caption;
    return path;
  });
  QTest::mouseClick(child<QPushButton>("btnGisExport"), Qt::LeftButton);
  dialogs::setFileHook(nullptr);
  QCOMPARE(asked, QStringLiteral("GIS 내보내기"));
  QCOMPARE(errors_, QStringList());
  QCOMPARE(child<QLabel>("lblSavedPath")->toolTip(), QDir::toNativeSeparators(path));

  const std::string db = dir_->file("BigData.db");
  const auto count = [&](const char* sql) { return std::stoll(testing_util::sqlText(db, sql)); };
  const long long days = count("SELECT count(*) FROM BigData WHERE Dates LIKE '2021-02%'");
  const long long drives = count("SELECT count(*) FROM Drives WHERE StartDate LIKE '2021-02%'");
  QVERIFY(days > 0 && drives > 0);
  QVERIFY(count("SELECT count(*) FROM Drives") > drives);

  GDALAllRegister();
  GDALDatasetH file =
      GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  QVERIFY(file != nullptr);
  QCOMPARE(OGR_L_GetFeatureCount(GDALDatasetGetLayerByName(file, "days"), TRUE), days);
  OGRLayerH layer = GDALDatasetGetLayerByName(file, "drives");
  QCOMPARE(OGR_L_GetFeatureCount(layer, TRUE), drives);
  OGRFeatureDefnH fields = OGR_L_GetLayerDefn(layer);
  const int rows = OGR_FD_GetFieldIndex(fields, "Rows");
  const int lat = OGR_FD_GetFieldIndex(fields, "StartLat");
  const int lon = OGR_FD_GetFieldIndex(fields, "StartLon");
  QString lines;
  while (OGRFeatureH drive = OGR_L_GetNextFeature(layer)) {
    OGRGeometryH line = OGR_F_GetGeometryRef(drive);
    if (line == nullptr || OGR_G_GetPointCount(line) != OGR_F_GetFieldAsInteger(drive, rows) ||
        OGR_G_GetX(line, 0) != OGR_F_GetFieldAsDouble(drive, lon) ||
        OGR_G_GetY(line, 0) != OGR_F_GetFieldAsDouble(drive, lat)) {
      lines += QStringLiteral("drive %1 ").arg(OGR_F_GetFID(drive));
    }
    OGR_F_Destroy(drive);
  }
  GDALClose(file);
  QCOMPARE(lines, QString());
}

void TstEvents::gridsShowRowsOnSmallScreens_data() {
  QTest::addColumn<QSize>("size");  // the view's, in the maximised window
  QTest::newRow("1024x768 screen") << QSize(1024, 660);
  QTest::newRow("1366x768 screen") << QSize(1366, 660);
}

// On a laptop's screen each grid still shows rows enough to browse.
void TstEvents::gridsShowRowsOnSmallScreens() {
  QFETCH(QSize, size);
  open(true);
  view_->resize(size);
  auto* pages = view_->findChild<QTabWidget*>(QStringLiteral("tabEvents"));
  for (const char* name : {"dbgDrives", "dbgCharges"}) {
    auto* grid = child<QTableView>(name);
    // Each grid as the user brings it into view.
    if (pages != nullptr) pages->setCurrentIndex(pages->indexOf(grid->parentWidget()));
    QTRY_VERIFY(grid->isVisible());
    const int rows = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
    QVERIFY2(rows >= 6, qPrintable(QStringLiteral("%1: %2 rows").arg(name).arg(rows)));
  }
  if (const QByteArray shots = qgetenv("VOLTARYN_SCREENSHOTS"); !shots.isEmpty()) {
    view_->grab().save(QString::fromUtf8(shots) +
                       QStringLiteral("/statics_events_%1.png").arg(size.width()));
  }
  QVERIFY(pages != nullptr);
  QCOMPARE(pages->tabText(0), QStringLiteral("주행"));
  QCOMPARE(pages->tabText(1), QStringLiteral("충전 세션"));
}

QTEST_MAIN(TstEvents)
#include "tst_events.moc"
