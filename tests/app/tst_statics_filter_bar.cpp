// The statistics view's filter bar over a small BigData table: each of the
// five filters alone and together, the car number and region boxes as
// they are typed into, the filters over many rows, and the month and
// region choices that follow the table.
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QtTest>
#include <memory>
#include <string>

#include "app/big_data.h"
#include "app/statics.h"
#include "core/maps/map_settings.h"
#include "tests/app/statics_fixture.h"

using statics_fixture::allNos;
using statics_fixture::countWhere;
using statics_fixture::execOnSecondConnection;
using statics_fixture::items;
using statics_fixture::writeLargeDatabase;

namespace {

// Types `text` into `widget` a character at a time, as a keyboard (or an
// input method) does; QTest::keyClicks takes only Latin-1.
void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

}  // namespace

class TstStaticsFilterBar : public QObject, public statics_fixture::StaticsTest {
  Q_OBJECT

 private slots:
  void init() { initView(); }
  void cleanup() { cleanupView(); }

  void singleFilter_data();
  void singleFilter();
  void combinedFilters();
  void carNumberKeys();
  void regionTypedText();
  void filtersOverManyRows_data();
  void filtersOverManyRows();
  void choicesFollowTheTable();
  void regionFiltersAsYouType();
};

void TstStaticsFilterBar::singleFilter_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("position");
  QTest::addColumn<QList<int>>("nos");

  QTest::newRow("group 2세부") << "cbGroup" << 2 << QList<int>{2, 3};
  QTest::newRow("group 3세부") << "cbGroup" << 3 << QList<int>{5};
  QTest::newRow("group 기타") << "cbGroup" << 6 << QList<int>{4};
  QTest::newRow("group 1세부 keeps No 10000 and more") << "cbGroup" << 1 << QList<int>{1, 10001};
  QTest::newRow("group 전체 keeps every row") << "cbGroup" << 0 << allNos();
  QTest::newRow("month 2021-01") << "cbMonth" << 1 << QList<int>{1, 4, 10001};
  QTest::newRow("region 서울") << "cbRegion" << 3 << QList<int>{2, 3};
  QTest::newRow("region 전체 chosen") << "cbRegion" << 0 << allNos();
  QTest::newRow("charging 충전사용") << "cbCharging" << 1 << QList<int>{2, 4};
  QTest::newRow("charging 충전없음") << "cbCharging" << 2 << QList<int>{1, 3, 5, 10001};
}

void TstStaticsFilterBar::singleFilter() {
  QFETCH(QString, control);
  QFETCH(int, position);
  QFETCH(QList<int>, nos);

  auto* box = child<QComboBox>(control.toLatin1().constData());
  // "전체" is already selected in most boxes: pick another item first.
  if (box->currentIndex() == position) box->setCurrentIndex(position + 1);
  box->setCurrentIndex(position);
  QCOMPARE(shownNos(), nos);
  // The matching rows show from the first one.
  QCOMPARE(child<QTableView>("dbgBigDataSource")->currentIndex().row(), 0);
  QCOMPARE(errors(), QStringList());
}

void TstStaticsFilterBar::combinedFilters() {
  child<QComboBox>("cbGroup")->setCurrentIndex(2);
  child<QComboBox>("cbMonth")->setCurrentIndex(3);
  child<QComboBox>("cbCharging")->setCurrentIndex(2);
  QTest::keyClicks(child<QLineEdit>("edCarNo"), QStringLiteral("12"));
  QCOMPARE(shownNos(), QList<int>{3});
  QCOMPARE(view_->dayFilter().group, 2);
  QCOMPARE(view_->dayFilter().month, std::string("2021-03"));
  QCOMPARE(view_->dayFilter().carNo, std::string("12"));

  // Back to "전체" everywhere: every row again, whatever its No.
  child<QComboBox>("cbGroup")->setCurrentIndex(0);
  child<QComboBox>("cbMonth")->setCurrentIndex(0);
  child<QComboBox>("cbCharging")->setCurrentIndex(0);
  auto* edit = child<QLineEdit>("edCarNo");
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QCOMPARE(shownNos(), allNos());
  QCOMPARE(errors(), QStringList());
}

