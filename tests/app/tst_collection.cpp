// The collection view over a tiny fleet: start state, the three kinds of
// list file, Auto, the double click, stopping a run and failures.
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTextBlock>
#include <QTextLayout>
#include <QThread>
#include <QToolButton>
#include <QtTest>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app/collection_view.h"
#include "app/desktop_open.h"
#include "app/language.h"
#include "app/path_label.h"
#include "app/saved_file_note.h"
#include "core/collection/program_state.h"
#include "core/records/event_tables.h"
#include "tests/app/fleet_fixture.h"
#include "tests/app/ui_checks.h"
#include "tests/event_rows.h"

using dialogs::Kind;

namespace {

QStringList items(const TfrmCollection& view) {
  QStringList texts;
  for (int i = 0; i < view.lbList->count(); ++i) texts.append(view.lbList->item(i)->text());
  return texts;
}

int selectedRow(const TfrmCollection& view) {
  const QModelIndexList rows = view.lbList->selectionModel()->selectedIndexes();
  return rows.isEmpty() ? -1 : rows.first().row();
}

QStringList logLines(const TfrmCollection& view) {
  return view.mmOut->toPlainText().split(QLatin1Char('\n'));
}

// Calls `action` once, on the first log line that starts with `prefix`.
void onFirstLogLine(TfrmCollection& view, const QString& prefix, std::function<void()> action) {
  auto done = std::make_shared<bool>(false);
  QObject::connect(view.mmOut, &QPlainTextEdit::textChanged, &view, [&view, prefix, action, done] {
    if (*done) return;
    const QString text = view.mmOut->toPlainText();
    const QString last = text.mid(text.lastIndexOf(QLatin1Char('\n')) + 1);
    if (!last.startsWith(prefix)) return;
    *done = true;
    action();
  });
}

// Waits until the command started last has ended.
[[nodiscard]] bool ended(const TfrmCollection& view) {
  return QTest::qWaitFor([&] { return !view.running(); }, 60000);
}

}  // namespace

class TestCollection : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    fleet_ = std::make_unique<fixture::Fleet>();
    shared_ = std::make_unique<core::ProgramState>();
    view_ = std::make_unique<TfrmCollection>(*shared_, nullptr);
    view_->show();
  }
  void cleanup() {
    installLanguage(Language::Korean);
    view_.reset();
    shared_.reset();
    fleet_.reset();
  }

  void startState();
  void logKeepsRecordsInColumns();
  void layout_data();
  void layout();
  void tabOrder();
  void pathShownInWidth_data();
  void pathShownInWidth();
  void listPathKeepsItsFileName_data();
  void listPathKeepsItsFileName();
  void logFollowsItsEnd();
  void saveLog();
  void logShowsEachLinesTime();
  void open_data();
  void open();
  void missingIndexFile();
  void autoOverMissingLogs();
  void doubleClickAnalysesThatItem();
  void doubleClickOnEmptyList();
  void mergeNamesStaleSummaries();
  void mergeNamesStaleEventFiles();
  void stopDuringRun_data();
  void stopDuringRun();
  void failingLogEndsTheRun();
  void keepGoingLogsEachFailure();
  void commandsRefusedDuringRun();
  void runNeedsNoAnswerFromTheWindow();
  void stepsAndSpeedRemembered();

 private:
  std::unique_ptr<fixture::Fleet> fleet_;
  std::unique_ptr<core::ProgramState> shared_;
  std::unique_ptr<TfrmCollection> view_;
};

void TestCollection::startState() {
  TfrmCollection& v = *view_;
  QCOMPARE(v.btnOpen->text(), QStringLiteral("Open"));
  QVERIFY(v.btnOpen->isEnabled());
  QCOMPARE(v.btnAuto->text(), QStringLiteral("Auto"));
  QVERIFY(!v.btnAuto->isEnabled());
  QCOMPARE(v.btnMerge->text(), QStringLiteral("Merge Static"));
  QVERIFY(!v.btnMerge->isEnabled());
  QCOMPARE(v.btnStop->text(), QStringLiteral("중지"));
  QVERIFY(!v.btnStop->isEnabled());
  QCOMPARE(v.lbJobs->text(), QStringLiteral("동시 작업"));
  QCOMPARE(v.seJobs->value(), std::max(1, QThread::idealThreadCount()));
  QCOMPARE(v.cbChangedOnly->text(), QStringLiteral("변경된 로그만"));
  QVERIFY(!v.cbChangedOnly->isChecked());
  QCOMPARE(v.cbKeepGoing->text(), QStringLiteral("오류가 나도 계속"));
  QVERIFY(!v.cbKeepGoing->isChecked());
  QCOMPARE(v.Label1->text(), QStringLiteral("km/h 이상"));

  QVERIFY(v.cbIV->isEditable());
  QStringList speeds;
  for (int i = 0; i < v.cbIV->count(); ++i) speeds.append(v.cbIV->itemText(i));
  QCOMPARE(speeds, QStringList({"1", "5", "10", "15", "20", "30"}));
  QCOMPARE(v.cbIV->currentIndex(), 1);
  QCOMPARE(v.cbIV->currentText(), QStringLiteral("5"));

  QCOMPARE(v.cbGPSfile->text(), QStringLiteral("GPS file"));
  QVERIFY(!v.cbGPSfile->isChecked());
  QCOMPARE(v.cbOutFile->text(), QStringLiteral("Out File"));
  QVERIFY(v.cbOutFile->isChecked());
  QCOMPARE(v.cbMapfile->text(), QStringLiteral("Map file"));
  QVERIFY(!v.cbMapfile->isChecked());
  QCOMPARE(v.lbListFile->text(), QStringLiteral("List File"));
  QCOMPARE(v.lbListFile->toolTip(), QStringLiteral("List File"));
  QVERIFY(v.lbListFile->alignment() & Qt::AlignRight);

  QCOMPARE(v.lbList->count(), 0);
  QVERIFY(v.lbList->isEnabled());
  QCOMPARE(selectedRow(v), -1);
  QCOMPARE(v.Splitter1->widget(0), v.lbList);

  QVERIFY(v.mmOut->toPlainText().isEmpty());
  QVERIFY(v.pbRun->isHidden());

  for (const char* name :
       {"pnlHeader", "btnOpen", "cbIV", "Label1", "btnAuto", "btnStop", "btnMerge", "cbGPSfile",
        "cbOutFile", "cbMapfile", "lbJobs", "seJobs", "cbChangedOnly", "cbKeepGoing", "lbListFile",
        "lbList", "Splitter1", "mmOut", "OpenDialog1"})
    QVERIFY2(v.findChild<QObject*>(QString::fromLatin1(name)) != nullptr, name);
}

