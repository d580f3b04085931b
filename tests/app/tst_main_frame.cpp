// The main window: start-up, hosting of the two views, quitting.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <numeric>

#include "app/big_data.h"
#include "app/collection_view.h"
#include "app/language.h"
#include "app/main_frame.h"
#include "app/path_label.h"
#include "app/settings.h"
#include "app/statics.h"
#include "core/collection/program_state.h"
#include "core/error.h"
#include "core/store/big_data_store.h"
#include "tests/app/fleet_fixture.h"
#include "tests/app/ui_checks.h"

using dialogs::Kind;

namespace {

// The child of pnlLayout that shows at the panel's centre.
QWidget* viewInFront(TfrmMain& frm) {
  // childAt returns the deepest visible widget under the panel's centre, which may be a button or
  // label inside a view, so the loop climbs parents until it reaches a direct child of pnlLayout.
  QWidget* w = frm.pnlLayout->childAt(frm.pnlLayout->rect().center());
  while (w != nullptr && w->parentWidget() != frm.pnlLayout) w = w->parentWidget();
  // nullptr when nothing covers the centre point, because the climb then runs off the top of the
  // tree.
  return w;
}

}  // namespace

class TestMainFrame : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs init before each test function, so each test gets a new fleet with its database
  // written and a new ProgramState, and sees no files or state from another test.
  void init() {
    fleet_ = std::make_unique<fixture::Fleet>();
    fleet_->writeDatabase();
    shared_ = std::make_unique<core::ProgramState>();
  }
  // Qt Test runs cleanup after each test. Korean is put back because several tests switch to
  // English, while the captions the other tests compare are Korean. The resets undo init and start
  // in reverse order.
  void cleanup() {
    installLanguage(Language::Korean);
    program_.reset();
    shared_.reset();
    fleet_.reset();
  }

  void startUp();
  void startUpWithUnreadableDatabase();
  void collectionViewCreatedOnce();
  void switchingViewsKeepsBoth();
  void quitClosesWithoutQuestion();
  void quitDuringRun_data();
  void quitDuringRun();
  void quitAnsweredAfterTheRunEnded();
  void quitQuestionFollowsTheRun_data();
  void quitQuestionFollowsTheRun();
  void viewsFitTheWindow_data();
  void viewsFitTheWindow();
  void englishShowsNoKorean();
  void languageSwitch();
  void languageChoice_data();
  void languageChoice();
  void languageSettingFromIni();
  void firstStartFitsTheScreen();
  void windowComesBackAsLeft_data();
  void windowComesBackAsLeft();
  void windowOffEveryScreenComesBack();
  void splittersKeepTheirShares_data();
  void splittersKeepTheirShares();

 private:
  // Only valid after start() and a click on btnCollection; before that click frmCollection is
  // null, as startUp checks.
  TfrmCollection* collection() { return program_->frmMain->frmCollection; }
  // Runs the start-up sequence; set the box hook first.
  TfrmMain& start() {
    // Each call replaces program_, destroying any earlier Program. The tests that start twice quit
    // and reset first.
    program_ = std::make_unique<Program>();
    startProgram(*program_, *shared_);
    return *program_->frmMain;
  }

  // The test's data folder and database, rebuilt for every test by init.
  std::unique_ptr<fixture::Fleet> fleet_;
  // The state handed to startProgram; it outlives program_, which is reset before it in cleanup.
  std::unique_ptr<core::ProgramState> shared_;
  std::unique_ptr<Program> program_;
};

