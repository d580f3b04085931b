#include "app/sql_runner.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <exception>
#include <utility>

#include "core/store/sql_interrupt.h"

namespace {

// How often a cancel request is sent again while the job has not ended.
constexpr int kInterruptRepeatMs = 100;

}  // namespace

SqlRunner::SqlRunner(core::Connection& connection, QObject* parent)
    : QObject(parent), connection_(connection), interrupts_(new QTimer(this)) {
  interrupts_->setInterval(kInterruptRepeatMs);
  connect(interrupts_, &QTimer::timeout, this, [this] { core::interruptSql(connection_); });
}

SqlRunner::~SqlRunner() {
  if (!thread_) return;
  core::interruptSql(connection_);
  // The job ends at its next step; a statement that had not begun then
  // runs on, so keep asking until it has ended.
  while (!thread_->wait(kInterruptRepeatMs)) core::interruptSql(connection_);
  delete thread_;
}

void SqlRunner::start(std::function<void()> job) {
  cancelled_ = false;
  failure_.clear();
  thread_ = QThread::create([this, job = std::move(job)] {
    try {
      job();
    } catch (const std::exception& e) {
      failure_ = QString::fromUtf8(e.what());
    } catch (...) {
      failure_ = QCoreApplication::translate("runCommand", "알 수 없는 오류");
    }
  });
  connect(thread_, &QThread::finished, this, &SqlRunner::ended);
  thread_->start();
}

void SqlRunner::cancel() {
  if (!thread_ || cancelled_) return;
  cancelled_ = true;
  core::interruptSql(connection_);
  interrupts_->start();
}

void SqlRunner::ended() {
  interrupts_->stop();
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  emit finished(failure_);
}