// The message log shows the fixed-width day records as they are written:
// every character takes the same width, so their columns line up; a record
// wider than the pane stays on one line, reached by scrolling sideways; the
// user cannot type into the log.
void TestCollection::logKeepsRecordsInColumns() {
  TfrmCollection& v = *view_;
  QVERIFY(QTest::qWaitForWindowExposed(&v));
  const QFontMetrics metrics(v.mmOut->font());
  QCOMPARE(metrics.horizontalAdvance(QStringLiteral("iiii, 1")),
           metrics.horizontalAdvance(QStringLiteral("WWWW,99")));

  const QString record =
      QStringLiteral("   1, 100.0021, 2021-03-01,") + QString(400, QLatin1Char('7'));
  v.line(record.toStdString());
  QTRY_COMPARE(v.mmOut->toPlainText(), record);
  QVERIFY(metrics.horizontalAdvance(record) > v.mmOut->viewport()->width());
  QCOMPARE(v.mmOut->document()->firstBlock().layout()->lineCount(), 1);
  QTRY_VERIFY(v.mmOut->horizontalScrollBar()->maximum() > 0);

  v.mmOut->setFocus();
  QTest::keyClicks(v.mmOut, QStringLiteral("typed"));
  QTest::keyClick(v.mmOut, Qt::Key_Backspace);
  QCOMPARE(v.mmOut->toPlainText(), record);
}

void TestCollection::layout_data() {
  QTest::addColumn<QSize>("size");
  QTest::newRow("default size") << QSize(1096, 728);
  QTest::newRow("small screen") << QSize(1024, 612);
  QTest::newRow("large screen") << QSize(2560, 1350);
}

// The top bar holds its controls left to right in a fixed order, each at
// least the size set for it; the list file's label keeps to the right edge; the
// list starts narrow beside the wide log.
void TestCollection::layout() {
  QFETCH(QSize, size);
  TfrmCollection& v = *view_;
  v.resize(size);
  QVERIFY(QTest::qWaitForWindowExposed(&v));
  QTRY_COMPARE(v.size(), size);

  const QStringList faults = ui_checks::layoutFaults(&v);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  const QList<QWidget*> order = {v.btnOpen,  v.cbIV,      v.Label1,    v.btnAuto,  v.btnStop,
                                 v.btnMerge, v.cbGPSfile, v.cbOutFile, v.cbMapfile};
  for (int i = 1; i < order.size(); ++i)
    QVERIFY2(order[i]->x() > order[i - 1]->geometry().right(), qPrintable(order[i]->objectName()));
  // The options of a run, the log's button and the list's path on a row
  // below, in this order.
  const QList<QWidget*> options = {v.lbJobs,      v.seJobs,     v.cbChangedOnly,
                                   v.cbKeepGoing, v.btnSaveLog, v.lbListFile};
  for (int i = 0; i < options.size(); ++i) {
    QVERIFY2(options[i]->y() > v.btnOpen->geometry().bottom(),
             qPrintable(options[i]->objectName()));
    if (i > 0) {
      QVERIFY2(options[i]->x() > options[i - 1]->geometry().right(),
               qPrintable(options[i]->objectName()));
    }
  }
  const struct {
    QWidget* control;
    QSize least;
  } sizes[] = {{v.btnOpen, {75, 25}}, {v.btnAuto, {75, 25}}, {v.btnMerge, {103, 25}}};
  for (const auto& c : sizes) {
    QVERIFY2(c.control->width() >= c.least.width() && c.control->height() >= c.least.height(),
             qPrintable(c.control->objectName()));
  }
  QVERIFY(v.cbIV->width() >= 38);
  QVERIFY(v.pnlHeader->height() >= 31);
  QCOMPARE(v.pnlHeader->width(), v.width());
  QVERIFY(v.pnlHeader->width() - v.lbListFile->geometry().right() <= 10);
  QVERIFY(v.lbList->width() >= 200);
  QVERIFY(v.lbList->width() < v.mmOut->width());
  QVERIFY(v.Splitter1->geometry().bottom() <= v.height());
}

void TestCollection::tabOrder() {
  const QStringList expected = {"btnOpen",  "cbIV",          "btnAuto",    "btnStop",
                                "btnMerge", "cbGPSfile",     "cbMapfile",  "cbOutFile",
                                "seJobs",   "cbChangedOnly", "cbKeepGoing"};
  // Walk the focus chain from btnOpen and name each stop by the top-bar
  // control it belongs to (the speed box's edit field belongs to cbIV).
  QStringList order;
  QWidget* w = view_->btnOpen;
  for (int steps = 0; steps < 200 && order.size() < expected.size();
       ++steps, w = w->nextInFocusChain()) {
    for (QWidget* p = w; p != nullptr && p != view_->pnlHeader; p = p->parentWidget()) {
      if (!expected.contains(p->objectName())) continue;
      if (order.isEmpty() || order.last() != p->objectName()) order.append(p->objectName());
      break;
    }
  }
  QCOMPARE(order, expected);
}

