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

using page_script::evaluate;

// Charts that Chart.js drew: canvases of #charts with a chart on them and
// a non-empty size.
const char kDrawnCharts[] =
    "Array.from(document.querySelectorAll('#charts canvas'))"
    ".filter(function (c) { return Chart.getChart(c) && c.width > 0 && c.height > 0; }).length";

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
  void eventChartsAndARouteDrawOffline();
};

void TestCharts::reportDrawsEveryChartAndTheMapOffline_data() {
  QTest::addColumn<core::ChartLanguage>("language");
  QTest::addColumn<QString>("firstTitle");
  QTest::addColumn<QString>("screenshot");
  QTest::newRow("Korean") << core::ChartLanguage::Korean << QStringLiteral("월별 운행 일수")
                          << QStringLiteral("report.png");
  QTest::newRow("English") << core::ChartLanguage::English
                           << QStringLiteral("Days of operation per month")
                           << QStringLiteral("report_en.png");
}

void TestCharts::reportDrawsEveryChartAndTheMapOffline() {
  QFETCH(core::ChartLanguage, language);
  QFETCH(QString, firstTitle);
  QFETCH(QString, screenshot);
  testing_util::TempDir dir;
  const std::string path = dir.file("report.html");
  const auto days = demoDays();
  core::writeFleetReport(path, allDays(language), days);
  const QByteArray html = QByteArray::fromStdString(testing_util::readFile(path));
  QVERIFY(!html.contains("http://") && !html.contains("https://"));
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

  QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "document.getElementById('charts').dataset.drawn"),
                            QVariant(QStringLiteral("6")), 10000);
  QCOMPARE(evaluate(page, kDrawnCharts).toInt(), 6);
  QCOMPARE(evaluate(page, "document.querySelectorAll('#charts figure.chart').length").toInt(), 6);
  // The map: Leaflet drew the land, borders and positions on its canvas.
  QVERIFY(evaluate(page, "Number(document.getElementById('map').dataset.drawn)").toInt() > 0);
  QCOMPARE(evaluate(page,
                    "document.querySelectorAll('#map .leaflet-overlay-pane canvas, "
                    "#map .leaflet-overlay-pane svg').length > 0")
               .toBool(),
           true);
  QCOMPARE(evaluate(page, "document.querySelectorAll('#summary table').length").toInt(), 2);
  QCOMPARE(evaluate(page, kFirstTitle).toString(), firstTitle);
  // The table of contents: the tables, six charts and the map, each link
  // leading to an element of the page.
  QCOMPARE(evaluate(page, "document.querySelectorAll('nav.toc a').length").toInt(), 8);
  QCOMPARE(evaluate(page,
                    "Array.from(document.querySelectorAll('nav.toc a')).filter(function (a) {"
                    " return document.querySelector(a.getAttribute('href')); }).length")
               .toInt(),
           8);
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
  QCOMPARE(evaluate(page, kDrawnCharts).toInt(), 6);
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
  QCOMPARE(evaluate(page, kDrawnCharts).toInt(), 6);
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

// The report's drives and charges section and the route page of one drive
// draw in the browser, offline and without script errors.
void TestCharts::eventChartsAndARouteDrawOffline() {
  testing_util::TempDir dir;
  const std::vector<core::ChartSession> sessions = {{"157.0018", "19:00:00", 40},
                                                    {"157.0018", "07:10:00", 5}};
  const std::vector<core::ChartDrive> drives = {{"157.0018", 12000, 3}, {"257.0019", 800, 0.5}};
  const core::ReportEvents events{sessions, drives};
  const std::string report = dir.file("report.html");
  core::writeFleetReport(report, allDays(core::ChartLanguage::Korean), demoDays(), &events);
  std::vector<core::RoutePosition> positions;
  for (int i = 0; i < 50; ++i) positions.push_back({37.5 + i * 0.001, 127.0 + i * 0.0005});
  const std::string route = dir.file("route.html");
  testing_util::writeFile(route, core::routePageHtml("주행 · 157.0018", positions));

  struct Page {
    std::string path;
    const char* drawn;  // a script whose value says the page drew
    QVariant expected;
  };
  const Page pages[] = {
      {report, "document.getElementById('event-charts').dataset.drawn", QStringLiteral("4")},
      {route, "document.getElementById('map').dataset.drawn", QStringLiteral("50")},
  };
  for (const Page& p : pages) {
    RequestLog requests;
    QWebEngineProfile profile;
    profile.setUrlRequestInterceptor(&requests);
    QWebEngineView view;
    auto* page = new ConsolePage(&profile, &view);
    view.setPage(page);
    view.resize(1024, 1600);
    view.show();
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(p.path));
    view.setUrl(url);
    QVERIFY(loaded.wait(20000));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, p.drawn), p.expected, 10000);
    QVERIFY2(page->messages.isEmpty(), qPrintable(page->messages.join('\n')));
    for (const QUrl& request : requests.urls) QCOMPARE(request, url);
    saveScreenshot(&view, p.path == route ? "route_page.png" : "report_events.png");
  }
}

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
