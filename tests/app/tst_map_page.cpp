// A route map page as MakeMaps writes it, served with the map stand-in, its
// Leaflet and its geography from a small HTTP server inside the test and
// loaded in the browser control: the page's script runs against the
// stand-in, which draws its route over the offline geography.
#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <string>

#include "core/maps/make_maps.h"
#include "core/maps/map_settings.h"
#include "core/records/day_record_format.h"
#include "tests/app/page_server.h"
#include "tests/testing.h"

namespace {

// Passed as map.appKey; the check at 795 expects it back in the query of the script request.
const char kAppKey[] = "00000000000000000000000000000000";

// Day 1 runs over GPS lines 1 to 6, line 3 at standstill; day 2 is GPS
// line 7 alone.
const std::string kDaySummary =
    std::string(core::kOutHeader) + "\r\n" +
    "9,957.0236,2021-01-05,900,880,400,00:10:00,08:00:00,00:00:00,00:00:00,0.007,0,90,85,"
    "A123,1,6,37.5050,127.0050,Seoul,Work\r\n"
    "9,957.0236,2021-01-06,0,0,0,00:00:00,00:00:00,00:00:00,00:00:00,0,0,85,85,"
    "A123,7,7,37.5100,127.0100,Seoul,Work\r\n";
// Seven GPS rows, six dated on the 5th and one on the 6th, matching the line ranges 1 to 6 and 7
// in kDaySummary.
const char kGpsFile[] =
    "V,2021-01-05,08:00:00,37.5000,127.0000,5.0,18,5,0\r\n"
    "V,2021-01-05,08:00:01,37.5020,127.0010,6.0,21,5,0\r\n"
    "V,2021-01-05,08:00:02,37.5030,127.0030,0.0,0,5,0\r\n"
    "V,2021-01-05,08:00:03,37.5040,127.0060,7.0,25,5,0\r\n"
    "V,2021-01-05,08:00:04,37.5070,127.0080,4.0,14,5,0\r\n"
    "V,2021-01-05,08:00:05,37.5100,127.0100,0.0,0,5,0\r\n"
    "V,2021-01-06,09:00:00,37.5100,127.0100,0.0,0,5,0\r\n";

// qFatal ends the whole test run when a file is missing, rather than serving empty bytes.
QByteArray readBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
  return file.readAll();
}

// The route points the page holds: its path point lines and closing line.
int pathPoints(const QByteArray& page) {
  int points = 0;
  for (const QByteArray& line : page.split('\n')) {
    if (line.startsWith("       new kakao.maps.LatLng(")) ++points;
  }
  return points;
}

// Serves the map stand-in in the layout tools/map_standin/install writes.
void addMapStandin(PageServer& server) {
  // File paths below are appended to the source root given by this macro.
  const QString source = QStringLiteral(VOLTARYN_SOURCE_DIR);
  const struct {
    const char* path;
    const char* type;
    const char* file;
  } files[] = {
      {"/v2/maps/sdk.js", "text/javascript", "/tools/map_standin/sdk.js"},
      {"/v2/maps/leaflet/leaflet.js", "text/javascript", "/third_party/leaflet/leaflet.js"},
      {"/v2/maps/leaflet/leaflet.css", "text/css", "/third_party/leaflet/leaflet.css"},
      {"/v2/maps/leaflet/images/marker-icon.png", "image/png",
       "/third_party/leaflet/images/marker-icon.png"},
      {"/v2/maps/leaflet/images/marker-icon-2x.png", "image/png",
       "/third_party/leaflet/images/marker-icon-2x.png"},
      {"/v2/maps/leaflet/images/marker-shadow.png", "image/png",
       "/third_party/leaflet/images/marker-shadow.png"},
      {"/v2/maps/geo/korea.geojson", "application/geo+json",
       "/third_party/naturalearth/korea.geojson"},
  };
  // Each file is served at the path the page requests from its script host.
  for (const auto& f : files) server.addFile(f.path, f.type, readBytes(source + f.file));
}

}  // namespace

class TstMapPage : public QObject {
  Q_OBJECT

 private slots:
  void standinDrawsThePage_data();
  void standinDrawsThePage();
};

void TstMapPage::standinDrawsThePage_data() {
  QTest::addColumn<QString>("page");
  QTest::addColumn<int>("points");
  // Day 1 has six GPS lines; the page must hold 5 points. Day 2 has only its single line, one
  // point.
  QTest::newRow("route without the standstill row") << "Map_957.0236_2021-01-05.html" << 5;
  QTest::newRow("closing point alone") << "Map_957.0236_2021-01-06.html" << 1;
}

