#ifndef VOLTARYN_APP_COLLECTION_RUNNER_H_
#define VOLTARYN_APP_COLLECTION_RUNNER_H_

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>

#include "core/collection/collection.h"

QT_BEGIN_NAMESPACE
class QDateTime;
class QThread;
QT_END_NAMESPACE

// Runs the commands of a core::Collection for the collection view, one at a
// time, each in stages on a thread of its own, so that the window repaints
// and answers clicks all along. A stage may end in a continuation that runs
// on the window's thread (the question before a collection run) and starts
// the next stage there; the command ends with the first stage that leaves
// none or fails. The runner is the RunEvents of the stages' core calls: their
// lines, events and progress come back as signals on the window's thread, in
// the order they were written, and finished() comes after all of them.
// `collection` must outlive the runner; destroying the runner stops a
// command and waits for its stage to end, and drops what it had queued.
class CollectionRunner : public QObject, public core::RunEvents {
  Q_OBJECT

 public:
  // What a stage leaves to do on the window's thread; empty when the
  // command is over.
  using Next = std::function<void()>;
  using Stage = std::function<Next()>;

  // What the progress bar shows: a value from 0 to 1000 and its text.
  struct Progress {
    int value = 0;
    QString text;
  };

  CollectionRunner(core::Collection& collection, QObject* parent);
  ~CollectionRunner() override;

  // True from begin() until finished() is emitted, continuations included.
  bool running() const { return running_; }
  // Starts a command unless one runs (then false): clears the stop request
  // and the progress of the command before.
  bool begin();
  // Runs `stage` of the command begun on a thread of its own. It may throw:
  // core::RunStopped ends the command quietly, any other exception ends it
  // with its message. Call while running() and no stage runs.
  void runStage(Stage stage);
  // Asks the command to stop: stopRequested() turns true and a run in
  // progress is stopped. Nothing while no command runs.
  void requestStop();
  // Queues `f` to the window's thread, after everything queued before;
  // callable from a stage.
  void post(std::function<void()> f);

  // The latest progress of the command: a whole run's lists, logs, share of
  // bytes and time left, else the vehicle log of a list and its share read,
  // else the share read of a single log.
  Progress progress() const;

  // core::RunEvents, called on the stage's thread.
  void line(std::string_view text) override;
  bool stopRequested() override { return stop_.load(); }
  void itemProgress(int item, int items) override;
  void fileProgress(std::uint64_t done, std::uint64_t total) override;
  void runProgress(const core::RunProgress& progress) override;
  void listOpened(const core::OpenedList& list) override;
  void logStarted(int item) override;

 signals:
  // A line of the message log, with the time it was written.
  void lineWritten(const QString& text, const QDateTime& time);
  // A run has come to month list `list`, or to item `item` of the list shown.
  void listReached(const core::OpenedList& list);
  void logReached(int item);
  // progress() has changed; sent once for any number of changes that come
  // before the window takes it, and only while the command runs.
  void progressChanged();
  // The command has ended: running() is false; `error` is the message it
  // failed with, empty when it ran through or was stopped.
  void finished(const QString& error);

 private:
  void endStage(const QString& error, const Next& next);
  void postProgress();

  core::Collection& collection_;
  bool running_ = false;
  QThread* worker_ = nullptr;  // the thread of the command's stage while it runs
  std::atomic<bool> stop_{false};

  // The latest progress, written by the stage's thread.
  mutable std::mutex progressMutex_;
  bool progressPosted_ = false;
  bool runKnown_ = false;  // a whole-run progress has come
  core::RunProgress run_;
  int item_ = 0;
  int items_ = 0;
  int permille_ = 0;
};

#endif  // VOLTARYN_APP_COLLECTION_RUNNER_H_