void TestCollection::pathShownInWidth_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("room");  // the width: what this text takes
  QTest::addColumn<QString>("begins");
  QTest::addColumn<QString>("ends");

  const QString path = QStringLiteral("/data/fleet study/2021-03/Idata_1_List.csv");
  QTest::newRow("fits") << path << path << path << path;
  QTest::newRow("folder shortened, the name whole")
      << path << QStringLiteral("/data/fle…/Idata_1_List.csv") << QStringLiteral("/d")
      << QStringLiteral("/Idata_1_List.csv");
  QTest::newRow("only the name and an ellipsis")
      << path << QStringLiteral("…/Idata_1_List.csv") << QStringLiteral("…")
      << QStringLiteral("/Idata_1_List.csv");
  QTest::newRow("name shortened in its middle")
      << path << QStringLiteral("Idata…t.csv") << QStringLiteral("Ida") << QStringLiteral("…t.csv");
  QTest::newRow("Windows separators")
      << QStringLiteral("C:\\data\\fleet study\\Idata_1_List.csv")
      << QStringLiteral("C:\\d…\\Idata_1_List.csv") << QStringLiteral("C")
      << QStringLiteral("…y\\Idata_1_List.csv");
  QTest::newRow("no folder") << QStringLiteral("Idata_1_List.csv") << QStringLiteral("Idata…t.csv")
                             << QStringLiteral("Ida") << QStringLiteral("…t.csv");
}

// A path too wide for its label gives up its folder before its file name,
// and what shows fits.
void TestCollection::pathShownInWidth() {
  QFETCH(QString, path);
  QFETCH(QString, room);
  QFETCH(QString, begins);
  QFETCH(QString, ends);
  const QFontMetrics metrics(view_->font());
  const int width = metrics.horizontalAdvance(room);
  const QString shown = PathLabel::shownText(path, metrics, width);
  QVERIFY2(shown.startsWith(begins) && shown.endsWith(ends), qPrintable(shown));
  QCOMPARE(shown.contains(QStringLiteral("…")), room != path);
  QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(shown));
}

void TestCollection::listPathKeepsItsFileName_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<Language>("language");
  QTest::newRow("1024, Korean") << QSize(1024, 700) << Language::Korean;
  QTest::newRow("1024, English") << QSize(1024, 700) << Language::English;
  QTest::newRow("1920, Korean") << QSize(1920, 1080) << Language::Korean;
}

