// The main window: start-up, hosting of the two views, quitting.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/big_data.h"
#include "app/collection_view.h"
#include "app/main_frame.h"
#include "app/statics.h"
#include "core/collection/program_state.h"
#include "tests/app/fleet_fixture.h"

using dialogs::Kind;

namespace {

// The child of pnlLayout that shows at the panel's centre.
QWidget* viewInFront(TfrmMain& frm) {
  QWidget* w = frm.pnlLayout->childAt(frm.pnlLayout->rect().center());
  while (w != nullptr && w->parentWidget() != frm.pnlLayout) w = w->parentWidget();
  return w;
}

}  // namespace

class TestMainFrame : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    fleet_ = std::make_unique<fixture::Fleet>();
    fleet_->writeDatabase();
    shared_ = std::make_unique<core::ProgramState>();
  }
  void cleanup() {
    program_.reset();
    shared_.reset();
    fleet_.reset();
  }

  void startUp();
  void startUpWithUnreadableDatabase();
  void collectionViewCreatedOnce();
  void switchingViewsKeepsBoth();
  void quitClosesWithoutQuestion();
  void quitDuringRunEndsAfterTheRun();

 private:
  // Runs the start-up sequence; set the box hook first.
  TfrmMain& start() {
    program_ = std::make_unique<Program>();
    startProgram(*program_, *shared_);
    return *program_->frmMain;
  }

  std::unique_ptr<fixture::Fleet> fleet_;
  std::unique_ptr<core::ProgramState> shared_;
  std::unique_ptr<Program> program_;
};

