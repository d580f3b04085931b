// Times the collection view's run of a month list against the command line's
// run of the same list (run_bench's month list of four generated 7-day
// vehicle logs), all three steps, the same number of jobs. Each run is a
// fresh child process:
//   - the command line: `voltaryn-cli --home F --gps --out --map --jobs N
//     auto LIST`, its whole process (the index load included);
//   - the window: the collection view on the offscreen platform, from Open
//     of the list until Auto has ended (the index load included), the log
//     lines and progress going through the window's event loop.
// Target: the window at most 1.1x the command line (min times). Runs are
// interleaved so that both see the same load.
// Also the window's latency during its run: the longest gap between two
// firings of a 10 ms timer of the window, against the same timer's longest
// gap while the window waits idle for half a second just before (the
// baseline: what the machine's load alone costs). Target: below 300 ms.
// Usage: window_run_bench [repetitions] [jobs]
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/collection_view.h"
#include "bench/bench_support.h"
#include "core/collection/program_state.h"
#include "core/text/paths.h"

namespace {

using bench::Timing;

constexpr int kLogs = bench::kFleetLogs;
constexpr double kMaxWindowRatio = 1.1;
constexpr double kMaxGapMs = 300;

// The longest gap, in ms, between two firings of a 10 ms timer of the
// window's event loop while it lives.
class Heartbeat {
 public:
  Heartbeat() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.elapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
    clock_.start();
    timer_.start(10);
  }
  qint64 longestGapMs() const { return longest_; }

 private:
  QElapsedTimer clock_;
  QTimer timer_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

// The window's run in this (child) process; prints its seconds.
int windowChild(int argc, char** argv, int jobs) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  core::setProgramFolder(bench::fleetFolder());
  core::ProgramState shared;
  TfrmCollection view(shared, nullptr);
  view.show();
  view.cbGPSfile->setChecked(true);
  view.cbOutFile->setChecked(true);
  view.cbMapfile->setChecked(true);
  view.cbChangedOnly->setChecked(false);
  view.seJobs->setValue(jobs);
  // As the program's own event loop waits: woken by each event, not polling.
  const auto ended = [&] {
    if (view.running()) {
      QEventLoop loop;
      QObject::connect(&view, &TfrmCollection::commandFinished, &loop, &QEventLoop::quit);
      loop.exec();
    }
    return !view.running();
  };
  qint64 idleGap = 0;
  {
    Heartbeat idle;
    QEventLoop wait;
    QTimer::singleShot(500, &wait, &QEventLoop::quit);
    wait.exec();
    idleGap = idle.longestGapMs();
  }
  Heartbeat heartbeat;
  QElapsedTimer clock;
  clock.start();
  view.openPath(QString::fromStdString(bench::fleetListPath()));
  if (!ended()) return 1;
  view.btnAutoClick();
  if (!ended()) return 1;
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const qint64 runGap = heartbeat.longestGapMs();
  const QString log = view.mmOut->toPlainText();
  if (!log.contains(QStringLiteral("--- Summary : %1 logs analysed, 0 not found").arg(kLogs))) {
    std::fprintf(stderr, "window run incomplete:\n%s\n", qPrintable(log));
    return 1;
  }
  std::printf("%.6f %lld %lld\n", seconds, static_cast<long long>(runGap),
              static_cast<long long>(idleGap));
  return 0;
}

// The wall time of the command line's run.
double cliSeconds(const std::vector<std::string>& args) {
  const auto start = std::chrono::steady_clock::now();
  bench::childOutput(args);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What the window's child reports: its seconds and the longest gaps of its
// timer during the run and while idle.
struct WindowRun {
  double seconds = 0;
  long long runGapMs = 0;
  long long idleGapMs = 0;
};

WindowRun windowRun(const std::vector<std::string>& args) {
  const std::string report = bench::childOutput(args);
  WindowRun run;
  if (std::sscanf(report.c_str(), "%lf %lld %lld", &run.seconds, &run.runGapMs, &run.idleGapMs) !=
      3) {
    throw std::runtime_error("child report unreadable: " + report);
  }
  return run;
}

void print(const char* name, const Timing& t) {
  std::printf("  %-34s min %7.3f s  max %7.3f s  avg %7.3f s\n", name, t.min(), t.max(), t.avg());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--window-child") {
    return windowChild(argc, argv, std::atoi(argv[2]));
  }
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int jobs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
  try {
    bench::ensureFleet();
    std::printf(
        "== one month list of %d logs of %d days, all three steps, --jobs %d, %d "
        "repetitions, %u cores\n",
        kLogs, bench::kFleetDays, jobs, repetitions, std::thread::hardware_concurrency());
    const std::string jobsText = std::to_string(jobs);
    const std::vector<std::string> cli = {
        VOLTARYN_CLI, "--home", bench::fleetFolder(),  "--gps", "--out", "--map", "--jobs",
        jobsText,     "auto",   bench::fleetListPath()};
    const std::vector<std::string> window = {"/proc/self/exe", "--window-child", jobsText};
    cliSeconds(cli);  // warms the page cache and writes every output once
    Timing cliTimes, windowTimes;
    long long runGap = 0;
    long long idleGap = 0;
    for (int r = 0; r < repetitions; ++r) {
      cliTimes.seconds.push_back(cliSeconds(cli));
      const WindowRun run = windowRun(window);
      windowTimes.seconds.push_back(run.seconds);
      runGap = std::max(runGap, run.runGapMs);
      idleGap = std::max(idleGap, run.idleGapMs);
    }
    print("command line (whole process)", cliTimes);
    print("window (Open + Auto)", windowTimes);
    const double ratio = windowTimes.min() / cliTimes.min();
    const bool fast = ratio <= kMaxWindowRatio;
    std::printf("  %-34s %6.3f x   (target <= %.2f)  %s\n", "window / command line", ratio,
                kMaxWindowRatio, fast ? "ok" : "OVER");
    const bool live = static_cast<double>(runGap) < kMaxGapMs;
    std::printf("  %-34s %6lld ms  (idle: %lld ms; target < %.0f ms)  %s\n",
                "window timer's longest gap", runGap, idleGap, kMaxGapMs, live ? "ok" : "OVER");
    return fast && live ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window_run_bench: %s\n", e.what());
    return 1;
  }
}