// The loaded list's path keeps its file name in view in a narrow window,
// and the tooltip gives the whole path.
void TestCollection::listPathKeepsItsFileName() {
  QFETCH(QSize, size);
  QFETCH(Language, language);
  installLanguage(language);
  TfrmCollection& v = *view_;
  const std::string folder =
      "Fleet study of the electric vehicles, all groups/second half of the year/month lists";
  std::filesystem::create_directories(fleet_->file(folder + "/2021-03"));
  std::filesystem::copy_file(fleet_->file("2021-03/Idata_1_List.csv"),
                             fleet_->file(folder + "/2021-03/Idata_1_List.csv"));
  const QString path = fleet_->path(folder + "/2021-03/Idata_1_List.csv");
  v.openPath(path);
  QVERIFY(ended(v));
  v.resize(size);
  QVERIFY(QTest::qWaitForWindowExposed(&v));
  QTRY_COMPARE(v.size(), size);

  QCOMPARE(v.lbListFile->text(), path);
  QCOMPARE(v.lbListFile->toolTip(), path);
  const QString shown =
      PathLabel::shownText(path, v.lbListFile->fontMetrics(), v.lbListFile->contentsRect().width());
  QVERIFY2(shown.endsWith(QStringLiteral("/Idata_1_List.csv")), qPrintable(shown));
  if (size.width() < 1200) QVERIFY2(shown.contains(QStringLiteral("…")), qPrintable(shown));
  const QStringList faults = ui_checks::layoutFaults(&v);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The log keeps its last line in view as lines come, unless the user has
// scrolled up; back at the end it follows again, and a new command goes
// back to the end whatever the user left.
void TestCollection::logFollowsItsEnd() {
  TfrmCollection& v = *view_;
  v.resize(1024, 700);
  QVERIFY(QTest::qWaitForWindowExposed(&v));
  QScrollBar* bar = v.mmOut->verticalScrollBar();
  int next = 0;
  const auto feed = [&](int count) {
    for (int i = 0; i < count; ++i, ++next) v.line("--- Line : " + std::to_string(next));
    const QString last = QStringLiteral("--- Line : %1").arg(next - 1);
    return QTest::qWaitFor([&] { return logLines(v).last() == last; }, 10000);
  };
  QVERIFY(feed(200));
  QVERIFY(bar->maximum() > 0);
  QCOMPARE(bar->value(), bar->maximum());

  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  const int kept = bar->value();
  QVERIFY(kept < bar->maximum());
  QVERIFY(feed(50));
  QCOMPARE(bar->value(), kept);

  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  QVERIFY(feed(50));
  QCOMPARE(bar->value(), bar->maximum());

  // Auto over a month list, the user looking at the top of the old lines:
  // the run's last lines are in view at its end.
  fixture::Boxes boxes;
  v.cbGPSfile->setChecked(true);
  v.openPath(fleet_->path("2021-03/Idata_1_List.csv"));
  QVERIFY(ended(v));
  QVERIFY(feed(200));
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  v.btnAutoClick();
  QVERIFY(ended(v));
  QVERIFY(logLines(v).size() > 200);
  QCOMPARE(boxes.shown.size(), 0);
  QCOMPARE(bar->value(), bar->maximum());
}

// "로그 저장" writes the log whole as UTF-8 with CR LF, each line after the
// date and time it came, says where it went and opens it on request; a file
// that cannot be written is reported and leaves nothing behind.
void TestCollection::saveLog() {
  TfrmCollection& v = *view_;
  fixture::Boxes boxes;
  QCOMPARE(v.btnSaveLog->text(), QStringLiteral("로그 저장"));
  QVERIFY(v.pnlSavedLog->isHidden());
  const QDateTime before = QDateTime::currentDateTime();
  v.line("--- Read : 서울/Car18.csv");
  v.line("   1, 157.0018, 2021-03-01");
  QTRY_COMPARE(logLines(v).size(), 2);
  const QDateTime after = QDateTime::currentDateTime();

  testing_util::TempDir out;
  QString answer;
  QStringList asked;
  dialogs::setFileHook([&](const QString&, const QString& start) {
    asked << start;
    return answer;
  });
  QList<QUrl> opened;
  desktop_open::setHook([&](const QUrl& url) {
    opened << url;
    return true;
  });

  answer.clear();  // cancelled
  v.btnSaveLog->click();
  QCOMPARE(asked.size(), 1);
  QVERIFY(asked[0].endsWith(QStringLiteral(".txt")));
  QVERIFY(v.pnlSavedLog->isHidden());

  answer = QString::fromStdString(out.file("log.txt"));
  v.btnSaveLog->click();
  const QString saved = QString::fromStdString(testing_util::readFile(out.file("log.txt")));
  QVERIFY2(saved.endsWith(QStringLiteral("\r\n")), qPrintable(saved));
  const QStringList savedLines = saved.chopped(2).split(QStringLiteral("\r\n"));
  QCOMPARE(savedLines.size(), 2);
  const QStringList lines = {"--- Read : 서울/Car18.csv", "   1, 157.0018, 2021-03-01"};
  for (int i = 0; i < 2; ++i) {
    // "yyyy-MM-dd HH:mm:ss", two blanks, the line as the pipeline wrote it.
    QCOMPARE(savedLines[i].mid(19), QStringLiteral("  ") + lines[i]);
    const QDateTime time =
        QDateTime::fromString(savedLines[i].left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY2(time.isValid(), qPrintable(savedLines[i]));
    QVERIFY(time.secsTo(before) <= 0 && time.secsTo(after) >= 0);
  }
  QVERIFY(!v.pnlSavedLog->isHidden());
  QCOMPARE(v.pnlSavedLog->path(), QDir::toNativeSeparators(answer));
  v.pnlSavedLog->findChild<QToolButton*>(QStringLiteral("btnOpenSaved"))->click();
  v.pnlSavedLog->findChild<QToolButton*>(QStringLiteral("btnOpenSavedFolder"))->click();
  QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(answer),
                                QUrl::fromLocalFile(QFileInfo(answer).absolutePath())}));

  const QString missing = QString::fromStdString(out.file("gone/log.txt"));
  answer = missing;
  v.btnSaveLog->click();
  QCOMPARE(boxes.texts(Kind::Error),
           QStringList({QStringLiteral("Cannot create file \"%1\". No such file or directory")
                            .arg(QDir::toNativeSeparators(missing))}));
  QCOMPARE(v.pnlSavedLog->path(),
           QDir::toNativeSeparators(QString::fromStdString(out.file("log.txt"))));
  QCOMPARE(QDir(QString::fromStdString(out.path()))
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           QStringList({QStringLiteral("log.txt")}));
  dialogs::setFileHook(nullptr);
  desktop_open::setHook(nullptr);
}

// Each line of the message log shows its time in the margin beside it; the
// lines themselves stay as the pipeline wrote them.
void TestCollection::logShowsEachLinesTime() {
  TfrmCollection& v = *view_;
  v.line("--- Read : 서울/Car18.csv");
  v.line("   1, 157.0018, 2021-03-01");
  QTRY_COMPARE(logLines(v),
               QStringList({"--- Read : 서울/Car18.csv", "   1, 157.0018, 2021-03-01"}));
  auto* margin = v.findChild<QWidget*>(QStringLiteral("mmOutTimes"));
  QVERIFY(margin != nullptr && margin->isVisible());
  QVERIFY(margin->geometry().right() < v.mmOut->viewport()->geometry().left());
  QVERIFY(margin->width() >= v.mmOut->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")));
  const QImage image = margin->grab().toImage();
  // Pixels of the margin that differ from its background, beside `rect`.
  const auto drawnBeside = [&image](const QRect& rect) {
    const QRgb background = image.pixel(0, rect.center().y());
    int drawn = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      for (int x = 0; x < image.width(); ++x) drawn += image.pixel(x, y) != background;
    }
    return drawn;
  };
  QTextCursor cursor(v.mmOut->document());
  QRect rect;
  for (int line = 0; line < 2; ++line) {
    rect = v.mmOut->cursorRect(cursor);
    QVERIFY2(drawnBeside(rect) > 20, qPrintable(QString::number(line)));
    cursor.movePosition(QTextCursor::NextBlock);
  }
  // Below the last line no time is drawn.
  QCOMPARE(drawnBeside(rect.translated(0, rect.height() + 2)), 0);
}

