// The statistics view's placement of its parts over a small BigData table,
// and what it remembers for the next start: sizes, SQL text, filter, order
// and lower tab.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QWebEngineView>
#include <QtTest>
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>

#include "app/settings.h"
#include "app/statics.h"
#include "core/maps/map_settings.h"
#include "core/store/big_data_store.h"
#include "core/text/paths.h"
#include "tests/app/statics_fixture.h"
#include "tests/app/ui_checks.h"

using statics_fixture::items;

class TstStaticsLayout : public QObject, public statics_fixture::StaticsTest {
  Q_OBJECT

 private slots:
  void init() { initView(); }
  void cleanup() { cleanupView(); }

  void layout();
  void settingsRemembered();
  void filterSortAndTabRemembered();
};

void TstStaticsLayout::layout() {
  view_->show();
  QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
  // The table grid shows the six days whole; the SQL box shows the three
  // lines of its first statement, and the SQL bar is no higher than its box.
  auto* table = child<QTableView>("dbgBigDataSource");
  QVERIFY(table->rowViewportPosition(5) + table->rowHeight(5) <= table->viewport()->height());
  auto* sql = child<QPlainTextEdit>("mmoSQL");
  QVERIFY(sql->viewport()->height() >= 3 * sql->fontMetrics().lineSpacing());
  QVERIFY(child<QWidget>("pnlQry")->height() <= sql->height() + 4);
  const int browser = child<QWebEngineView>("WebBrowser1")->width();
  QVERIFY(browser > 0);
  QVERIFY(child<QTableView>("DBGrid1")->width() > 0);
  const QStringList faults = ui_checks::layoutFaults(view_.get());
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  // The filter bar holds its controls left to right in this order, each box
  // at least the width set for it.
  const char* const order[] = {"Label1",    "cbGroup", "Label2",     "cbMonth", "Label3",
                               "cbRegion",  "Label4",  "cbCharging", "Label5",  "edCarNo",
                               "btnSearch", "btnMap",  "cbDBcon"};
  for (std::size_t i = 1; i < std::size(order); ++i)
    QVERIFY2(child<QWidget>(order[i])->x() > child<QWidget>(order[i - 1])->geometry().right(),
             order[i]);
  // Each box shows its longest choice whole; the car box four digits.
  for (const char* name : {"cbGroup", "cbMonth", "cbRegion", "cbCharging"}) {
    auto* box = child<QComboBox>(name);
    int longest = 0;
    for (const QString& item : items(box))
      longest = std::max(longest, box->fontMetrics().horizontalAdvance(item));
    QVERIFY2(box->width() > longest, name);
  }
  auto* carNo = child<QLineEdit>("edCarNo");
  QVERIFY(carNo->width() > carNo->fontMetrics().horizontalAdvance(QStringLiteral("0000")));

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
  // Every title shows whole; a column of longer texts is wider.
  for (int column = 0; column < 20; ++column) {
    QVERIFY2(grid->columnWidth(column) >=
                 grid->horizontalHeader()->fontMetrics().horizontalAdvance(titles[column]),
             qPrintable(titles[column]));
  }
  QVERIFY(grid->columnWidth(15) > grid->columnWidth(3));  // GPS-File is 20 wide, Dates 10
  QVERIFY(grid->verticalHeader()->isVisible());
  QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);

  // A filter change keeps the widths the user gave the columns.
  grid->setColumnWidth(2, 150);
  const int usage = grid->columnWidth(19);
  child<QComboBox>("cbGroup")->setCurrentIndex(2);
  QCOMPARE(grid->columnWidth(2), 150);
  QCOMPARE(grid->columnWidth(19), usage);
}

