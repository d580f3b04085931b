// The fleet report and the statistics view's chart panel, drawn by Qt
// WebEngine offscreen: every chart and the map must draw without a script
// error, and the report must open with no request leaving the file.
// With VOLTARYN_SCREENSHOTS=DIR set, the test also saves what it drew there.
#include <QFile>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QtTest>
#include <cmath>
#include <vector>

#include "app/charts_panel.h"
#include "app/language.h"
#include "core/charts/chart_json.h"
#include "core/charts/charts.h"
#include "core/charts/report.h"
#include "core/charts/route_page.h"
#include "tests/app/page_script.h"
#include "tests/testing.h"

Q_DECLARE_METATYPE(core::ChartLanguage)
Q_DECLARE_METATYPE(Language)

namespace {

// 8 cars over 3 months in five cities, varied the same way on every run.
std::vector<core::ChartDay> demoDays() {
  const double cities[][2] = {
      {35.16, 126.85}, {35.97, 126.74}, {36.35, 127.38}, {37.57, 126.98}, {33.50, 126.53}};
  std::vector<core::ChartDay> days;
  unsigned state = 12345;
  auto next = [&state](int n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<unsigned>(n));
  };
  for (int car = 0; car < 8; ++car) {
    for (int d = 0; d < 36; ++d) {
      core::ChartDay day;
      day.group = car % 5 + 1;
      day.carNo = std::to_string(car % 5 + 1) + ".00" + std::to_string(18 + car);
      char date[16];
      std::snprintf(date, sizeof date, "2021-%02d-%02d", d / 12 + 1, d % 12 * 2 + 1);
      day.date = date;
      day.distGps = 2000.0 * next(140) + next(1000);
      day.runDays = day.distGps / 1000 / 40 / 24;
      const bool charged = next(3) > 0;
      const int chargeMinutes = charged ? 20 + next(300) : 0;
      day.chargeDays = chargeMinutes / 1440.0;
      char time[16];
      std::snprintf(time, sizeof time, "%02d:%02d:00", chargeMinutes / 60, chargeMinutes % 60);
      day.chrTime = time;
      std::snprintf(time, sizeof time, "%02d:%02d:00", charged ? (18 + next(12)) % 24 : 0,
                    charged ? next(60) : 0);
      day.chrStart = time;
      day.socStart = 40 + next(60);
      day.socEnd = day.socStart - day.distGps / 4000 - next(15) + (charged ? 20 + next(40) : 0);
      day.socEnd = std::max(5.0, day.socEnd);
      day.socEnd = std::min(100.0, day.socEnd);
      const double* city = cities[car % 5];
      day.lat = city[0] + (next(200) - 100) / 2000.0;
      day.lon = city[1] + (next(200) - 100) / 2000.0;
      days.push_back(day);
    }
  }
  return days;
}

// Keeps every request the page makes.
class RequestLog : public QWebEngineUrlRequestInterceptor {
 public:
  QList<QUrl> urls;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override { urls.append(info.requestUrl()); }
};

class ConsolePage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;
  QStringList messages;

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString&) override {
    if (level != InfoMessageLevel) messages.append(QString::number(line) + ": " + message);
  }
};

using page_script::drawnCanvases;
using page_script::evaluate;

// The header of a report of every day in `language`.
core::ReportHeader allDays(core::ChartLanguage language) {
  core::ReportHeader header;
  header.language = language;
  header.filters = language == core::ChartLanguage::English ? "all days" : "전체";
  header.database = "/data/BigData.db";
  header.generated = core::reportTime(1797467405);
  return header;
}

// The title of the first chart Chart.js drew in #charts.
const char kFirstTitle[] =
    "Chart.getChart(document.querySelector('#charts canvas')).options.plugins.title.text";

void saveScreenshot(QWidget* widget, const char* name) {
  const QByteArray dir = qgetenv("VOLTARYN_SCREENSHOTS");
  if (dir.isEmpty()) return;
  QTest::qWait(300);
  widget->grab().save(QString::fromUtf8(dir) + "/" + name);
}

}  // namespace

class TestCharts : public QObject {
  Q_OBJECT

 private slots:
  void reportDrawsEveryChartAndTheMapOffline_data();
  void reportDrawsEveryChartAndTheMapOffline();
  void panelDrawsTheChartsOfItsJson();
  void panelFollowsTheLanguage();
  void panelSaysItHasNoDaysInTheLanguage_data();
  void panelSaysItHasNoDaysInTheLanguage();
  void routePageDrawsItsLineOffline();
};

