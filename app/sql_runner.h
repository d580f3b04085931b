#ifndef VOLTARYN_APP_SQL_RUNNER_H_
#define VOLTARYN_APP_SQL_RUNNER_H_

#include <QObject>
#include <QString>
#include <functional>

QT_BEGIN_NAMESPACE
class QThread;
class QTimer;
QT_END_NAMESPACE

namespace core {
class Connection;
}  // namespace core

// Runs one piece of SQL work at a time on a thread of its own, so that the
// window stays responsive however long a statement takes. While a job runs
// it has the connection to itself: the window's thread must not use the
// connection until finished() (the connection is not opened for two
// threads at once). cancel() interrupts the job's statements. `connection`
// must outlive the runner; destroying the runner cancels a job and waits
// for it to end.
class SqlRunner : public QObject {
  Q_OBJECT

 public:
  SqlRunner(core::Connection& connection, QObject* parent);
  ~SqlRunner() override;

  bool running() const { return thread_ != nullptr; }
  bool cancelRequested() const { return cancelled_; }
  // Starts `job` on the worker thread; it may throw core::Error. Only one job
  // runs at a time: call when not running().
  void start(std::function<void()> job);
  // Interrupts the job's statements (core::interruptSql), again and again
  // until the job has ended, since a statement that is only about to begin
  // would miss a single request. Does nothing while no job runs.
  void cancel();

 signals:
  // The job ended, back on the window's thread: `failure` is the message it
  // failed with (the engine's "interrupted" after cancel()), empty when it
  // ran through. running() is false and cancelRequested() still tells
  // whether cancel() was called.
  void finished(const QString& failure);

 private:
  void ended();

  core::Connection& connection_;
  QThread* thread_ = nullptr;
  QTimer* interrupts_;
  QString failure_;  // written by the worker, read after it ended
  bool cancelled_ = false;
};

#endif  // VOLTARYN_APP_SQL_RUNNER_H_