void TstStaticsLayout::settingsRemembered() {
  auto* splitter = child<QSplitter>("splUpper");
  child<QPlainTextEdit>("mmoSQL")->setPlainText(QStringLiteral("select 42"));
  view_->show();
  QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
  view_->resize(1000, 700);
  QTRY_COMPARE(view_->size(), QSize(1000, 700));
  splitter->setSizes({200, 80, 400});
  const QList<int> sizes = splitter->sizes();
  view_.reset();
  QVERIFY(QFileInfo::exists(app_settings::statePath()));
  QCOMPARE(QDir(QFileInfo(app_settings::statePath()).absolutePath()),
           QDir(QString::fromStdString(dir_->path())));

  view_ = std::make_unique<TfrmStatics>(dm_.get(), core::MapSettings{}, nullptr);
  QCOMPARE(child<QPlainTextEdit>("mmoSQL")->toPlainText(), QStringLiteral("select 42"));
  QCOMPARE(view_->size(), QSize(1000, 700));
  view_->show();
  QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
  QCOMPARE(child<QSplitter>("splUpper")->sizes(), sizes);

  // The collection view's helpers: the Open dialog's folder and filter.
  QCOMPARE(app_settings::openFolder(), QString::fromStdString(core::programFolder()));
  app_settings::rememberOpenFolder(QString::fromStdString(dir_->file("sub/x_List.csv")));
  QCOMPARE(app_settings::openFolder(), QString::fromStdString(core::programFolder()));
  QDir(QString::fromStdString(dir_->path())).mkdir(QStringLiteral("sub"));
  QCOMPARE(QDir(app_settings::openFolder()), QDir(QString::fromStdString(dir_->file("sub"))));
  QVERIFY(app_settings::listFileFilter().contains(
      QStringLiteral("(*_List*.csv Auto_Collect.txt Result_Merge.txt)")));
}

// The filter, the order and the lower tab come back at the next start, and
// apply at once.
void TstStaticsLayout::filterSortAndTabRemembered() {
  child<QComboBox>("cbGroup")->setCurrentIndex(2);
  auto* month = child<QComboBox>("cbMonth");
  month->setCurrentIndex(month->findText(QStringLiteral("2021-03")));
  auto* region = child<QComboBox>("cbRegion");
  region->lineEdit()->setText(QStringLiteral("서"));
  QTest::keyClick(region->lineEdit(), Qt::Key_Return);
  QTest::keyClicks(child<QLineEdit>("edCarNo"), QStringLiteral("0212"));
  child<QTableView>("dbgBigDataSource")->sortByColumn(3, Qt::DescendingOrder);
  QCOMPARE(shownNos(), QList<int>({3, 2}));
  child<QTabWidget>("tabLower")->setCurrentIndex(2);
  restart();

  QCOMPARE(shownNos(), QList<int>({3, 2}));
  QCOMPARE(child<QComboBox>("cbGroup")->currentIndex(), 2);
  QCOMPARE(child<QComboBox>("cbMonth")->currentText(), QStringLiteral("2021-03"));
  QCOMPARE(child<QComboBox>("cbRegion")->currentText(), QStringLiteral("서"));
  QCOMPARE(child<QLineEdit>("edCarNo")->text(), QStringLiteral("0212"));
  QCOMPARE(view_->dayFilter().region, std::string("서"));
  QCOMPARE(view_->daySort().field, core::TableQuery::fieldIndex("Dates"));
  QVERIFY(view_->daySort().descending);
  QHeaderView* header = child<QTableView>("dbgBigDataSource")->horizontalHeader();
  QCOMPARE(header->sortIndicatorSection(), 3);
  QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
  QCOMPARE(child<QTabWidget>("tabLower")->currentIndex(), 2);

  // The charging box too.
  child<QComboBox>("cbCharging")->setCurrentIndex(2);
  QCOMPARE(shownNos(), QList<int>({3}));
  restart();
  QCOMPARE(child<QComboBox>("cbCharging")->currentIndex(), 2);
  QCOMPARE(shownNos(), QList<int>({3}));
  QCOMPARE(errors(), QStringList());
}

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  TstStaticsLayout test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_statics_layout.moc"