void TestCharts::reportDrawsEveryChartAndTheMapOffline_data() {
  QTest::addColumn<core::ChartLanguage>("language");
  QTest::addColumn<bool>("withEvents");
  QTest::addColumn<QString>("firstTitle");
  QTest::addColumn<QString>("screenshot");
  const QString korean = QStringLiteral("월별 운행 일수");
  const QString english = QStringLiteral("Days of operation per month");
  QTest::newRow("Korean") << core::ChartLanguage::Korean << false << korean
                          << QStringLiteral("report.png");
  QTest::newRow("English") << core::ChartLanguage::English << false << english
                           << QStringLiteral("report_en.png");
  QTest::newRow("Korean, drives and sessions")
      << core::ChartLanguage::Korean << true << korean << QStringLiteral("report_events.png");
  QTest::newRow("English, drives and sessions")
      << core::ChartLanguage::English << true << english << QStringLiteral("report_events_en.png");
}

void TestCharts::reportDrawsEveryChartAndTheMapOffline() {
  QFETCH(core::ChartLanguage, language);
  QFETCH(bool, withEvents);
  QFETCH(QString, firstTitle);
  QFETCH(QString, screenshot);
  testing_util::TempDir dir;
  const std::string path = dir.file("report.html");
  const auto days = demoDays();
  const std::vector<core::ChartSession> sessions = {{"157.0018", "19:00:00", 40},
                                                    {"157.0018", "07:10:00", 5}};
  const std::vector<core::ChartDrive> drives = {{"157.0018", 12000, 3}, {"257.0019", 800, 0.5}};
  const core::ReportEvents events{sessions, drives};
  core::writeFleetReport(path, allDays(language), days, withEvents ? &events : nullptr);
  const QByteArray html = QByteArray::fromStdString(testing_util::readFile(path));
  QVERIFY(!html.toLower().contains("http://") && !html.toLower().contains("https://"));

  RequestLog requests;
  QWebEngineProfile profile;
  profile.setUrlRequestInterceptor(&requests);
  QWebEngineView view;
  auto* page = new ConsolePage(&profile, &view);
  view.setPage(page);
  view.resize(1280, 2400);
  view.show();
  QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
  view.setUrl(url);
  QVERIFY(loaded.wait(20000));
  QCOMPARE(loaded.at(0).at(0).toBool(), true);

  // The page has settled once its last drawing is done; then every chart of
  // the page shows, the day charts as well as the drives' and sessions'.
  if (withEvents) {
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, drawnCanvases("#event-charts")),
                              QVariant(QStringLiteral("4/4")), 10000);
    QCOMPARE(evaluate(page, drawnCanvases("#charts")), QVariant(QStringLiteral("6/6")));
  } else {
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, drawnCanvases("#charts")),
                              QVariant(QStringLiteral("6/6")), 10000);
    QCOMPARE(evaluate(page, "document.getElementById('event-charts') === null").toBool(), true);
  }
  // The map: Leaflet drew the land, borders and positions on its canvas.
  QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, drawnCanvases("#map .leaflet-overlay-pane")),
                            QVariant(QStringLiteral("1/1")), 10000);
  QCOMPARE(evaluate(page, "document.querySelectorAll('#summary table').length").toInt(), 2);
  QCOMPARE(evaluate(page, kFirstTitle).toString(), firstTitle);
  // The table of contents: the tables, six charts, the drives' section with
  // its four charts when there is one, and the map, each link leading to an
  // element of the page.
  const int links = withEvents ? 13 : 8;
  QCOMPARE(evaluate(page, "document.querySelectorAll('nav.toc a').length").toInt(), links);
  QCOMPARE(evaluate(page,
                    "Array.from(document.querySelectorAll('nav.toc a')).filter(function (a) {"
                    " return document.querySelector(a.getAttribute('href')); }).length")
               .toInt(),
           links);
  QVERIFY2(page->messages.isEmpty(), qPrintable(page->messages.join('\n')));
  for (const QUrl& request : requests.urls) QCOMPARE(request, url);
  saveScreenshot(&view, screenshot.toUtf8().constData());
  // A link of the contents scrolls its chart to the top of a short window.
  view.resize(1280, 600);
  QTRY_COMPARE(evaluate(page, "window.innerHeight").toInt(), 600);
  QCOMPARE(evaluate(page, "window.scrollY").toDouble(), 0.0);
  evaluate(page, "document.querySelector('nav.toc a[href=\"#chart-socStartEnd\"]').click()");
  QTRY_VERIFY(evaluate(page,
                       "Math.abs(document.getElementById('chart-socStartEnd')"
                       ".getBoundingClientRect().top) < 20")
                  .toBool());
}

