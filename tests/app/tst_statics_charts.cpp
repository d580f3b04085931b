// The statistics view's charts tab over a small BigData table: it draws the
// days of the current filter when shown, also when a start brings it back,
// and the report holds the same days.
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTabWidget>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include "app/big_data.h"
#include "app/charts_panel.h"
#include "app/statics.h"
#include "core/charts/report.h"
#include "core/store/big_data_store.h"
#include "tests/app/page_script.h"
#include "tests/app/statics_fixture.h"
#include "tests/testing.h"

namespace {

// The value of `script` on `page`, once the page has run it.
using page_script::evaluate;

}  // namespace

class TstStaticsCharts : public QObject, public statics_fixture::StaticsTest {
  Q_OBJECT

 private slots:
  void init() { initView(); }
  void cleanup() { cleanupView(); }

  void chartsAndReportFollowTheFilter();
  void chartsTabRestoredDrawsTheDays();
};

// The charts tab draws the days of the current filter when it is shown and
// again at every filter change; the report holds the same days.
void TstStaticsCharts::chartsAndReportFollowTheFilter() {
  view_->show();
  QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
  QSignalSpy drawn(view_->chartsPanel(), &ChartsPanel::chartsDrawn);
  QWebEnginePage* page = view_->chartsPanel()->view()->page();
  QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, "typeof VoltarynCharts"), QVariant("object"), 20000);
  child<QComboBox>("cbGroup")->setCurrentIndex(2);
  // Not shown: nothing read, nothing drawn. The page runs scripts in the
  // order asked, so a draw asked for by the change would have run, and told
  // so, before this answer comes.
  QCOMPARE(evaluate(page, "document.getElementById('charts').dataset.drawn || 'none'"),
           QVariant("none"));
  QCOMPARE(drawn.size(), 0);
  child<QTabWidget>("tabLower")->setCurrentIndex(1);
  QTRY_VERIFY_WITH_TIMEOUT(drawn.size() == 1, 20000);
  QCOMPARE(drawn.takeFirst().at(0).toInt(), 6);
  QCOMPARE(evaluate(page, page_script::drawnCanvases("#charts")), QVariant("6/6"));
  child<QComboBox>("cbGroup")->setCurrentIndex(3);
  QTRY_VERIFY_WITH_TIMEOUT(drawn.size() == 1, 20000);
  QCOMPARE(evaluate(page, page_script::drawnCanvases("#charts")), QVariant("6/6"));
  QCOMPARE(view_->chartsPanel()->scriptMessages(), QStringList());

  const QString report = QString::fromStdString(dir_->file("report.html"));
  view_->saveReport(report);
  const QString html = QString::fromStdString(testing_util::readFile(report.toStdString()));
  QVERIFY(html.contains(QStringLiteral("세부과제별 3세부")));
  QVERIFY(html.contains(QStringLiteral("0312")));
  // The header names the database the view shows, and the version.
  const QString database =
      QFileInfo(QString::fromStdString(dm_->conFD().database())).absoluteFilePath().toHtmlEscaped();
  QVERIFY2(
      html.contains(QStringLiteral(" · 데이터베이스: ") + database + QStringLiteral(" · 생성: ")),
      qPrintable(database));
  QVERIFY(
      html.contains(QStringLiteral(" · Voltaryn ") + QString::fromUtf8(core::voltarynVersion())));
  QVERIFY(html.contains(QStringLiteral("<nav class=\"toc\"><h2>목차</h2>")));
  QVERIFY(!html.contains(QStringLiteral("257.0212")));
  QVERIFY(!html.contains(QStringLiteral("<section id=\"events\">")));  // no event tables here
  QCOMPARE(errors(), QStringList());
}

// The charts tab that a start brings back shows the charts of the days
// once the view is shown, not the page's placeholder.
void TstStaticsCharts::chartsTabRestoredDrawsTheDays() {
  child<QTabWidget>("tabLower")->setCurrentIndex(1);
  restart();
  QCOMPARE(child<QTabWidget>("tabLower")->currentIndex(), 1);
  view_->show();
  QWebEnginePage* page = view_->chartsPanel()->view()->page();
  QTRY_COMPARE_WITH_TIMEOUT(evaluate(page,
                                     "document.getElementById('charts') ?"
                                     " document.querySelectorAll('#charts canvas').length : -1"),
                            QVariant(6), 30000);
  QVERIFY(!evaluate(page, "document.body.innerText")
               .toString()
               .contains(QStringLiteral("필터의 날이 아직")));
  QCOMPARE(errors(), QStringList());
}

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  TstStaticsCharts test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_statics_charts.moc"