void TestCollection::open_data() {
  QTest::addColumn<QString>("list");
  QTest::addColumn<bool>("answer");
  QTest::addColumn<QStringList>("items");
  QTest::addColumn<int>("selected");
  QTest::addColumn<bool>("listEnabled");
  QTest::addColumn<QString>("listFile");  // relative to the fleet; "List File" as is
  QTest::addColumn<bool>("autoEnabled");
  QTest::addColumn<bool>("mergeEnabled");
  QTest::addColumn<QStringList>("informations");
  QTest::addColumn<QStringList>("errors");

  const QStringList month = {"Car18", "Car19", "Car20"};
  const QStringList collection = {"2021-03/Idata_1_List.csv", "2021-04/Idata_1_List.csv"};
  const QStringList merge = {"2021-03/Idata_1_List_Result.txt", "2021-03/Idata_2_List_Result.txt"};
  const QStringList none;
  QTest::newRow("month list") << "2021-03/Idata_1_List.csv" << true << month << 0 << true
                              << "2021-03/Idata_1_List.csv" << true << false << none << none;
  QTest::newRow("merge list") << "Result_Merge.txt" << true << merge << 0 << true
                              << "Result_Merge.txt" << false << true << none << none;
  QTest::newRow("collection list, No")
      << "Auto_Collect.txt" << false << collection << -1 << false << "List File" << false << false
      << QStringList({"데이터 수집 자동화 취소"}) << none;
  QTest::newRow("collection list, Yes: the last month list stays")
      << "Auto_Collect.txt" << true << QStringList({"Car18", "Ghost"}) << 1 << true
      << "2021-04/Idata_1_List.csv" << true << false << none << none;
  QTest::newRow("empty month list") << "Empty_List.csv" << true << QStringList() << -1 << true
                                    << "Empty_List.csv" << true << false << none << none;
  QTest::newRow("missing month list: an error, the list emptied")
      << "2021-05/Idata_1_List.csv" << true << QStringList() << -1 << true << "List File" << false
      << false << none
      << QStringList(
             {"Cannot open file \"$FLEET/2021-05/Idata_1_List.csv\". No such file or directory"});
  QTest::newRow("name of no list") << "2021-03/Car18.csv" << true << QStringList() << -1 << true
                                   << "List File" << false << false << none << none;
}

void TestCollection::open() {
  QFETCH(QString, list);
  QFETCH(bool, answer);
  QFETCH(QStringList, items);
  QFETCH(int, selected);
  QFETCH(bool, listEnabled);
  QFETCH(QString, listFile);
  QFETCH(bool, autoEnabled);
  QFETCH(bool, mergeEnabled);
  QFETCH(QStringList, informations);
  QFETCH(QStringList, errors);

  fixture::Boxes boxes;
  boxes.answer = answer;
  view_->cbGPSfile->setChecked(true);  // the collection run makes GPS files first
  view_->mmOut->appendPlainText(QStringLiteral("line of an earlier command"));
  view_->openPath(fleet_->path(list.toStdString()));
  QVERIFY(ended(*view_));

  errors.replaceInStrings(QStringLiteral("$FLEET/"), fleet_->path(""));
  QCOMPARE(boxes.texts(Kind::Error), errors);
  QCOMPARE(::items(*view_), items);
  QCOMPARE(selectedRow(*view_), selected);
  QCOMPARE(view_->lbList->isEnabled(), listEnabled);
  QCOMPARE(view_->lbListFile->text(),
           listFile == "List File" ? listFile : fleet_->path(listFile.toStdString()));
  QCOMPARE(view_->btnAuto->isEnabled(), autoEnabled);
  QCOMPARE(view_->btnMerge->isEnabled(), mergeEnabled);
  QCOMPARE(boxes.texts(Kind::Information), informations);
  const bool collectionList = list == "Auto_Collect.txt";
  QCOMPARE(boxes.texts(Kind::Question),
           collectionList ? QStringList({"데이터 수집 자동화 (5분이상 소요)"}) : QStringList());
  // The log is emptied, then starts with the index load.
  QCOMPARE(logLines(*view_).first(),
           QStringLiteral("--- ID&NUM : ") + fleet_->path("Index_ID_Num_ANSI.txt"));
  QVERIFY(view_->btnOpen->isEnabled() && view_->cbIV->isEnabled() && view_->cbGPSfile->isEnabled());
  QVERIFY(!view_->running());
}

void TestCollection::missingIndexFile() {
  fixture::Boxes boxes;
  std::filesystem::remove(fleet_->file("Index_ID_Num_ANSI.txt"));
  view_->mmOut->appendPlainText(QStringLiteral("line of an earlier command"));
  view_->openPath(fleet_->path("2021-03/Idata_1_List.csv"));
  QVERIFY(ended(*view_));

  QCOMPARE(view_->mmOut->toPlainText(),
           QStringLiteral("--- File not found : Index_ID_Num_ANSI.txt"));
  QCOMPARE(view_->lbList->count(), 0);
  QCOMPARE(view_->lbListFile->text(), QStringLiteral("List File"));
  QVERIFY(!view_->btnAuto->isEnabled());
  QCOMPARE(boxes.texts(Kind::Error),
           QStringList({"Cannot open file \"" + fleet_->path("Index_ID_Num_ANSI.txt") +
                        "\". No such file or directory"}));
}

void TestCollection::autoOverMissingLogs() {
  fixture::Boxes boxes;
  view_->openPath(fleet_->path("2021-04/Idata_1_List.csv"));
  QVERIFY(ended(*view_));
  std::filesystem::remove(fleet_->file("2021-04/Car18.csv"));
  view_->mmOut->clear();
  QTest::mouseClick(view_->btnAuto, Qt::LeftButton);
  QVERIFY(ended(*view_));

  const QStringList log = logLines(*view_);
  QCOMPARE(log.mid(0, 2), QStringList({"File Not Found : " + fleet_->path("2021-04/Car18.csv"),
                                       "File Not Found : " + fleet_->path("2021-04/Ghost.csv")}));
  QCOMPARE(log.size(), 3);
  QVERIFY2(log[2].startsWith(QStringLiteral(
               "--- Summary : 0 logs analysed, 2 not found, 0 failed, 0 skipped, 0 day records")),
           qPrintable(log[2]));
  QVERIFY(boxes.shown.isEmpty());
  QCOMPARE(selectedRow(*view_), 1);  // the item analysed last
  QVERIFY(view_->pbRun->isHidden());
}

