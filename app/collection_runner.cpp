#include "app/collection_runner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <exception>
#include <utility>

#include "core/progress.h"

namespace {

// "1:02:03" or "2:03".
QString clockText(double seconds) {
  const long long s = static_cast<long long>(seconds + 0.5);
  const QLatin1Char zero('0');
  if (s < 3600) return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, zero);
  return QStringLiteral("%1:%2:%3")
      .arg(s / 3600)
      .arg(s / 60 % 60, 2, 10, zero)
      .arg(s % 60, 2, 10, zero);
}

int permilleOf(std::uint64_t done, std::uint64_t total) {
  return total == 0 ? 0 : static_cast<int>(std::min(done, total) * 1000 / total);
}

}  // namespace

CollectionRunner::CollectionRunner(core::Collection& collection, QObject* parent)
    : QObject(parent), collection_(collection) {}

// Nothing the stage queued is taken after this: the queued calls go with
// the runner.
CollectionRunner::~CollectionRunner() {
  if (worker_ == nullptr) return;
  stop_.store(true);
  collection_.requestStop();
  worker_->wait();
  delete worker_;
}

bool CollectionRunner::begin() {
  if (running_) return false;
  running_ = true;
  stop_.store(false);
  std::lock_guard<std::mutex> lock(progressMutex_);
  runKnown_ = false;
  item_ = items_ = permille_ = 0;
  return true;
}

void CollectionRunner::runStage(Stage stage) {
  worker_ = QThread::create([this, stage = std::move(stage)] {
    QString error;
    Next next;
    try {
      next = stage();
    } catch (const core::RunStopped&) {
      // The core has logged where the run stopped, or the runner is going.
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    } catch (...) {
      error = QCoreApplication::translate("runCommand", "알 수 없는 오류");
    }
    // After every line, progress and event the stage has queued.
    post([this, error, next] { endStage(error, next); });
  });
  worker_->start();
}

void CollectionRunner::endStage(const QString& error, const Next& next) {
  worker_->wait();  // it has nothing left to do but return
  delete worker_;
  worker_ = nullptr;
  if (next && error.isEmpty()) {
    next();
    return;
  }
  running_ = false;
  emit finished(error);
}

void CollectionRunner::requestStop() {
  if (!running_) return;
  stop_.store(true);
  collection_.requestStop();
}

void CollectionRunner::post(std::function<void()> f) {
  QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

// A whole run: "목록 1/3 · 로그 4/12 · 37% · 남은 시간 2:10"; a log of a
// list: "차량 로그 4 / 12 · 37%"; a single log: its share read.
CollectionRunner::Progress CollectionRunner::progress() const {
  std::lock_guard<std::mutex> lock(progressMutex_);
  Progress shown;
  if (runKnown_ && run_.logs > 0) {
    const int permille = permilleOf(run_.bytesDone, std::max<std::uint64_t>(1, run_.bytesTotal));
    const QString left = run_.secondsLeft < 0 ? QStringLiteral("-") : clockText(run_.secondsLeft);
    shown.value = permille;
    shown.text = QCoreApplication::translate("TfrmCollection",
                                             "목록 %1/%2 · 로그 %3/%4 · %5% · 남은 시간 %6")
                     .arg(run_.list)
                     .arg(run_.lists)
                     .arg(run_.log)
                     .arg(run_.logs)
                     .arg(permille / 10)
                     .arg(left);
  } else if (items_ > 0) {
    shown.value = (item_ * 1000 + permille_) / items_;
    shown.text = QCoreApplication::translate("TfrmCollection", "차량 로그 %1 / %2 · %3%")
                     .arg(item_ + 1)
                     .arg(items_)
                     .arg(permille_ / 10);
  } else {
    shown.value = permille_;
    shown.text = QStringLiteral("%1%").arg(permille_ / 10);
  }
  return shown;
}

void CollectionRunner::line(std::string_view text) {
  const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // The time the line was written, not the time the window got to it.
  post([this, shown, time = QDateTime::currentDateTime()] { emit lineWritten(shown, time); });
}

void CollectionRunner::itemProgress(int item, int items) {
  {
    std::lock_guard<std::mutex> lock(progressMutex_);
    item_ = item;
    items_ = items;
    permille_ = 0;
  }
  postProgress();
}

void CollectionRunner::fileProgress(std::uint64_t done, std::uint64_t total) {
  {
    std::lock_guard<std::mutex> lock(progressMutex_);
    permille_ = permilleOf(done, total);
  }
  postProgress();
}

void CollectionRunner::runProgress(const core::RunProgress& progress) {
  {
    std::lock_guard<std::mutex> lock(progressMutex_);
    run_ = progress;
    runKnown_ = true;
  }
  postProgress();
}

void CollectionRunner::listOpened(const core::OpenedList& list) {
  post([this, list] { emit listReached(list); });
}

void CollectionRunner::logStarted(int item) {
  post([this, item] { emit logReached(item); });
}

void CollectionRunner::postProgress() {
  {
    std::lock_guard<std::mutex> lock(progressMutex_);
    if (progressPosted_) return;
    progressPosted_ = true;
  }
  post([this] {
    {
      std::lock_guard<std::mutex> lock(progressMutex_);
      progressPosted_ = false;
    }
    // Progress that comes after the command has ended is stale.
    if (running_) emit progressChanged();
  });
}
