// The collection view on a generated 31-day vehicle log, as large as a real
// month: the whole run's progress, Escape in the middle of the extraction,
// and a window that repaints and answers clicks while the map pages are
// written.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/collection_view.h"
#include "core/collection/program_state.h"
#include "tests/app/fleet_fixture.h"
#include "tools/demo_fleet/demo_fleet.h"

namespace {

constexpr int kDays = 31;

// FNV-1a over the whole file: enough to tell whether a file changed.
std::uint64_t fingerprint(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  std::uint64_t hash = 14695981039346656037ULL;
  std::vector<unsigned char> block(1 << 20);
  std::size_t n;
  while ((n = std::fread(block.data(), 1, block.size(), file)) > 0) {
    for (std::size_t i = 0; i < n; ++i) hash = (hash ^ block[i]) * 1099511628211ULL;
  }
  std::fclose(file);
  return hash;
}

[[nodiscard]] bool ended(const TfrmCollection& view) {
  return QTest::qWaitFor([&] { return !view.running(); }, 240000);
}

QStringList mapPages(const std::string& folder) {
  QStringList pages;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("Map_", 0) == 0) pages.append(QString::fromStdString(name));
  }
  return pages;
}

}  // namespace

class TestCollectionRun : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    core::setProgramFolder(dir_.path());
    fixture::writeList(dir_.file("Index_ID_Num_ANSI.txt"), {"18,118.0018,Seoul,Taxi"});
    fixture::writeList(dir_.file("2021-03/Fleet_List.csv"), {"V18"});
    demo::writeVehicleLog(log(), "VLT-EV-A-0018", 2021, 3, 1, kDays, 7);
    qInfo("vehicle log of %d days: %.1f MB", kDays,
          static_cast<double>(std::filesystem::file_size(log())) / 1e6);
    shared_ = std::make_unique<core::ProgramState>();
    view_ = std::make_unique<TfrmCollection>(*shared_, nullptr);
    view_->resize(1096, 728);
    view_->show();
    QApplication::setActiveWindow(view_.get());
    QVERIFY(QTest::qWaitForWindowActive(view_.get()));
    view_->seJobs->setValue(1);
    view_->openPath(QString::fromStdString(dir_.file("2021-03/Fleet_List.csv")));
    QVERIFY(ended(*view_));
    QVERIFY(view_->btnAuto->isEnabled());
  }
  void cleanupTestCase() {
    view_.reset();
    shared_.reset();
  }

  void firstRunShowsTheWholeRunsProgress();
  void escapeDuringExtractionKeepsTheEarlierFiles();
  void windowAnswersWhileTheMapPagesAreWritten();

 private:
  std::string log() const { return dir_.file("2021-03/V18.csv"); }
  std::string gpsFile() const { return dir_.file("2021-03/V18_GPS.csv"); }
  std::string outFile() const { return dir_.file("2021-03/V18_Out.txt"); }
  void tick(bool gps, bool out, bool map) {
    view_->cbGPSfile->setChecked(gps);
    view_->cbOutFile->setChecked(out);
    view_->cbMapfile->setChecked(map);
  }

  testing_util::TempDir dir_;
  std::unique_ptr<core::ProgramState> shared_;
  std::unique_ptr<TfrmCollection> view_;
};