void TestMainFrame::startUp() {
  fixture::Boxes boxes;
  TfrmMain& frm = start();

  QVERIFY(boxes.shown.isEmpty());
  QCOMPARE(frm.windowTitle(), QStringLiteral("Voltaryn"));
  QVERIFY(frm.isVisible());
  QVERIFY(frm.windowState() & Qt::WindowMaximized);
  QCOMPARE(QApplication::font().pointSize(), 9);
  QCOMPARE(program_->dmBigData->objectName(), QStringLiteral("dmBigData"));

  QCOMPARE(frm.tbMain->height(), 65);
  QCOMPARE(frm.tbMain->objectName(), QStringLiteral("tbMain"));
  struct Button {
    QToolButton* button;
    const char* name;
    QString caption;
  };
  const Button buttons[] = {{frm.btnCollection, "btnCollection", QStringLiteral("데이터 수집")},
                            {frm.btnStatics, "btnStatics", QStringLiteral("통계 분석")},
                            {frm.btnQuit, "btnQuit", QStringLiteral("종료")}};
  int lastRight = 0;
  for (const Button& b : buttons) {
    QCOMPARE(b.button->objectName(), QString::fromLatin1(b.name));
    QCOMPARE(b.button->text(), b.caption);
    QCOMPARE(b.button->size(), QSize(70, 62));
    QCOMPARE(b.button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(b.button->iconSize(), QSize(40, 40));
    QVERIFY2(!b.button->icon().pixmap(40, 40).isNull(), b.name);
    QVERIFY(b.button->x() > lastRight);  // left to right in this order
    lastRight = b.button->geometry().right();
  }
  // The wide gap before the first button, the narrow one before Quit.
  QVERIFY(frm.btnCollection->x() >= 33);
  QVERIFY(frm.btnQuit->x() - frm.btnStatics->geometry().right() >= 13);

  QCOMPARE(frm.StatusBar1->height(), 24);
  QCOMPARE(frm.StatusBar1->currentMessage(), QString());
  QCOMPARE(frm.centralWidget(), frm.pnlLayout);
  QCOMPARE(frm.pnlLayout->objectName(), QStringLiteral("pnlLayout"));
  QVERIFY(frm.frmCollection == nullptr);
  QVERIFY(frm.frmStatics == nullptr);
  QVERIFY(frm.findChildren<TfrmCollection*>().isEmpty());
  QVERIFY(frm.findChildren<TfrmStatics*>().isEmpty());
}

void TestMainFrame::startUpWithUnreadableDatabase() {
  fixture::writeBytes(fleet_->file("BigData.db"), std::string(4096, 'x'));
  fixture::Boxes boxes;
  bool windowShownAtBox = true;
  dialogs::setHook([&](Kind kind, const QString& text) {
    boxes.shown.append({kind, text});
    windowShownAtBox = program_->frmMain->isVisible();
    return true;
  });
  TfrmMain& frm = start();

  QCOMPARE(boxes.shown.size(), 1);
  QCOMPARE(boxes.shown.first().first, Kind::Error);
  QVERIFY(!boxes.shown.first().second.isEmpty());
  QVERIFY(!windowShownAtBox);  // the box comes before the window
  QVERIFY(frm.isVisible());
  QVERIFY(frm.windowState() & Qt::WindowMaximized);
}

void TestMainFrame::collectionViewCreatedOnce() {
  fixture::Boxes boxes;
  TfrmMain& frm = start();
  QTest::mouseClick(frm.btnCollection, Qt::LeftButton);
  QPointer<TfrmCollection> view = frm.frmCollection;
  QVERIFY(view != nullptr);
  QCOMPARE(view->parentWidget(), frm.pnlLayout);
  QVERIFY(view->isWindow() == false);
  QCOMPARE(view->geometry(), frm.pnlLayout->rect());
  view->openPath(fleet_->path("2021-03/Idata_1_List.csv"));
  view->cbIV->setCurrentText(QStringLiteral("12"));
  const QString log = view->mmOut->toPlainText();

  QTest::mouseClick(frm.btnCollection, Qt::LeftButton);
  QCOMPARE(frm.findChildren<TfrmCollection*>().size(), 1);
  QCOMPARE(frm.frmCollection, view.data());
  QCOMPARE(view->lbList->count(), 3);
  QCOMPARE(view->mmOut->toPlainText(), log);
  QCOMPARE(view->cbIV->currentText(), QStringLiteral("12"));
  QVERIFY(view->btnAuto->isEnabled());
  QCOMPARE(viewInFront(frm), view.data());
  QVERIFY(boxes.shown.isEmpty());
}

void TestMainFrame::switchingViewsKeepsBoth() {
  fixture::Boxes boxes;
  TfrmMain& frm = start();
  QTest::mouseClick(frm.btnCollection, Qt::LeftButton);
  TfrmCollection* collection = frm.frmCollection;
  collection->openPath(fleet_->path("2021-03/Idata_1_List.csv"));
  const QString log = collection->mmOut->toPlainText();
  QVERIFY(!log.isEmpty());

  QTest::mouseClick(frm.btnStatics, Qt::LeftButton);
  TfrmStatics* statics = frm.frmStatics;
  QVERIFY(statics != nullptr);
  QCOMPARE(viewInFront(frm), statics);
  QCOMPARE(statics->geometry(), frm.pnlLayout->rect());
  // Covered, not hidden.
  QVERIFY(collection->isVisible());
  auto* month = statics->findChild<QComboBox*>(QStringLiteral("cbMonth"));
  QVERIFY(month != nullptr && month->count() > 1);
  month->setCurrentIndex(1);

  QTest::mouseClick(frm.btnCollection, Qt::LeftButton);
  QCOMPARE(viewInFront(frm), collection);
  QCOMPARE(collection->mmOut->toPlainText(), log);
  QVERIFY(statics->isVisible());

  QTest::mouseClick(frm.btnStatics, Qt::LeftButton);
  QCOMPARE(frm.findChildren<TfrmStatics*>().size(), 1);
  QCOMPARE(frm.frmStatics, statics);
  QCOMPARE(viewInFront(frm), statics);
  QCOMPARE(month->currentIndex(), 1);
  QCOMPARE(frm.findChildren<TfrmCollection*>().size(), 1);
}

void TestMainFrame::quitClosesWithoutQuestion() {
  fixture::Boxes boxes;
  TfrmMain& frm = start();
  QTest::mouseClick(frm.btnCollection, Qt::LeftButton);
  QTest::mouseClick(frm.btnQuit, Qt::LeftButton);
  QVERIFY(!frm.isVisible());
  QVERIFY(boxes.shown.isEmpty());
}

void TestMainFrame::quitDuringRunEndsAfterTheRun() {
  fixture::Boxes boxes;
  TfrmMain& frm = start();
  QTest::mouseClick(frm.btnCollection, Qt::LeftButton);
  QPointer<TfrmCollection> view = frm.frmCollection;
  view->openPath(fleet_->path("2021-03/Idata_1_List.csv"));
  view->cbGPSfile->setChecked(true);

  // The user quits as the first vehicle log is being read.
  bool quitClicked = false;
  connect(view->mmOut, &QPlainTextEdit::textChanged, view, [&] {
    if (quitClicked || !view->mmOut->toPlainText().contains(QStringLiteral("--- Read : "))) return;
    quitClicked = true;
    QTest::mouseClick(frm.btnQuit, Qt::LeftButton);
    QVERIFY(!frm.isVisible());
  });
  QTimer::singleShot(0, view, [&] { QTest::mouseClick(view->btnAuto, Qt::LeftButton); });
  bool timedOut = false;
  QTimer::singleShot(60000, qApp, [&] {
    timedOut = true;
    QCoreApplication::exit(1);
  });
  const int code = QCoreApplication::exec();

  QVERIFY(!timedOut);
  QCOMPARE(code, 0);
  QVERIFY(quitClicked);
  // The run went on to its end; the view was not destroyed under it.
  QVERIFY(view != nullptr);
  QCOMPARE(view->mmOut->toPlainText().count(QStringLiteral("--- Write : ")), 3);
  QVERIFY(boxes.shown.isEmpty());
}

QTEST_MAIN(TestMainFrame)
#include "tst_main_frame.moc"