void TestMainFrame::startUp() {
  // Created before start() so that any box raised during start-up lands in boxes.shown.
  fixture::Boxes boxes;
  TfrmMain& frm = start();

  // An empty list means start-up raised no box at all on a readable database.
  QVERIFY(boxes.shown.isEmpty());
  QCOMPARE(frm.windowTitle(), QStringLiteral("Voltaryn"));
  QVERIFY(frm.isVisible());
  QVERIFY(frm.windowState() & Qt::WindowMaximized);
  QCOMPARE(QApplication::font().pointSize(), 9);
  QVERIFY(program_->dmBigData != nullptr);

  // A bar at least 65 high leaves room for the 62-high buttons; the check at 129 keeps each
  // button's bottom edge inside the bar.
  QVERIFY(frm.tbMain->height() >= 65);
  QCOMPARE(frm.tbMain->objectName(), QStringLiteral("tbMain"));
  struct Button {
    QToolButton* button;
    const char* name;
    QString caption;
  };
  const Button buttons[] = {{frm.btnCollection, "btnCollection", QStringLiteral("데이터 수집")},
                            {frm.btnStatics, "btnStatics", QStringLiteral("통계 분석")},
                            {frm.btnQuit, "btnQuit", QStringLiteral("종료")}};
  // Right edge of the previous button. Each next button's x must lie past it, so the buttons array
  // order is also the left-to-right order and no two overlap.
  int lastRight = 0;
  for (const Button& b : buttons) {
    QCOMPARE(b.button->objectName(), QString::fromLatin1(b.name));
    QCOMPARE(b.button->text(), b.caption);
    QVERIFY2(b.button->width() >= 70 && b.button->height() >= 62, b.name);
    QVERIFY2(b.button->geometry().bottom() < frm.tbMain->height(), b.name);
    QCOMPARE(b.button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(b.button->iconSize(), QSize(40, 40));
    QVERIFY2(!b.button->icon().pixmap(40, 40).isNull(), b.name);
    QVERIFY(b.button->x() > lastRight);  // left to right in this order
    lastRight = b.button->geometry().right();
  }
  // The wide gap before the first button, the narrow one before Quit.
  QVERIFY(frm.btnCollection->x() >= 33);
  // At least 13 pixels between the right edge of Statics and the left edge of Quit.
  QVERIFY(frm.btnQuit->x() - frm.btnStatics->geometry().right() >= 13);

  QVERIFY(frm.StatusBar1->height() >= 24);
  QCOMPARE(frm.StatusBar1->currentMessage(), QString());
  // The views become children of this panel, and viewInFront works on it.
  QCOMPARE(frm.centralWidget(), frm.pnlLayout);
  QCOMPARE(frm.pnlLayout->objectName(), QStringLiteral("pnlLayout"));
  // No view exists until its button is clicked: start-up creates neither of them.
  QVERIFY(frm.frmCollection == nullptr);
  QVERIFY(frm.frmStatics == nullptr);
  QVERIFY(frm.findChildren<TfrmCollection*>().isEmpty());
  QVERIFY(frm.findChildren<TfrmStatics*>().isEmpty());
}

void TestMainFrame::startUpWithUnreadableDatabase() {
  // 4096 bytes of 'x' replace the database, so start-up cannot read it and must report one error
  // while still showing the window.
  fixture::writeBytes(fleet_->file("BigData.db"), std::string(4096, 'x'));
  fixture::Boxes boxes;
  bool windowShownAtBox = true;
  // This hook replaces the one Boxes installed. It records the box itself, notes whether the main
  // window was already visible at that moment, and returns true to answer it.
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
  // The first click creates the view inside pnlLayout.
  QTest::mouseClick(frm.btnCollection, Qt::LeftButton);
  // A QPointer turns null if the view is deleted, so the comparison at 185 also catches a view
  // that was destroyed and rebuilt.
  QPointer<TfrmCollection> view = frm.frmCollection;
  QVERIFY(view != nullptr);
  QCOMPARE(view->parentWidget(), frm.pnlLayout);
  QVERIFY(view->isWindow() == false);
  // The view fills the whole panel rather than opening as a window of its own.
  QCOMPARE(view->geometry(), frm.pnlLayout->rect());
  view->openPath(fleet_->path("2021-03/Idata_1_List.csv"));
  // Waits up to 60 seconds for the loaded list to finish; the run must end before the state is
  // captured.
  QVERIFY(QTest::qWaitFor([&] { return !view->running(); }, 60000));
  // Log, list and combo state are captured so the second click can be shown to leave them
  // untouched.
  view->cbIV->setCurrentText(QStringLiteral("12"));
  const QString log = view->mmOut->toPlainText();

  // The second click must reuse the same view. There is still one child, the pointer is unchanged,
  // the list has its 3 items, and the log and combo text are as they were.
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
  QVERIFY(QTest::qWaitFor([&] { return !collection->running(); }, 60000));
  const QString log = collection->mmOut->toPlainText();
  QVERIFY(!log.isEmpty());

  // The first Statics click creates that view on top of the collection view.
  QTest::mouseClick(frm.btnStatics, Qt::LeftButton);
  TfrmStatics* statics = frm.frmStatics;
  QVERIFY(statics != nullptr);
  QCOMPARE(viewInFront(frm), statics);
  QCOMPARE(statics->geometry(), frm.pnlLayout->rect());
  // Covered, not hidden.
  QVERIFY(collection->isVisible());
  auto* month = statics->findChild<QComboBox*>(QStringLiteral("cbGroup"));
  QVERIFY(month != nullptr && month->count() > 1);
  // Index 1 differs from the start, so the check at 224 proves the statistics view kept its state
  // across the switch.
  month->setCurrentIndex(1);

  QTest::mouseClick(frm.btnCollection, Qt::LeftButton);
  // Clicking Collection only brings the existing view to the front; its log is unchanged.
  QCOMPARE(viewInFront(frm), collection);
  QCOMPARE(collection->mmOut->toPlainText(), log);
  QVERIFY(statics->isVisible());

  QTest::mouseClick(frm.btnStatics, Qt::LeftButton);
  // The second Statics click creates no second view, and the collection view also stays single.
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
  // With no run in progress, Quit closes the window without asking.
  QTest::mouseClick(frm.btnQuit, Qt::LeftButton);
  QVERIFY(!frm.isVisible());
  QVERIFY(boxes.shown.isEmpty());
}

void TestMainFrame::quitDuringRun_data() {
  // stop is the answer the hook gives to the quit question.
  QTest::addColumn<bool>("stop");
  QTest::newRow("No: the run goes on") << false;
  QTest::newRow("Yes: stop, then close") << true;
}

// Quitting while a collection run waits for the user's Yes asks whether to
// stop it. Yes stops the run and closes the window only once it has ended;
// No leaves both.
void TestMainFrame::quitDuringRun() {
  QFETCH(bool, stop);
  fixture::Boxes boxes;
  TfrmMain& frm = start();
  QTest::mouseClick(frm.btnCollection, Qt::LeftButton);
  QPointer<TfrmCollection> view = frm.frmCollection;
  // The checkbox changes what the run does; the test depends on the run showing a box of a kind
  // other than RiskyQuestion.
  view->cbGPSfile->setChecked(true);
  bool runningWhenHidden = false;
  struct HideWatch : QObject {
    QPointer<TfrmCollection> view;
    bool* running;
    bool eventFilter(QObject*, QEvent* event) override {
      // The view != nullptr guard covers the view being destroyed before the window hides, which
      // would leave the QPointer null.
      if (event->type() == QEvent::Hide && view != nullptr) *running = view->running();
      return false;
    }
  } watch;
  watch.view = view;
  watch.running = &runningWhenHidden;
  frm.installEventFilter(&watch);

  QString quitQuestion;
  dialogs::setHook([&](Kind kind, const QString& text) {
    if (kind == Kind::RiskyQuestion) {
      quitQuestion = text;
      return stop;
    }
    // The first box of any other kind makes the hook click Quit while that box is still open. The
    // quit question nests inside, gets stop as its answer first, and then true answers the run's
    // own box.
    QTest::mouseClick(frm.btnQuit, Qt::LeftButton);  // asks the question above
    return true;
  });
  view->openPath(fleet_->path("Auto_Collect.txt"));
  QVERIFY(QTest::qWaitFor([&] { return !view->running(); }, 60000));

  QCOMPARE(quitQuestion, QStringLiteral("데이터 수집이 진행 중입니다. 중지하고 종료할까요?"));
  const QString log = view->mmOut->toPlainText();
  if (stop) {
    QTRY_VERIFY(!frm.isVisible());
    QVERIFY(!runningWhenHidden);
    QVERIFY2(log.contains(QStringLiteral("--- Stopped : ")), qPrintable(log));
    // After Yes, the run's GPS output file must not have been written.
    QVERIFY(!std::filesystem::exists(fleet_->file("2021-03/Car18_GPS.csv")));
  } else {
    QVERIFY(frm.isVisible());
    // After No the run goes on to the end: four Write lines in the log and no Stopped line.
    QCOMPARE(log.count(QStringLiteral("--- Write : ")), 4);
    QVERIFY(!log.contains(QStringLiteral("--- Stopped : ")));
  }
  // Removed before watch, a local, goes out of scope, since frm lives on in program_ until
  // cleanup.
  frm.removeEventFilter(&watch);
}

// The run may end while the quit question is open: Yes then closes at once.
void TestMainFrame::quitAnsweredAfterTheRunEnded() {
  fixture::Boxes boxes;
  TfrmMain& frm = start();
  QTest::mouseClick(frm.btnCollection, Qt::LeftButton);
  TfrmCollection* view = frm.frmCollection;
  // A list is loaded first so that btnAuto has something to run on.
  view->openPath(fleet_->path("2021-03/Idata_1_List.csv"));
  QVERIFY(QTest::qWaitFor([&] { return !view->running(); }, 60000));
  bool runEndedFirst = false;
  // The hook waits inside the quit box, for up to 60 seconds, until the run has ended, so the
  // answer is given only after the end. runEndedFirst records whether that wait succeeded.
  dialogs::setHook([&](Kind, const QString&) {
    runEndedFirst = QTest::qWaitFor([&] { return !view->running(); }, 60000);
    return true;
  });
  bool quitClicked = false;
  // The first log text that appears while running clicks Quit once. quitClicked prevents repeats,
  // because the run keeps writing to mmOut while the box is open. The view is the context object,
  // so the connection goes away with the view.
  connect(view->mmOut, &QPlainTextEdit::textChanged, view, [&] {
    if (quitClicked || !view->running()) return;
    quitClicked = true;
    QTest::mouseClick(frm.btnQuit, Qt::LeftButton);
  });
  QTest::mouseClick(view->btnAuto, Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([&] { return !view->running(); }, 60000));

  // Both conditions are needed: Quit must have been clicked during the run, and the run must have
  // ended before the answer was given.
  QVERIFY(quitClicked && runEndedFirst);
  QTRY_VERIFY(!frm.isVisible());
}

void TestMainFrame::quitQuestionFollowsTheRun_data() {
  // yes is the answer given to the question box once the run has ended.
  QTest::addColumn<bool>("yes");
  QTest::newRow("No: the window stays") << false;
  QTest::newRow("Yes: the window closes") << true;
}

// The quit question, as the user sees it, says a run is in progress only
// while it is: when the run ends under it, it asks only whether to quit.
void TestMainFrame::quitQuestionFollowsTheRun() {
  QFETCH(bool, yes);
  fixture::Boxes boxes;
  TfrmMain& frm = start();
  QTest::mouseClick(frm.btnCollection, Qt::LeftButton);
  TfrmCollection* view = frm.frmCollection;
  view->openPath(fleet_->path("2021-03/Idata_1_List.csv"));
  QVERIFY(QTest::qWaitFor([&] { return !view->running(); }, 60000));
  view->cbGPSfile->setChecked(true);  // a run that ends without a box
  dialogs::setHook(nullptr);          // the real question box

  // The question's text as the box first shows.
  struct ShownBox : QObject {
    QString text;
    bool eventFilter(QObject* watched, QEvent* event) override {
      auto* box = qobject_cast<QMessageBox*>(watched);
      // The text.isEmpty() test keeps only the first box shown, the question asked while running,
      // so later Show events do not overwrite it.
      if (event->type() == QEvent::Show && box != nullptr && text.isEmpty()) text = box->text();
      return false;
    }
  } whileRunning;
  // Installed on the application so it sees the Show event of the message box, which does not
  // exist yet.
  qApp->installEventFilter(&whileRunning);
  QString afterTheRun;
  bool quitClicked = false;
  // As in quitAnsweredAfterTheRunEnded, Quit is clicked once, at the first log text while running,
  // and the real modal box then stays open.
  connect(view->mmOut, &QPlainTextEdit::textChanged, view, [&] {
    if (quitClicked || !view->running()) return;
    quitClicked = true;
    QTest::mouseClick(frm.btnQuit, Qt::LeftButton);
  });
  // After the view's own handlers of the end.
  connect(
      view, &TfrmCollection::commandFinished, view,
      [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        afterTheRun = box->text();
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
      },
      Qt::QueuedConnection);
  QTest::mouseClick(view->btnAuto, Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([&] { return !view->running(); }, 60000));
  // Retries until the queued slot has found the box and answered it.
  QTRY_VERIFY(!afterTheRun.isEmpty());

  qApp->removeEventFilter(&whileRunning);
  QCOMPARE(whileRunning.text, QStringLiteral("데이터 수집이 진행 중입니다. 중지하고 종료할까요?"));
  QCOMPARE(afterTheRun, QStringLiteral("데이터 수집이 끝났습니다. 종료할까요?"));
  // Yes closes the window and No keeps it.
  QTRY_COMPARE(frm.isVisible(), !yes);
  // The run was never stopped: it ended on its own under the question.
  QVERIFY(!view->mmOut->toPlainText().contains(QStringLiteral("--- Stopped : ")));
}

void TestMainFrame::viewsFitTheWindow_data() {
  QTest::addColumn<QString>("view");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("english");
  // Eight rows, two views by two sizes by two languages, named for example "collection 1024x700
  // ko".
  for (const char* view : {"collection", "statistics"}) {
    for (const QSize size : {QSize(1024, 700), QSize(2560, 1440)}) {
      for (const bool english : {false, true}) {
        const QByteArray name = QByteArray(view) + ' ' + QByteArray::number(size.width()) + 'x' +
                                QByteArray::number(size.height()) + (english ? " en" : " ko");
        QTest::newRow(name.constData()) << QString::fromLatin1(view) << size << english;
      }
    }
  }
}

// Every control of the view shows whole, inside the window, overlapping none
// of its neighbours; the window takes the size asked for, so no minimum size
// of the views pushes it wider or higher than the screen.
void TestMainFrame::viewsFitTheWindow() {
  QFETCH(QString, view);
  QFETCH(QSize, size);
  QFETCH(bool, english);
  fixture::Boxes boxes;
  // The language is installed before start so the views are built with its captions, which may be
  // longer.
  installLanguage(english ? Language::English : Language::Korean);
  TfrmMain& frm = start();
  QTest::mouseClick(view == "collection" ? frm.btnCollection : frm.btnStatics, Qt::LeftButton);
  QWidget* shown = view == "collection" ? static_cast<QWidget*>(frm.frmCollection)
                                        : static_cast<QWidget*>(frm.frmStatics);
  QVERIFY(shown != nullptr);
  // A maximised window ignores resize, so the state is cleared first.
  frm.setWindowState(Qt::WindowNoState);
  frm.resize(size);
  QVERIFY(QTest::qWaitForWindowExposed(&frm));
  // QTRY_COMPARE retries while the window manager applies the size. It fails if the views' minimum
  // sizes hold the window larger than asked.
  QTRY_COMPARE(frm.size(), size);
  QCOMPARE(shown->geometry(), frm.pnlLayout->rect());
  // The panel ends above the status bar, so the status bar does not overlap the view.
  QVERIFY(frm.pnlLayout->geometry().bottom() < frm.StatusBar1->geometry().top());

  const QStringList faults = ui_checks::layoutFaults(shown);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  // The tool bar's buttons, too, show whole and apart.
  const QStringList barFaults = ui_checks::layoutFaults(frm.tbMain);
  QVERIFY2(barFaults.isEmpty(), qPrintable(barFaults.join(QLatin1Char('\n'))));
  QVERIFY(boxes.shown.isEmpty());
}

// The English windows show no Korean text but the data: the regions that the
// table holds and the items of the lists.
void TestMainFrame::englishShowsNoKorean() {
  fixture::Boxes boxes;
  // Boxes answers No. Declining the automated collection question is what leads to the cancelled
  // notice compared at 441.
  boxes.answer = false;
  installLanguage(Language::English);
  TfrmMain& frm = start();
  // Both views are created so the Hangul search covers both.
  QTest::mouseClick(frm.btnCollection, Qt::LeftButton);
  QTest::mouseClick(frm.btnStatics, Qt::LeftButton);
  TfrmCollection* collection = frm.frmCollection;
  collection->openPath(fleet_->path("Auto_Collect.txt"));
  QVERIFY(QTest::qWaitFor([&] { return !collection->running(); }, 60000));

  // Items after index 0 of cbRegion and cbMonth come from the data and may be Korean. Item 0 and
  // every other combo item must still be English.
  const auto isData = [](QComboBox* box, int item) {
    return item > 0 && (box->objectName() == "cbRegion" || box->objectName() == "cbMonth");
  };
  const QStringList korean = ui_checks::hangulTexts(&frm, isData);
  QVERIFY2(korean.isEmpty(), qPrintable(korean.join(QLatin1Char('\n'))));
  // The collection's question and notice come in English too.
  QCOMPARE(boxes.texts(Kind::Question),
           QStringList({"Automated data collection (takes 5 minutes or more)"}));
  QCOMPARE(boxes.texts(Kind::Information), QStringList({"Automated data collection cancelled"}));
}

void TestMainFrame::languageSwitch() {
  fixture::Boxes boxes;
  TfrmMain& frm = start();
  QTest::mouseClick(frm.btnCollection, Qt::LeftButton);
  QTest::mouseClick(frm.btnStatics, Qt::LeftButton);
  auto* group = frm.frmStatics->findChild<QComboBox*>(QStringLiteral("cbGroup"));
  auto* region = frm.frmStatics->findChild<QComboBox*>(QStringLiteral("cbRegion"));
  group->setCurrentIndex(2);
  collection()->openPath(fleet_->path("2021-03/Idata_1_List.csv"));
  QVERIFY(QTest::qWaitFor([&] { return !collection()->running(); }, 60000));
  const QString listPath = collection()->lbListFile->text();

  struct Texts {
    QString collectionButton, quit, groupItem, regionText, speedLabel;
  };
  // Reads the five captions in one go; collection() is called again each time rather than caching
  // the view.
  const auto texts = [&] {
    return Texts{frm.btnCollection->text(), frm.btnQuit->text(), group->currentText(),
                 region->currentText(), collection()->Label1->text()};
  };
  const Texts korean = texts();
  QCOMPARE(korean.collectionButton, QStringLiteral("데이터 수집"));
  QCOMPARE(korean.groupItem, QStringLiteral("2세부"));
  QCOMPARE(korean.regionText, QStringLiteral("전체"));

  // The language changes at run time with both views open and a list loaded.
  installLanguage(Language::English);
  const Texts english = texts();
  QCOMPARE(english.collectionButton, QStringLiteral("Collection"));
  QCOMPARE(english.quit, QStringLiteral("Quit"));
  QCOMPARE(english.groupItem, QStringLiteral("Sub-project 2"));
  QCOMPARE(english.regionText, QStringLiteral("All"));
  QCOMPARE(english.speedLabel, QStringLiteral("km/h or more"));
  // The state stays: the chosen item, the loaded list's path and the filter.
  QCOMPARE(group->currentIndex(), 2);
  QCOMPARE(collection()->lbListFile->text(), listPath);
  QCOMPARE(frm.frmStatics->dayFilter().group, 2);

  // Switching back must restore exactly the Korean captions read before the first switch.
  installLanguage(Language::Korean);
  const Texts again = texts();
  QCOMPARE(again.collectionButton, korean.collectionButton);
  QCOMPARE(again.quit, korean.quit);
  QCOMPARE(again.groupItem, korean.groupItem);
  QCOMPARE(again.regionText, korean.regionText);
  QCOMPARE(again.speedLabel, korean.speedLabel);
  QVERIFY(boxes.shown.isEmpty());
}

void TestMainFrame::languageChoice_data() {
  QTest::addColumn<QString>("option");
  QTest::addColumn<QString>("setting");
  QTest::addColumn<QString>("system");
  QTest::addColumn<QString>("chosen");  // "ko", "en" or the error
  // An empty option or setting counts as not given. The chosen column holds "ko", "en" or the
  // message of the core::Error that chooseLanguage throws.
  QTest::newRow("Korean system") << ""
                                 << ""
                                 << "ko_KR"
                                 << "ko";
  QTest::newRow("English system") << ""
                                  << ""
                                  << "en_US"
                                  << "en";
  // A system locale that is neither Korean nor English falls back to English.
  QTest::newRow("other system: English") << ""
                                         << ""
                                         << "de_DE"
                                         << "en";
  QTest::newRow("setting over system") << ""
                                       << "en"
                                       << "ko_KR"
                                       << "en";
  QTest::newRow("option over setting") << "ko"
                                       << "en"
                                       << "en_US"
                                       << "ko";
  // The option is trimmed and read without regard to case: " EN " chooses English.
  QTest::newRow("case and blanks") << " EN "
                                   << ""
                                   << "ko_KR"
                                   << "en";
  // An unknown option raises an error rather than falling through to the setting or the system;
  // the same holds for an unknown setting.
  QTest::newRow("unknown option") << "fr"
                                  << ""
                                  << "ko_KR"
                                  << "Unknown language: fr (use ko or en)";
  QTest::newRow("unknown setting") << ""
                                   << "jp"
                                   << "ko_KR"
                                   << "Unknown language: jp (use ko or en)";
}

void TestMainFrame::languageChoice() {
  QFETCH(QString, option);
  QFETCH(QString, setting);
  QFETCH(QString, system);
  QFETCH(QString, chosen);
  QString got;
  try {
    // Any language other than Korean is reported as "en". An error is caught and its message
    // compared instead.
    got = chooseLanguage(option, setting, QLocale(system)) == Language::Korean ? "ko" : "en";
  } catch (const core::Error& e) {
    got = QString::fromUtf8(e.what());
  }
  QCOMPARE(got, chosen);
}

void TestMainFrame::languageSettingFromIni() {
  const QString folder = QString::fromStdString(core::programFolder());
  // Before anything is written, the program folder holds no ini file, and the setting comes back
  // empty.
  QCOMPARE(languageSetting(folder), QString());  // no Voltaryn.ini
  // The fleet writes the ini into the program folder, as the second check needs. Only the Language
  // key of the UI section counts; the Map section before it must not confuse the reader.
  fixture::writeBytes(
      fleet_->file("Voltaryn.ini"),
      "[Map]\r\nServerUrl=http://maps.example:8000/Map/\r\n[UI]\r\nLanguage=en\r\n");
  QCOMPARE(languageSetting(folder), QStringLiteral("en"));
}

// The laid-out 1384x800 is larger than a 1366x768 screen (and than the
// test's screen): the first start's normal place lies within the screen.
void TestMainFrame::firstStartFitsTheScreen() {
  // No Boxes here: the check concerns only the window's geometry on a first start with no saved
  // place.
  TfrmMain& frm = start();
  QVERIFY(frm.windowState() & Qt::WindowMaximized);
  const QRect available = frm.screen()->availableGeometry();
  QVERIFY2(available.contains(frm.normalGeometry()),
           qPrintable(QStringLiteral("%1x%2")
                          .arg(frm.normalGeometry().width())
                          .arg(frm.normalGeometry().height())));
  // The normal geometry is centred on the available area, not placed at its corner.
  QCOMPARE(frm.normalGeometry().center(), available.center());
}

void TestMainFrame::windowComesBackAsLeft_data() {
  QTest::addColumn<bool>("maximized");
  QTest::newRow("normal") << false;
  QTest::newRow("maximised") << true;
}

// Size, place and maximised state of the last run come back at start.
void TestMainFrame::windowComesBackAsLeft() {
  QFETCH(bool, maximized);
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  // A normal place of 500x400 at 30,20 from the top-left of the available area, small enough to
  // fit any test screen.
  const QRect place(available.topLeft() + QPoint(30, 20), QSize(500, 400));
  {
    TfrmMain& frm = start();
    frm.setWindowState(Qt::WindowNoState);
    frm.setGeometry(place);
    QTRY_COMPARE(frm.geometry(), place);
    if (maximized) frm.setWindowState(Qt::WindowMaximized);
    QTRY_COMPARE(frm.isMaximized(), maximized);
    frm.btnQuit->click();
    QTRY_VERIFY(!frm.isVisible());
    // Destroyed before the second start, which would otherwise replace it anyway.
    program_.reset();
  }
  TfrmMain& frm = start();
  QTRY_COMPARE(frm.isMaximized(), maximized);
  // Even when maximised, the normal size of the last run is kept for when the window is restored.
  QCOMPARE(frm.normalGeometry().size(), place.size());
  // The exact place is compared only for a normal window, since a maximised one covers the screen.
  if (!maximized) QTRY_COMPARE(frm.geometry(), place);
}

// A place saved on a screen that is gone comes back on one that is there.
void TestMainFrame::windowOffEveryScreenComesBack() {
  {
    TfrmMain& frm = start();
    frm.setWindowState(Qt::WindowNoState);
    // A position far beyond any real screen, saved as if from a screen no longer attached.
    frm.setGeometry(QRect(20000, 15000, 500, 400));
    QTRY_COMPARE(frm.geometry().topLeft(), QPoint(20000, 15000));
    frm.btnQuit->click();
    program_.reset();
  }
  TfrmMain& frm = start();
  QVERIFY(!frm.isMaximized());
  const QRect available = frm.screen()->availableGeometry();
  // The window comes back wholly inside the available area of its screen, at the size it was left
  // with.
  QVERIFY(available.contains(QRect(frm.pos(), frm.size())));
  QCOMPARE(frm.size(), QSize(500, 400));
}

void TestMainFrame::splittersKeepTheirShares_data() {
  QTest::addColumn<QSize>("size");
  QTest::newRow("smaller window") << QSize(1024, 700);
  QTest::newRow("larger window") << QSize(1920, 1080);
}

// The statistics view's splitters, left at 1366x768, come back in the same
// shares of a window of another size, each pane at least its minimum: the
// charts are not squeezed by a route pane that kept its width in pixels.
void TestMainFrame::splittersKeepTheirShares() {
  QFETCH(QSize, size);
  fixture::Boxes boxes;
  // Each pane's size divided by the sum. For example, sizes {300, 100} give {0.75, 0.25}.
  const auto shares = [](const QSplitter* splitter) {
    const QList<int> sizes = splitter->sizes();
    const double total = std::accumulate(sizes.begin(), sizes.end(), 0.0);
    QList<double> result;
    for (const int s : sizes) result << s / total;
    return result;
  };
  // Returns nullptr if the window is never exposed or never reaches the size asked for, and each
  // caller checks for that. The view is created by the click after the resize.
  const auto showStatics = [&](QSize at) -> TfrmStatics* {
    TfrmMain& frm = start();
    frm.setWindowState(Qt::WindowNoState);
    frm.resize(at);
    if (!QTest::qWaitForWindowExposed(&frm)) return nullptr;
    if (!QTest::qWaitFor([&] { return frm.size() == at; })) return nullptr;
    frm.btnStatics->click();
    return frm.frmStatics;
  };
  QList<double> vertical;
  QList<double> horizontal;
  {
    TfrmStatics* view = showStatics(QSize(1366, 768));
    QVERIFY(view != nullptr);
    auto* upper = view->findChild<QSplitter*>(QStringLiteral("splUpper"));
    auto* lower = view->findChild<QSplitter*>(QStringLiteral("Splitter1"));
    // Waits until the layout has given the third pane of splUpper a height, so the sizes read
    // below are real.
    QTRY_VERIFY(upper->sizes().value(2) > 0);
    // The user gives the route pane more room and the grid more rows.
    lower->setSizes({700, lower->width() - 700 - lower->handleWidth()});
    // Rest = height − 2 handles − 330 − middle pane. For example, a height of 600, handles of 5
    // and a middle of 40 give 220. The total is kept so setSizes does not rescale the values.
    const int rest = upper->height() - 2 * upper->handleWidth() - 330 - upper->sizes()[1];
    upper->setSizes({330, upper->sizes()[1], rest});
    vertical = shares(upper);
    horizontal = shares(lower);
    // Quitting saves the splitter positions that the second start reads.
    program_->frmMain->btnQuit->click();
    program_.reset();
  }
  TfrmStatics* view = showStatics(size);
  QVERIFY(view != nullptr);
  auto* upper = view->findChild<QSplitter*>(QStringLiteral("splUpper"));
  auto* lower = view->findChild<QSplitter*>(QStringLiteral("Splitter1"));
  auto* charts = view->findChild<QTabWidget*>(QStringLiteral("tabLower"));
  QTRY_VERIFY(lower->isVisible() && upper->sizes().value(2) > 0);
  // Each horizontal share must be within 1% of the share that was left.
  for (int i = 0; i < 2; ++i) QVERIFY(qAbs(shares(lower)[i] - horizontal[i]) < 0.01);
  // The SQL bar keeps its own height; the grid and the lower panes share
  // the rest as they did.
  const QList<double> now = shares(upper);
  // Only pane 0's share of panes 0 and 2 together is compared, within 3%, since the middle pane
  // keeps its own height in pixels.
  QVERIFY(qAbs(now[0] / (now[0] + now[2]) - vertical[0] / (vertical[0] + vertical[2])) < 0.03);
  QVERIFY(charts->width() >= charts->minimumWidth() && charts->height() >= charts->minimumHeight());
  // Minimum sizes of 0 would make the check above pass trivially.
  QVERIFY(charts->minimumWidth() > 0 && charts->minimumHeight() > 0);
  QVERIFY(boxes.shown.isEmpty());
}

QTEST_MAIN(TestMainFrame)
#include "tst_main_frame.moc"
