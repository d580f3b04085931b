// The statistics view's route pane over a small BigData table: the map page
// of the current day, its address, and what the pane says when the page
// cannot show or no day is left.
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <memory>
#include <optional>

#include "app/map_viewer.h"
#include "app/statics.h"
#include "core/error.h"
#include "core/maps/map_settings.h"
#include "tests/app/page_server.h"
#include "tests/app/statics_fixture.h"
#include "tests/testing.h"

using statics_fixture::allNos;
using statics_fixture::kServerUrl;

namespace {

// The text that `browser` shows now; empty when the page does not answer.
QString shownText(QWebEngineView* browser) {
  auto text = std::make_shared<std::optional<QString>>();
  browser->page()->toPlainText([text](const QString& t) { *text = t; });
  if (!QTest::qWaitFor([&] { return text->has_value(); }, 5000)) return {};
  return **text;
}

void writeText(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

class TstStaticsRoutePane : public QObject, public statics_fixture::StaticsTest {
  Q_OBJECT

 private slots:
  void init() { initView(); }
  void cleanup() { cleanupView(); }

  void mapFollowsTheRow();
  void mapFromButtonAndDoubleClick();
  void mapWithoutRows();
  void mapAddress_data();
  void mapAddress();
  void mapFailuresHaveOneFace_data();
  void mapFailuresHaveOneFace();
  void routeClearedWhenNoDayLeft();
};

// The route pane follows the current row after a pause, names the day, and
// shows its own page with the address when the map server does not answer.
void TstStaticsRoutePane::mapFollowsTheRow() {
  view_->show();
  QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
  auto* grid = child<QTableView>("dbgBigDataSource");
  auto* browser = child<QWebEngineView>("WebBrowser1");
  QSignalSpy loads(browser, &QWebEngineView::loadFinished);
  grid->setCurrentIndex(grid->model()->index(1, 0));
  grid->setCurrentIndex(grid->model()->index(3, 0));
  const QUrl expected(
      QStringLiteral("http://127.0.0.1:9/Map/2021-01/Map_957.0236_2021-01-05.html"));
  QTRY_COMPARE(view_->mapAddress(), expected);
  QCOMPARE(child<QLabel>("lblMapCaption")->text(),
           QStringLiteral("957.0236 · 2021-01-05 · 1.2 km · 주행 0.7 h · 충전 0.2 h"));
  QTRY_VERIFY_WITH_TIMEOUT(loads.size() >= 2, 20000);
  QString text;
  browser->page()->toPlainText([&](const QString& t) { text = t; });
  QTRY_VERIFY(!text.isEmpty());
  QVERIFY2(text.contains(expected.toString()), qPrintable(text));
  QVERIFY(text.contains(QStringLiteral("publish-maps")));
  QVERIFY(text.contains(QLatin1String(kServerUrl)));
  QCOMPARE(errors(), QStringList());
}

void TstStaticsRoutePane::mapFromButtonAndDoubleClick() {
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
  clickSqlEx();
  auto* result = child<QTableView>("DBGrid1");
  result->setCurrentIndex(result->model()->index(1, 0));
  child<QPushButton>("btnMap")->click();
  QCOMPARE(browser->url(),
           QUrl(QStringLiteral("http://127.0.0.1:9/Map/2021-03/Map_257.0212_2021-03-02.html")));
  QCOMPARE(errors(), QStringList());
}

void TstStaticsRoutePane::mapWithoutRows() {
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

void TstStaticsRoutePane::mapAddress_data() {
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

void TstStaticsRoutePane::mapAddress() {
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

void TstStaticsRoutePane::mapFailuresHaveOneFace_data() {
  QTest::addColumn<bool>("serverUp");
  QTest::addColumn<bool>("published");
  QTest::addColumn<QStringList>("shown");
  const QStringList how = {QStringLiteral("\"Map file\""), QStringLiteral("publish-maps")};
  QTest::newRow("page missing on the server")
      << true << false
      << QStringList{QStringLiteral(
             "지도 서버에 957.0236 차량의 2021-01-05 지도 페이지가 없습니다.")} +
             how;
  QTest::newRow("server not answering")
      << false << false
      << QStringList{QStringLiteral(
             "지도 서버가 응답하지 않아 957.0236 차량의 2021-01-05 지도 페이지를 불러오지 "
             "못했습니다")} +
             how;
  QTest::newRow("page published") << true << true << QStringList{QStringLiteral("route of 957")};
}

// Whatever keeps a day's map page from showing, the pane says the same
// things in the same words: which page for which car and day is missing,
// what makes it and the configured server's address; never the server's own
// error page, never an address the settings do not name.
void TstStaticsRoutePane::mapFailuresHaveOneFace() {
  QFETCH(bool, serverUp);
  QFETCH(bool, published);
  QFETCH(QStringList, shown);
  testing_util::TempDir root;
  const QString month = QString::fromStdString(root.file("Map/2021-01"));
  QVERIFY(QDir().mkpath(month));
  // Another day of the month is always there.
  writeText(month + "/Map_157.0101_2021-01-05.html", "<html><body>route of 157</body></html>");
  if (published) {
    writeText(month + "/Map_957.0236_2021-01-05.html", "<html><body>route of 957</body></html>");
  }
  PageServer server(QString::fromStdString(root.path()));
  QString address = server.address();
  if (!serverUp) {
    QTcpServer closed;  // a port that was free a moment ago and answers no more
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    address = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
  }
  core::MapSettings map;
  map.serverUrl = (address + QStringLiteral("Map/")).toStdString();
  view_ = std::make_unique<TfrmStatics>(dm_.get(), map, nullptr);
  view_->show();
  QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
  auto* browser = child<QWebEngineView>("WebBrowser1");
  auto* grid = child<QTableView>("dbgBigDataSource");
  grid->setCurrentIndex(grid->model()->index(3, 0));
  child<QPushButton>("btnMap")->click();
  const QString page = address + QStringLiteral("Map/2021-01/Map_957.0236_2021-01-05.html");
  QCOMPARE(view_->mapAddress(), QUrl(page));

  const QString failed = QStringLiteral("지도 페이지를 불러오지 못했습니다");
  if (!published) shown << failed << page << QString::fromStdString(map.serverUrl);
  for (const QString& text : shown) {
    QTRY_VERIFY2_WITH_TIMEOUT(shownText(browser).contains(text), qPrintable(text), 20000);
  }
  const QString text = shownText(browser);
  if (const QByteArray shots = qgetenv("VOLTARYN_SCREENSHOTS"); !shots.isEmpty()) {
    view_->grab().save(QString::fromUtf8(shots) + "/route_" + QTest::currentDataTag() + ".png");
  }
  QVERIFY2(!text.contains(QStringLiteral("Error")), qPrintable(text));
  QVERIFY(!text.contains(QStringLiteral("8000")));
  QCOMPARE(text.contains(failed), !published);
  if (serverUp) {
    QVERIFY(server.requests.contains(QByteArray("/Map/2021-01/Map_957.0236_2021-01-05.html")));
  }
  QCOMPARE(errors(), QStringList());
}

// A filter that leaves no day also takes the last day's route away, and
// the pane says why; the route comes back with the rows.
void TstStaticsRoutePane::routeClearedWhenNoDayLeft() {
  view_->show();
  QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
  auto* browser = child<QWebEngineView>("WebBrowser1");
  auto* caption = child<QLabel>("lblMapCaption");
  child<QPushButton>("btnMap")->click();
  const QUrl first(QStringLiteral("http://127.0.0.1:9/Map/2021-01/Map_157.0101_2021-01-05.html"));
  QCOMPARE(view_->mapAddress(), first);
  QVERIFY(caption->text().startsWith(QStringLiteral("157.0101 · 2021-01-05")));

  auto* edit = child<QLineEdit>("edCarNo");
  QTest::keyClicks(edit, QStringLiteral("nothing"));
  QCOMPARE(shownNos(), QList<int>());
  QCOMPARE(view_->mapAddress(), QUrl());
  QCOMPARE(caption->text(), QString());
  QTRY_VERIFY_WITH_TIMEOUT(
      shownText(browser).contains(QStringLiteral("필터에 맞는 날이 없습니다.")), 20000);
  // The map button has no day to show either.
  child<QPushButton>("btnMap")->click();
  QCOMPARE(view_->mapAddress(), QUrl());

  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QCOMPARE(shownNos(), allNos());
  QTRY_COMPARE(view_->mapAddress(), first);
  QVERIFY(!caption->text().isEmpty());

  // Disconnected, no day is shown: neither is its route.
  auto* connected = child<QCheckBox>("cbDBcon");
  connected->click();
  QVERIFY(!connected->isChecked());
  QCOMPARE(shownNos(), QList<int>());
  QCOMPARE(view_->mapAddress(), QUrl());
  QCOMPARE(caption->text(), QString());
  QTRY_VERIFY_WITH_TIMEOUT(shownText(browser).contains(QStringLiteral(
                               "데이터베이스 연결이 끊겨 있습니다. \"DB 연결\"을 켜세요.")),
                           20000);
  QCOMPARE(errors(), QStringList());
}

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  TstStaticsRoutePane test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_statics_route_pane.moc"
