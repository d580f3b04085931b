// The collection view's runner on its own: what the progress bar shows,
// the order of a command's lines and events over its stages, and stopping.
#include <QDateTime>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/collection_runner.h"
#include "core/collection/collection.h"
#include "core/collection/program_state.h"
#include "core/error.h"
#include "core/progress.h"

namespace {

// One call a stage makes on its runner.
using Event = std::function<void(core::RunEvents&)>;

Event item(int item, int items) {
  return [=](core::RunEvents& events) { events.itemProgress(item, items); };
}
Event file(std::uint64_t done, std::uint64_t total) {
  return [=](core::RunEvents& events) { events.fileProgress(done, total); };
}
Event run(int list, int lists, int log, int logs, std::uint64_t done, std::uint64_t total,
          double secondsLeft) {
  core::RunProgress progress;
  progress.list = list;
  progress.lists = lists;
  progress.log = log;
  progress.logs = logs;
  progress.bytesDone = done;
  progress.bytesTotal = total;
  progress.secondsLeft = secondsLeft;
  return [=](core::RunEvents& events) { events.runProgress(progress); };
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<Event>)

class TestCollectionRunner : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    collection_ = std::make_unique<core::Collection>(state_, "/nonexistent");
    runner_ = std::make_unique<CollectionRunner>(*collection_, nullptr);
  }
  void cleanup() {
    runner_.reset();
    collection_.reset();
  }

  void progress_data();
  void progress();
  void nextCommandStartsClean();
  void linesAndEventsInOrderOverStages();
  void stopEndsTheCommandQuietly();
  void destroyedWhileAStageRuns();

 private:
  // Runs `events` in one stage of a command of their own and waits for its
  // end; returns its error.
  QString runCommand(const std::vector<Event>& events) {
    if (!runner_->begin()) return QStringLiteral("not begun");
    QString error = QStringLiteral("not ended");
    QObject context;
    connect(runner_.get(), &CollectionRunner::finished, &context,
            [&](const QString& failure) { error = failure; });
    runner_->runStage([this, events]() -> CollectionRunner::Next {
      for (const Event& event : events) event(*runner_);
      return {};
    });
    if (!QTest::qWaitFor([&] { return !runner_->running(); }, 30000))
      return QStringLiteral("hangs");
    return error;
  }

  core::ProgramState state_;
  std::unique_ptr<core::Collection> collection_;
  std::unique_ptr<CollectionRunner> runner_;
};

void TestCollectionRunner::progress_data() {
  QTest::addColumn<std::vector<Event>>("events");
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("text");
  QTest::newRow("nothing yet") << std::vector<Event>{} << 0 << "0%";
  QTest::newRow("single log") << std::vector<Event>{file(250, 1000)} << 250 << "25%";
  QTest::newRow("file longer than it was")
      << std::vector<Event>{file(1500, 1000)} << 1000 << "100%";
  QTest::newRow("empty file") << std::vector<Event>{file(0, 0)} << 0 << "0%";
  QTest::newRow("log of a list") << std::vector<Event>{item(1, 4), file(500, 1000)} << 375
                                 << "차량 로그 2 / 4 · 50%";
  QTest::newRow("next log starts at its beginning")
      << std::vector<Event>{item(1, 4), file(900, 1000), item(2, 4)} << 500
      << "차량 로그 3 / 4 · 0%";
  QTest::newRow("whole run") << std::vector<Event>{item(0, 3), run(1, 2, 3, 5, 300, 1000, 130),
                                                   file(10, 1000)}
                             << 300 << "목록 1/2 · 로그 3/5 · 30% · 남은 시간 2:10";
  QTest::newRow("whole run, time not yet known")
      << std::vector<Event>{run(2, 2, 5, 5, 999, 1000, -1)} << 999
      << "목록 2/2 · 로그 5/5 · 99% · 남은 시간 -";
  QTest::newRow("whole run, over an hour left")
      << std::vector<Event>{run(1, 1, 1, 9, 0, 1000, 3723)} << 0
      << "목록 1/1 · 로그 1/9 · 0% · 남은 시간 1:02:03";
  QTest::newRow("whole run of empty lists")
      << std::vector<Event>{run(1, 1, 0, 0, 0, 0, -1), item(0, 2), file(500, 1000)} << 250
      << "차량 로그 1 / 2 · 50%";
}

void TestCollectionRunner::progress() {
  QFETCH(std::vector<Event>, events);
  QFETCH(int, value);
  QFETCH(QString, text);
  QCOMPARE(runCommand(events), QString());
  const CollectionRunner::Progress shown = runner_->progress();
  QCOMPARE(shown.text, text);
  QCOMPARE(shown.value, value);
}