void TestCollectionRun::firstRunShowsTheWholeRunsProgress() {
  tick(true, true, false);
  QStringList shown;
  QTimer sampler;
  connect(&sampler, &QTimer::timeout, this, [&] {
    if (view_->pbRun->isVisible()) shown.append(view_->pbRun->format());
  });
  sampler.start(20);
  QTest::mouseClick(view_->btnAuto, Qt::LeftButton);
  QVERIFY(ended(*view_));
  sampler.stop();

  const QString log = view_->mmOut->toPlainText();
  QVERIFY2(log.contains(QStringLiteral("--- Summary : 1 logs analysed, 0 not found, 0 failed")),
           qPrintable(log));
  QVERIFY(std::filesystem::exists(gpsFile()) && std::filesystem::exists(outFile()));
  qInfo("GPS file: %.1f MB", static_cast<double>(std::filesystem::file_size(gpsFile())) / 1e6);
  const QRegularExpression wholeRun(
      QStringLiteral("^목록 1/1 · 로그 1/1 · (\\d+)% · 남은 시간 (-|\\d+:\\d\\d)$"));
  const QStringList runProgress = shown.filter(wholeRun);
  QVERIFY2(!runProgress.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
  QVERIFY(view_->pbRun->isHidden());
}

// Escape while the GPS file is being written abandons it: the GPS file and
// the day records of the first run stay byte for byte, no later step runs.
void TestCollectionRun::escapeDuringExtractionKeepsTheEarlierFiles() {
  const std::uint64_t gpsBefore = fingerprint(gpsFile());
  const std::uint64_t outBefore = fingerprint(outFile());
  tick(true, true, true);
  bool pressed = false;
  // As soon as the extraction has logged that it reads the log: the
  // coordinator passes lines on every few tens of milliseconds, the
  // extraction takes several hundred.
  const QString reading = QStringLiteral("--- Read : %1").arg(log().c_str());
  const QMetaObject::Connection watch =
      connect(view_->mmOut, &QPlainTextEdit::textChanged, this, [&] {
        if (pressed || !view_->mmOut->toPlainText().contains(reading)) return;
        pressed = true;
        QTest::keyClick(view_->mmOut, Qt::Key_Escape);
      });
  view_->mmOut->clear();
  QTest::mouseClick(view_->btnAuto, Qt::LeftButton);
  QVERIFY(ended(*view_));
  disconnect(watch);

  QVERIFY(pressed);
  const QStringList lines = view_->mmOut->toPlainText().split(QLatin1Char('\n'));
  QCOMPARE(lines.filter(QStringLiteral("--- Stopped : ")),
           QStringList({QStringLiteral("--- Stopped : %1 (GPS file)").arg(log().c_str())}));
  QVERIFY2(lines.last().contains(QStringLiteral("; stopped at ")), qPrintable(lines.last()));
  QCOMPARE(fingerprint(gpsFile()), gpsBefore);
  QCOMPARE(fingerprint(outFile()), outBefore);
  QVERIFY(mapPages(dir_.file("2021-03")).isEmpty());
}

// Only the map step runs, over the GPS file of the first run. Meanwhile a
// timer of the window keeps firing, also between pages, a click toggles a
// check box at once and the log repaints. (How long the window may wait is
// bench/window_run_bench's measure, not a test's.)
void TestCollectionRun::windowAnswersWhileTheMapPagesAreWritten() {
  tick(false, false, true);
  const std::string folder = dir_.file("2021-03");
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 longestGap = 0;
  int ticks = 0;
  QList<qsizetype> pagesSeen;  // the pages on disk at each tick of the run
  QTimer heartbeat;
  connect(&heartbeat, &QTimer::timeout, this, [&] {
    const qint64 now = clock.elapsed();
    longestGap = std::max(longestGap, now - last);
    last = now;
    ++ticks;
    if (view_->running()) pagesSeen.append(mapPages(folder).size());
  });
  int paints = 0;
  struct PaintCount : QObject {
    int* paints;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++*paints;
      return false;
    }
  } counter;
  counter.paints = &paints;
  view_->mmOut->viewport()->installEventFilter(&counter);

  bool clickAnswered = false;
  bool clicked = false;
  QTimer clicker;
  connect(&clicker, &QTimer::timeout, this, [&] {
    if (clicked || !view_->running()) return;
    clicked = true;
    const bool before = view_->cbChangedOnly->isChecked();
    QTest::mouseClick(view_->cbChangedOnly, Qt::LeftButton);
    clickAnswered = view_->cbChangedOnly->isChecked() != before;
    QTest::mouseClick(view_->cbChangedOnly, Qt::LeftButton);
  });
  clicker.start(50);

  clock.start();
  heartbeat.start(10);
  QTest::mouseClick(view_->btnAuto, Qt::LeftButton);
  const qint64 started = clock.elapsed();
  QVERIFY(ended(*view_));
  const qint64 runTime = clock.elapsed() - started;
  heartbeat.stop();
  clicker.stop();
  view_->mmOut->viewport()->removeEventFilter(&counter);

  qInfo("map step of %d days: %lld ms; window timer fired %d times, longest gap %lld ms; %d paints",
        kDays, runTime, ticks, longestGap, paints);
  QCOMPARE(mapPages(folder).size(), kDays);
  QVERIFY(!view_->mmOut->toPlainText().contains(QStringLiteral("--- Failed")));
  QVERIFY(clicked && clickAnswered);
  QVERIFY(paints > 0);
  // The event loop ran while the pages were written: a window that waited
  // for the map step would see no page or all of them, never some.
  const bool sawSome = std::any_of(pagesSeen.begin(), pagesSeen.end(),
                                   [](qsizetype pages) { return pages > 0 && pages < kDays; });
  QVERIFY2(sawSome, qPrintable(QStringLiteral("pages seen: %1").arg(pagesSeen.size())));
}

QTEST_MAIN(TestCollectionRun)
#include "tst_collection_run.moc"