void TestCollection::doubleClickAnalysesThatItem() {
  fixture::Boxes boxes;
  view_->openPath(fleet_->path("2021-03/Idata_1_List.csv"));
  QVERIFY(ended(*view_));
  view_->cbGPSfile->setChecked(true);
  QListWidget* list = view_->lbList;
  const QRect third = list->visualItemRect(list->item(2));
  // A double click is a click and a second press that the system reports as
  // a double click.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, third.center());
  QVERIFY(ended(*view_));

  QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.shown.value(0).second));
  QCOMPARE(selectedRow(*view_), 2);
  QVERIFY2(std::filesystem::exists(fleet_->file("2021-03/Car20_Out.txt")),
           qPrintable(view_->mmOut->toPlainText()));
  QVERIFY(!std::filesystem::exists(fleet_->file("2021-03/Car18_GPS.csv")));
  QVERIFY(!std::filesystem::exists(fleet_->file("2021-03/Car19_Out.txt")));
  // The log crosses midnight: the header and two day records, each with the
  // item's text in GPS-File.
  const QStringList out =
      QString::fromStdString(fixture::readBytes(fleet_->file("2021-03/Car20_Out.txt")))
          .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  QCOMPARE(out.size(), 3);
  for (int i = 1; i < out.size(); ++i)
    QCOMPARE(out[i].split(',').value(14), QStringLiteral("           Car20"));
  // The log echoes them with the Korean texts of the index file (CP949).
  const QStringList echoed = logLines(*view_).filter(QStringLiteral("           Car20,"));
  QCOMPARE(echoed.size(), 2);
  for (const QString& record : echoed)
    QVERIFY2(record.endsWith(QStringLiteral(",제주,업무용")), qPrintable(record));
}

void TestCollection::doubleClickOnEmptyList() {
  fixture::Boxes boxes;
  view_->openPath(fleet_->path("Empty_List.csv"));
  QVERIFY(ended(*view_));
  QTest::mouseDClick(view_->lbList->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  QVERIFY(ended(*view_));
  QCOMPARE(boxes.texts(Kind::Error), QStringList({"List index out of bounds (-1)"}));
}

// Merge Static writes its table as always; day summaries older than their
// logs are logged, and one box names the first five and counts the rest.
void TestCollection::mergeNamesStaleSummaries() {
  fixture::Boxes boxes;
  fixture::writeList(fleet_->file("2021-03/Idata_2_List.csv"),
                     {"Car18", "Car20", "Car18", "Car20"});
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const char* car : {"Car18", "Car19", "Car20"}) {
    const std::string out = fleet_->file(std::string("2021-03/") + car + "_Out.txt");
    fixture::writeBytes(out, std::string(core::kOutHeader) + "\r\n");
    // Car19 was summarised after its log was written, the others before.
    const auto age = std::chrono::hours(1);
    std::filesystem::last_write_time(out, car == std::string("Car19") ? now + age : now - age);
  }
  view_->openPath(fleet_->path("Result_Merge.txt"));
  QVERIFY(ended(*view_));
  view_->mmOut->clear();
  QTest::mouseClick(view_->btnMerge, Qt::LeftButton);
  QVERIFY(ended(*view_));

  QVERIFY(std::filesystem::exists(fleet_->file("BigData_ANSI.csv")));
  const QString car18 = fleet_->path("2021-03/Car18_Out.txt");
  const QString car20 = fleet_->path("2021-03/Car20_Out.txt");
  const QStringList named = {car18, car20, car18, car20, car18};
  QCOMPARE(boxes.texts(Kind::Information),
           QStringList({QStringLiteral("일 요약 파일 6개가 차량 로그보다 오래되었습니다. 로그가 "
                                       "바뀐 뒤 다시 요약되지 않아 예전 내용 그대로 "
                                       "병합되었습니다:\n") +
                        named.join(QLatin1Char('\n')) + QStringLiteral("\n그 밖에 1개")}));
  QVERIFY(boxes.texts(Kind::Error).isEmpty());
  const QStringList log = logLines(*view_);
  QCOMPARE(log.filter(QStringLiteral("--- Stale : ")).size(), 6);
  QVERIFY(log.contains("--- Stale : " + car18 + " (older than " +
                       fleet_->path("2021-03/Car18.csv") + ")"));
  QCOMPARE(log.last(), QStringLiteral("--- Summary : 6 day summaries older than their logs"));

  // Summaries newer than their logs: no box.
  for (const char* car : {"Car18", "Car20"}) {
    std::filesystem::last_write_time(fleet_->file(std::string("2021-03/") + car + "_Out.txt"),
                                     now + std::chrono::hours(1));
  }
  boxes.shown.clear();
  QTest::mouseClick(view_->btnMerge, Qt::LeftButton);
  QVERIFY(ended(*view_));
  QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.shown.value(0).second));
}

// A log analysed again without the drives step leaves its drives, charges
// and quality files older than itself: merged as they are, logged and named
// in the box as stale day summaries are.
void TestCollection::mergeNamesStaleEventFiles() {
  fixture::Boxes boxes;
  fixture::writeList(fleet_->file("2021-03/Idata_2_List.csv"), {"Car19"});
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const char* car : {"Car18", "Car19", "Car20"}) {
    const std::string out = fleet_->file(std::string("2021-03/") + car + "_Out.txt");
    fixture::writeBytes(out, std::string(core::kOutHeader) + "\r\n");
    std::filesystem::last_write_time(out, now + std::chrono::hours(1));
  }
  QStringList files;
  for (const core::EventTable& table : core::kEventTables) {
    const std::string file = core::eventFileName(fleet_->file("2021-03/Car18"), table);
    fixture::writeBytes(
        file, testing_util::crlfLines({core::headerOf(table), testing_util::eventRow(table)}));
    std::filesystem::last_write_time(file, now - std::chrono::hours(1));
    files.append(QString::fromStdString(file));
  }
  view_->openPath(fleet_->path("Result_Merge.txt"));
  QVERIFY(ended(*view_));
  QTest::mouseClick(view_->btnMerge, Qt::LeftButton);
  QVERIFY(ended(*view_));

  QVERIFY(std::filesystem::exists(fleet_->file("BigDrives.csv")));
  QCOMPARE(boxes.texts(Kind::Information),
           QStringList({QStringLiteral("주행 · 충전 · 품질 파일 3개가 차량 로그보다 "
                                       "오래되었습니다. 로그가 바뀐 뒤 다시 만들어지지 않아 "
                                       "예전 내용 그대로 병합되었습니다:\n") +
                        files.join(QLatin1Char('\n'))}));
  QVERIFY(boxes.texts(Kind::Error).isEmpty());
  const QStringList log = logLines(*view_);
  QVERIFY(log.contains("--- Stale : " + files[0] + " (older than " +
                       fleet_->path("2021-03/Car18.csv") + ")"));
  QCOMPARE(log.last(),
           QStringLiteral("--- Summary : 3 drives, charges, day quality or stops files older than "
                          "their logs"));
}