// A double click after Auto shows its own log's progress, not the run's
// before; a stop asked of the command before does not stop the next.
void TestCollectionRunner::nextCommandStartsClean() {
  QCOMPARE(runCommand({item(2, 3), run(1, 1, 3, 3, 900, 1000, 5)}), QString());
  QVERIFY(runner_->begin());
  runner_->requestStop();
  QVERIFY(runner_->stopRequested());
  runner_->runStage([] { return CollectionRunner::Next(); });
  QVERIFY(QTest::qWaitFor([&] { return !runner_->running(); }, 30000));

  bool stopSeen = true;
  QCOMPARE(runCommand({file(500, 1000),
                       [&](core::RunEvents& events) { stopSeen = events.stopRequested(); }}),
           QString());
  QCOMPARE(runner_->progress().text, QStringLiteral("50%"));
  QCOMPARE(runner_->progress().value, 500);
  QVERIFY(!stopSeen);
}

// Lines, list and log events of two stages come in the order written, with
// the continuation between them on the window's thread, and the end after
// the last of them with the failure that ended the command.
void TestCollectionRunner::linesAndEventsInOrderOverStages() {
  QStringList seen;
  connect(runner_.get(), &CollectionRunner::lineWritten, this,
          [&](const QString& text, const QDateTime&) { seen.append(text); });
  connect(runner_.get(), &CollectionRunner::listReached, this, [&](const core::OpenedList& list) {
    seen.append("list " + QString::fromStdString(list.path));
  });
  connect(runner_.get(), &CollectionRunner::logReached, this,
          [&](int item) { seen.append("log " + QString::number(item)); });
  connect(runner_.get(), &CollectionRunner::finished, this,
          [&](const QString& error) { seen.append("end " + error); });

  constexpr int kLines = 2000;
  QVERIFY(runner_->begin());
  const Qt::HANDLE window = QThread::currentThreadId();
  Qt::HANDLE continuedOn = nullptr;
  runner_->runStage([&]() -> CollectionRunner::Next {
    for (int i = 0; i < kLines; ++i) runner_->line("first " + std::to_string(i));
    runner_->listOpened({core::ListKind::Month, "Idata_1_List.csv", {"E1", "E2"}});
    runner_->logStarted(1);
    return [&] {
      continuedOn = QThread::currentThreadId();
      seen.append(QStringLiteral("continued"));
      runner_->runStage([&]() -> CollectionRunner::Next {
        runner_->line("second");
        throw core::Error("Cannot open file \"E2.csv\".");
      });
    };
  });
  QVERIFY(QTest::qWaitFor([&] { return !runner_->running(); }, 30000));

  QStringList expected;
  for (int i = 0; i < kLines; ++i) expected.append(QStringLiteral("first %1").arg(i));
  expected << "list Idata_1_List.csv"
           << "log 1"
           << "continued"
           << "second"
           << "end Cannot open file \"E2.csv\".";
  QCOMPARE(seen, expected);
  QCOMPARE(continuedOn, window);
}

// Stop while a stage runs: the stage sees the request and ends with
// RunStopped, which ends the command without an error and without the
// continuation it would have left.
void TestCollectionRunner::stopEndsTheCommandQuietly() {
  std::atomic<bool> started{false};
  std::atomic<bool> giveUp{false};
  bool continued = false;
  QStringList errors;
  connect(runner_.get(), &CollectionRunner::finished, this,
          [&](const QString& error) { errors.append(error); });
  runner_->requestStop();  // nothing runs: nothing to stop
  QVERIFY(!runner_->stopRequested());

  QVERIFY(runner_->begin());
  runner_->runStage([&]() -> CollectionRunner::Next {
    started.store(true);
    while (!runner_->stopRequested() && !giveUp.load()) std::this_thread::yield();
    if (runner_->stopRequested()) throw core::RunStopped();
    return [&] { continued = true; };
  });
  QVERIFY(QTest::qWaitFor([&] { return started.load(); }, 30000));
  QVERIFY(!runner_->begin());  // one command at a time
  runner_->requestStop();
  const bool ended = QTest::qWaitFor([&] { return !runner_->running(); }, 30000);
  giveUp.store(true);
  QVERIFY(ended);
  QCOMPARE(errors, QStringList({QString()}));
  QVERIFY(!continued);
}

// The window closed while a stage runs: the stage is asked to stop and
// waited for, and nothing it queued comes after.
void TestCollectionRunner::destroyedWhileAStageRuns() {
  std::atomic<bool> started{false};
  std::atomic<bool> stageEnded{false};
  int lines = 0;
  connect(runner_.get(), &CollectionRunner::lineWritten, this, [&] { ++lines; });
  CollectionRunner* runner = runner_.get();
  QVERIFY(runner->begin());
  runner->runStage([&, runner]() -> CollectionRunner::Next {
    started.store(true);
    while (!runner->stopRequested()) std::this_thread::yield();
    runner->line("--- Stopped : E1.csv (GPS file)");
    stageEnded.store(true);
    throw core::RunStopped();
  });
  QVERIFY(QTest::qWaitFor([&] { return started.load(); }, 30000));
  runner_.reset();
  QVERIFY(stageEnded.load());
  QCoreApplication::processEvents();
  QCOMPARE(lines, 0);
}

QTEST_MAIN(TestCollectionRunner)
#include "tst_collection_runner.moc"