void TstMapPage::standinDrawsThePage() {
  QFETCH(QString, page);
  QFETCH(int, points);

  PageServer server;
  // A port of 0 means the server is not listening, and the rest of the test would fail later.
  QVERIFY(server.port() != 0);
  testing_util::TempDir dir;
  testing_util::writeFile(dir.file("A123_Out.txt"), kDaySummary);
  testing_util::writeFile(dir.file("A123_GPS.csv"), kGpsFile);
  core::MapSettings map;
  // The script host points to the local server, so the page loads the served script and not a
  // remote one.
  map.sdkHost = "127.0.0.1:" + std::to_string(server.port());
  map.appKey = kAppKey;
  testing_util::CollectingSink sink;
  // MakeMaps writes one page per day into dir, named as in the data rows.
  core::MakeMaps(dir.file("A123.csv"), 0, map, sink);

  const QByteArray pageText = readBytes(QString::fromStdString(dir.path()) + page);
  QCOMPARE(pathPoints(pageText), points);
  // Served under /Map/2021-01/, the path the browser loads below.
  server.addFile("/Map/2021-01/" + page.toLatin1(), "text/html; charset=utf-8", pageText);
  addMapStandin(server);

  QWebEngineView browser;
  browser.resize(500, 520);
  // The spy is connected before setUrl, so the loadFinished signal cannot be missed.
  QSignalSpy loaded(&browser, &QWebEngineView::loadFinished);
  browser.setUrl(
      QUrl(QStringLiteral("http://127.0.0.1:%1/Map/2021-01/%2").arg(server.port()).arg(page)));
  QVERIFY(loaded.wait(30000));
  QCOMPARE(loaded.first().first().toBool(), true);
  // The page must request the script with the key that MakeMaps was given.
  QVERIFY(server.requests.contains(QByteArray("/v2/maps/sdk.js?appkey=") + kAppKey));

  // The geography arrives on its own, after the route may already be drawn.
  const auto evaluate = [&](const QString& script) {
    QVariant result;
    bool answered = false;
    browser.page()->runJavaScript(script, [&](const QVariant& value) {
      result = value;
      answered = true;
    });
    if (!QTest::qWaitFor([&] { return answered; }, 10000)) qFatal("no answer from the page");
    return result;
  };
  QTRY_VERIFY_WITH_TIMEOUT(
      evaluate("!!(window.__mapStandin && window.__mapStandin.geography)").toBool(), 10000);
  QCOMPARE(evaluate("String(window.__mapStandin.error)").toString(), QStringLiteral("null"));
  // The geography must have been drawn as two SVG paths inside the map element.
  QCOMPARE(evaluate("document.querySelectorAll('#map svg path').length").toInt(), 2);
  // The browser asks for a favicon itself; every other request the page made must have been
  // served.
  server.missing.removeAll("/favicon.ico");  // the browser's own question
  QCOMPARE(server.missing, QList<QByteArray>());

  // What the stand-in drew, and how many strongly red pixels the canvas has.
  const QString probe = QStringLiteral(
      "(function () {"
      "  var s = window.__mapStandin || {};"
      "  var c = document.querySelector('#map canvas');"
      "  var red = 0;"
      "  if (c) {"
      "    var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
      "    for (var i = 0; i < d.length; i += 4)"
      "      if (d[i] > 200 && d[i + 1] < 80 && d[i + 2] < 80) ++red;"
      "  }"
      "  return [s.drawn === true, s.points, s.markers, s.polylines, red,"
      "          c ? c.clientHeight : 0];"
      "})()");
  // The probe returns a list of six values: drawn, points, markers, polylines, red pixels and
  // canvas height. Each is compared below.
  QVariantList result;
  bool answered = false;
  browser.page()->runJavaScript(probe, [&](const QVariant& value) {
    result = value.toList();
    answered = true;
  });
  QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
  QCOMPARE(result.size(), 6);
  QCOMPARE(result[0].toBool(), true);
  QCOMPARE(result[1].toInt(), points);
  QCOMPARE(result[2].toInt(), 1);
  QCOMPARE(result[3].toInt(), 1);
  QVERIFY2(result[4].toInt() > 0, "no red route on the canvas");
  QCOMPARE(result[5].toInt(), 500);  // the page's map element is 500 pixels high
}

int main(int argc, char** argv) {
  // This attribute must be set before QApplication is constructed, as Qt WebEngine requires.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  TstMapPage test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_map_page.moc"