void TestCollection::stopDuringRun_data() {
  QTest::addColumn<bool>("escape");  // else the Stop button
  QTest::newRow("Stop button") << false;
  QTest::newRow("Escape") << true;
}

// While the question before a collection run is open no run has begun: the
// Stop button is disabled and neither it nor Escape stops the run that Yes
// then starts. Escape does nothing while no command runs.
void TestCollection::stopDuringRun() {
  QFETCH(bool, escape);
  QApplication::setActiveWindow(view_.get());
  QVERIFY(QTest::qWaitForWindowActive(view_.get()));
  QVERIFY(!view_->btnStop->isEnabled());
  QTest::keyClick(view_.get(), Qt::Key_Escape);
  QVERIFY(!view_->stopRequested());

  fixture::Boxes boxes;
  bool enabledAtQuestion = true;
  dialogs::setHook([&](Kind kind, const QString& text) {
    boxes.shown.append({kind, text});
    enabledAtQuestion = view_->btnStop->isEnabled();
    if (escape) {
      QTest::keyClick(view_->mmOut, Qt::Key_Escape);
    } else {
      QTest::mouseClick(view_->btnStop, Qt::LeftButton);
    }
    return true;
  });
  view_->cbGPSfile->setChecked(true);
  view_->openPath(fleet_->path("Auto_Collect.txt"));
  QVERIFY(ended(*view_));

  QCOMPARE(boxes.texts(Kind::Question), QStringList({"데이터 수집 자동화 (5분이상 소요)"}));
  QVERIFY(!enabledAtQuestion);
  QVERIFY(!view_->btnStop->isEnabled());
  QVERIFY(boxes.texts(Kind::Error).isEmpty());
  const QStringList log = logLines(*view_);
  QCOMPARE(log.filter(QStringLiteral("--- Stopped : ")), QStringList());
  QVERIFY(std::filesystem::exists(fleet_->file("2021-03/Car18_GPS.csv")));

  // The next run is not stopped by the last one's request.
  view_->openPath(fleet_->path("2021-04/Idata_1_List.csv"));
  QVERIFY(ended(*view_));
  QTest::mouseClick(view_->btnAuto, Qt::LeftButton);
  QVERIFY(ended(*view_));
  QCOMPARE(logLines(*view_).filter(QStringLiteral("--- Stopped : ")), QStringList());
  QVERIFY(std::filesystem::exists(fleet_->file("2021-04/Car18_Out.txt")));
}

// Only "Out File" is ticked and no GPS file was ever made: the first log
// fails, and its failure ends the run, shown in the error box with the log
// it is about; the failed item stays selected.
void TestCollection::failingLogEndsTheRun() {
  fixture::Boxes boxes;
  view_->openPath(fleet_->path("2021-03/Idata_1_List.csv"));
  QVERIFY(ended(*view_));
  view_->seJobs->setValue(3);
  QTest::mouseClick(view_->btnAuto, Qt::LeftButton);
  QVERIFY(ended(*view_));

  const QString car18 = fleet_->path("2021-03/Car18.csv");
  QCOMPARE(boxes.texts(Kind::Error), QStringList({car18 + ": File not found"}));
  QCOMPARE(boxes.shown.size(), 1);
  // The log ends with the failure and the summary; no later log began.
  const QStringList log = logLines(*view_);
  QVERIFY(log.size() >= 2);
  QCOMPARE(log[log.size() - 2], "--- Failed : " + car18 + " : File not found");
  const QString summary = log.last();
  QVERIFY2(
      summary.startsWith(QStringLiteral("--- Summary : 0 logs analysed, 0 not found, 1 failed")),
      qPrintable(summary));
  QVERIFY2(summary.endsWith("; failed: " + car18 + " (Out File)"), qPrintable(summary));
  QVERIFY(log.filter(QStringLiteral("Car19")).isEmpty());
  QCOMPARE(selectedRow(*view_), 0);
  QVERIFY(!view_->running());
  QVERIFY(view_->btnAuto->isEnabled());
  QVERIFY(view_->pbRun->isHidden());
}