void TstStaticsFilterBar::carNumberKeys() {
  auto* edit = child<QLineEdit>("edCarNo");
  // A single quote is part of the searched text and cannot end the literal.
  QTest::keyClicks(edit, QStringLiteral("7'0"));
  QCOMPARE(view_->dayFilter().carNo, std::string("7'0"));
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

void TstStaticsFilterBar::regionTypedText() {
  auto* region = child<QComboBox>("cbRegion");
  QVERIFY(region->lineEdit());
  // Text that names an item selects it and filters by it.
  region->lineEdit()->setText(QStringLiteral("제주"));
  QTest::keyClick(region->lineEdit(), Qt::Key_Return);
  QCOMPARE(region->currentIndex(), 4);
  QCOMPARE(view_->dayFilter().region, std::string("제주"));
  QCOMPARE(shownNos(), QList<int>{5});
  // Typed text that names no item filters by that text: the box and the
  // grid agree (no day of 부산), also after an item was chosen before.
  region->lineEdit()->setText(QStringLiteral("부산"));
  QTest::keyClick(region->lineEdit(), Qt::Key_Return);
  QCOMPARE(region->currentText(), QStringLiteral("부산"));
  QCOMPARE(view_->dayFilter().region, std::string("부산"));
  QCOMPARE(shownNos(), QList<int>());
  // Part of a name matches as the item filters do.
  region->lineEdit()->setText(QStringLiteral("서"));
  QTest::keyClick(region->lineEdit(), Qt::Key_Return);
  QCOMPARE(shownNos(), QList<int>({2, 3}));
  // Cleared, the box says what it filters: every region.
  region->lineEdit()->clear();
  QTest::keyClick(region->lineEdit(), Qt::Key_Return);
  QCOMPARE(region->currentText(), QStringLiteral("전체"));
  QCOMPARE(region->currentIndex(), 0);
  QCOMPARE(shownNos(), allNos());
  QCOMPARE(errors(), QStringList());
}

void TstStaticsFilterBar::filtersOverManyRows_data() {
  QTest::addColumn<int>("group");
  QTest::addColumn<int>("charging");
  QTest::addColumn<QString>("where");
  QTest::newRow("all") << 0 << 0 << "1";
  QTest::newRow("group 1") << 1 << 0 << "Groups = 1";
  QTest::newRow("group 5, charged") << 5 << 1 << "Groups = 5 AND ChrTime <> '00:00:00'";
  QTest::newRow("no charging") << 0 << 2 << "ChrTime = '00:00:00'";
}

// 12,000 days: every filter shows every matching row, No 10000 and above too.
void TstStaticsFilterBar::filtersOverManyRows() {
  QFETCH(int, group);
  QFETCH(int, charging);
  QFETCH(QString, where);
  view_.reset();
  dm_.reset();
  QFile::remove(dbPath());
  const std::string path = dbPath().toStdString();
  writeLargeDatabase(path, 12000);
  dm_ = std::make_unique<TdmBigData>();
  dm_->DataModuleCreate();
  view_ = std::make_unique<TfrmStatics>(dm_.get(), core::MapSettings{}, nullptr);
  child<QComboBox>("cbGroup")->setCurrentIndex(group == 0 ? 1 : 0);
  child<QComboBox>("cbGroup")->setCurrentIndex(group);
  child<QComboBox>("cbCharging")->setCurrentIndex(charging);
  auto* model = child<QTableView>("dbgBigDataSource")->model();
  while (model->canFetchMore(QModelIndex())) model->fetchMore(QModelIndex());
  const int expected = countWhere(path, where.toStdString());
  QCOMPARE(model->rowCount(), expected);
  QCOMPARE(countWhere(path, where.toStdString() + " AND No >= 10000") > 0, true);
  const QLocale locale;
  QCOMPARE(child<QLabel>("lblRowCount")->text(),
           QStringLiteral("%1일 중 %2일").arg(locale.toString(12000), locale.toString(expected)));
  QCOMPARE(errors(), QStringList());
}

// The month and region boxes offer what the table holds when the view opens
// and again at every connect; a chosen item that is still there stays chosen,
// one that is gone falls back to "전체" and its clause goes.
void TstStaticsFilterBar::choicesFollowTheTable() {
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
  QCOMPARE(view_->dayFilter().month, std::string("2021-03"));
  QCOMPARE(view_->dayFilter().region, std::string());
  QCOMPARE(shownNos(), QList<int>({2, 3}));
  QCOMPARE(errors(), QStringList());
}

// Text typed into the region box filters once the keys pause, without
// Return or "검색", as the car number box does.
void TstStaticsFilterBar::regionFiltersAsYouType() {
  auto* region = child<QComboBox>("cbRegion");
  QLineEdit* edit = region->lineEdit();
  edit->selectAll();
  typeText(edit, QStringLiteral("부산"));
  QTRY_COMPARE(view_->dayFilter().region, std::string("부산"));
  QCOMPARE(shownNos(), QList<int>());
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTRY_COMPARE(shownNos(), allNos());
  QCOMPARE(view_->dayFilter().region, std::string());
  typeText(edit, QStringLiteral("서"));
  QTRY_COMPARE(shownNos(), QList<int>({2, 3}));
  QCOMPARE(errors(), QStringList());
}

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  TstStaticsFilterBar test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_statics_filter_bar.moc"