void TestCharts::panelDrawsTheChartsOfItsJson() {
  const auto days = demoDays();
  const std::vector<core::Chart> charts = core::fleetCharts(days);
  ChartsPanel panel;
  panel.resize(1280, 1100);
  panel.show();
  QSignalSpy drawn(&panel, &ChartsPanel::chartsDrawn);
  panel.showCharts(core::chartsJson(charts));  // before the page has loaded: waits for it
  QVERIFY(drawn.wait(20000));
  QCOMPARE(drawn.at(0).at(0).toInt(), 6);
  QWebEnginePage* page = panel.view()->page();
  QCOMPARE(evaluate(page, drawnCanvases("#charts")), QVariant(QStringLiteral("6/6")));
  // The page drew the numbers it was given: the months' bars of the first chart.
  const QVariant months = evaluate(
      page, "Chart.getChart(document.querySelector('#charts canvas')).data.datasets[0].data");
  QCOMPARE(months.toList().size(), static_cast<qsizetype>(charts[0].labels.size()));
  for (qsizetype i = 0; i < months.toList().size(); ++i) {
    QCOMPARE(months.toList().at(i).toDouble(), charts[0].series[0].values[i]);
  }
  saveScreenshot(&panel, "charts_panel.png");

  // A second filter replaces the charts.
  std::vector<core::ChartDay> fewer(days.begin(), days.begin() + 5);
  panel.showDays(fewer);
  QVERIFY(drawn.wait(10000));
  QCOMPARE(evaluate(page, drawnCanvases("#charts")), QVariant(QStringLiteral("6/6")));
  QCOMPARE(evaluate(page, "document.querySelectorAll('#charts canvas').length").toInt(), 6);
  QVERIFY2(panel.scriptMessages().isEmpty(), qPrintable(panel.scriptMessages().join('\n')));
}

// The panel draws its titles in the user interface's language, and anew
// when the language changes.
void TestCharts::panelFollowsTheLanguage() {
  installLanguage(Language::English);
  ChartsPanel panel;
  panel.setDaysSource(demoDays);
  panel.resize(1024, 700);
  QSignalSpy drawn(&panel, &ChartsPanel::chartsDrawn);
  panel.show();
  panel.daysChanged();
  QVERIFY(drawn.wait(20000));
  QWebEnginePage* page = panel.view()->page();
  QCOMPARE(evaluate(page, kFirstTitle).toString(), QStringLiteral("Days of operation per month"));
  saveScreenshot(&panel, "charts_panel_en.png");
  installLanguage(Language::Korean);
  QVERIFY(drawn.wait(10000));
  QCOMPARE(evaluate(page, kFirstTitle).toString(), QStringLiteral("월별 운행 일수"));
  QVERIFY2(panel.scriptMessages().isEmpty(), qPrintable(panel.scriptMessages().join('\n')));
}

void TestCharts::panelSaysItHasNoDaysInTheLanguage_data() {
  QTest::addColumn<Language>("language");
  QTest::addColumn<QString>("text");
  QTest::newRow("Korean") << Language::Korean << QStringLiteral("필터의 날이 아직 없습니다.");
  QTest::newRow("English") << Language::English << QStringLiteral("No days of the filter yet.");
}

// Before it has days to draw, the panel says so in the user interface's
// language.
void TestCharts::panelSaysItHasNoDaysInTheLanguage() {
  QFETCH(Language, language);
  QFETCH(QString, text);
  installLanguage(language);
  ChartsPanel panel;
  panel.resize(800, 400);
  panel.show();
  QWebEnginePage* page = panel.view()->page();
  QTRY_COMPARE_WITH_TIMEOUT(
      evaluate(page,
               "(function () { var p = document.querySelector('#charts .empty');"
               " return p ? p.textContent : ''; })()"),
      QVariant(text), 20000);
  installLanguage(Language::Korean);
}

// The route page of one drive draws its line across the map, with its two
// ends marked, offline and without script errors.
void TestCharts::routePageDrawsItsLineOffline() {
  testing_util::TempDir dir;
  std::vector<core::RoutePosition> positions;
  for (int i = 0; i < 50; ++i) positions.push_back({37.5 + i * 0.001, 127.0 + i * 0.0005});
  const std::string route = dir.file("route.html");
  testing_util::writeFile(route, core::routePageHtml("주행 · 157.0018", positions));

  RequestLog requests;
  QWebEngineProfile profile;
  profile.setUrlRequestInterceptor(&requests);
  QWebEngineView view;
  auto* page = new ConsolePage(&profile, &view);
  view.setPage(page);
  view.resize(1024, 1600);
  view.show();
  QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(route));
  view.setUrl(url);
  QVERIFY(loaded.wait(20000));
  // The line in the route's colour spans most of the map; each end has its
  // marker.
  const char* shown =
      "(function () { var paths = Array.from("
      "  document.querySelectorAll('#map .leaflet-overlay-pane path'));"
      " function stroked(colour) { return paths.filter(function (p) {"
      "  return p.getAttribute('stroke') === colour; }); }"
      " var line = stroked('#b8433f');"
      " if (line.length !== 1) return 'lines: ' + line.length;"
      " var box = line[0].getBoundingClientRect();"
      " if (box.width < 200 || box.height < 600) return 'line of ' + box.width + 'x' + box.height;"
      " return 'ends: ' + stroked('#2e8b57').length + '+' + stroked('#b22222').length; })()";
  QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, shown), QVariant(QStringLiteral("ends: 1+1")), 10000);
  QVERIFY2(page->messages.isEmpty(), qPrintable(page->messages.join('\n')));
  for (const QUrl& request : requests.urls) QCOMPARE(request, url);
  saveScreenshot(&view, "route_page.png");
}

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