void TestCollection::keepGoingLogsEachFailure() {
  fixture::Boxes boxes;
  view_->openPath(fleet_->path("2021-03/Idata_1_List.csv"));
  QVERIFY(ended(*view_));
  // With "Keep going" ticked each log fails, is logged, and the run goes on;
  // no box interrupts it.
  view_->cbKeepGoing->setChecked(true);
  QTest::mouseClick(view_->btnAuto, Qt::LeftButton);
  QVERIFY(ended(*view_));

  QVERIFY(boxes.shown.isEmpty());
  const QStringList log = logLines(*view_);
  QCOMPARE(
      log.filter(QStringLiteral("--- Failed : ")),
      QStringList({"--- Failed : " + fleet_->path("2021-03/Car18.csv") + " : File not found",
                   "--- Failed : " + fleet_->path("2021-03/Car19.csv") + " : File not found",
                   "--- Failed : " + fleet_->path("2021-03/Car20.csv") + " : File not found"}));
  QVERIFY2(
      log.last().startsWith(QStringLiteral("--- Summary : 0 logs analysed, 0 not found, 3 failed")),
      qPrintable(log.last()));
  QCOMPARE(selectedRow(*view_), 2);  // the item analysed last
  QVERIFY(!view_->running());
  QVERIFY(view_->btnAuto->isEnabled());
  QVERIFY(view_->pbRun->isHidden());

  // Still usable: with extraction ticked the same run now gets through.
  view_->cbGPSfile->setChecked(true);
  QTest::mouseClick(view_->btnAuto, Qt::LeftButton);
  QVERIFY(ended(*view_));
  QVERIFY(boxes.shown.isEmpty());
  QCOMPARE(logLines(*view_).filter(QStringLiteral("--- Write : ")).size(), 3);
}

void TestCollection::commandsRefusedDuringRun() {
  fixture::Boxes boxes;
  view_->openPath(fleet_->path("2021-03/Idata_1_List.csv"));
  QVERIFY(ended(*view_));
  view_->cbGPSfile->setChecked(true);
  bool wasRunning = false;
  bool progressShown = false;
  bool selectionKept = false;
  onFirstLogLine(*view_, QStringLiteral("--- Read : "), [&] {
    wasRunning = view_->running();
    progressShown = !view_->pbRun->isHidden();
    view_->openPath(fleet_->path("Result_Merge.txt"));
    QTest::mouseClick(view_->btnOpen, Qt::LeftButton);  // no dialog comes up
    QTest::mouseClick(view_->btnAuto, Qt::LeftButton);
    QListWidget* list = view_->lbList;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    selectionKept = selectedRow(*view_) == 0;
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualItemRect(list->item(2)).center());
    // Allowed meanwhile: the step boxes; the run keeps those it began with.
    view_->cbMapfile->setChecked(true);
  });
  QTest::mouseClick(view_->btnAuto, Qt::LeftButton);
  QVERIFY(ended(*view_));

  QVERIFY(wasRunning);
  QVERIFY(progressShown);
  QVERIFY(selectionKept);
  QVERIFY(boxes.shown.isEmpty());
  QCOMPARE(::items(*view_), QStringList({"Car18", "Car19", "Car20"}));
  QCOMPARE(selectedRow(*view_), 2);
  const QStringList log = logLines(*view_);
  QCOMPARE(log.filter(QStringLiteral("--- Read : ")).size(), 6);  // GPS and day file, 3 logs
  QCOMPARE(log.filter(QStringLiteral("--- Write : ")).size(), 3);
  QVERIFY(std::filesystem::exists(fleet_->file("2021-03/Car19_Out.txt")));
  QVERIFY(!std::filesystem::exists(fleet_->file("2021-03/Map_257.0019_2021-03-01.html")));
  QVERIFY(!view_->running());
  QVERIFY(view_->pbRun->isHidden());
}

// The run takes what it needs from the widgets as it starts: with the
// window's thread busy and answering nothing, every log is analysed all the
// same, and what the run told is shown once the window answers again.
void TestCollection::runNeedsNoAnswerFromTheWindow() {
  fixture::Boxes boxes;
  view_->openPath(fleet_->path("2021-03/Idata_1_List.csv"));
  QVERIFY(ended(*view_));
  view_->cbGPSfile->setChecked(true);
  view_->cbOutFile->setChecked(false);
  view_->seJobs->setValue(1);
  QTest::mouseClick(view_->btnAuto, Qt::LeftButton);
  // Busy: no event of the window is handled until the last GPS file is
  // there (one worker makes them in list order).
  const std::string last = fleet_->file("2021-03/Car20_GPS.csv");
  QElapsedTimer waited;
  waited.start();
  while (!std::filesystem::exists(last) && waited.elapsed() < 60000) QThread::msleep(5);
  QVERIFY2(std::filesystem::exists(last), "the run waited for the window");
  QVERIFY(ended(*view_));

  QVERIFY(boxes.shown.isEmpty());
  QCOMPARE(logLines(*view_).filter(QStringLiteral("--- Write : ")).size(), 3);
  QVERIFY2(logLines(*view_).last().startsWith(QStringLiteral("--- Summary : 3 logs analysed")),
           qPrintable(logLines(*view_).last()));
  QCOMPARE(selectedRow(*view_), 2);
}

void TestCollection::stepsAndSpeedRemembered() {
  view_->cbGPSfile->setChecked(true);
  view_->cbOutFile->setChecked(false);
  view_->cbIV->setEditText(QStringLiteral("12"));
  view_->seJobs->setValue(3);
  view_->cbChangedOnly->setChecked(true);
  view_->cbKeepGoing->setChecked(true);
  view_.reset();
  view_ = std::make_unique<TfrmCollection>(*shared_, nullptr);
  QVERIFY(view_->cbGPSfile->isChecked());
  QVERIFY(!view_->cbOutFile->isChecked());
  QVERIFY(!view_->cbMapfile->isChecked());
  QCOMPARE(view_->cbIV->currentText(), QStringLiteral("12"));
  QCOMPARE(view_->seJobs->value(), 3);
  QVERIFY(view_->cbChangedOnly->isChecked());
  QVERIFY(view_->cbKeepGoing->isChecked());

  // Unticked, it comes back unticked.
  view_->cbKeepGoing->setChecked(false);
  view_.reset();
  view_ = std::make_unique<TfrmCollection>(*shared_, nullptr);
  QVERIFY(!view_->cbKeepGoing->isChecked());
}

QTEST_MAIN(TestCollection)
#include "tst_collection.moc"
