// Times the collection view's run of a month list against the command line's
// run of the same list: four generated 7-day vehicle logs, all three steps,
// the same number of jobs. Each run is a fresh child process:
//   - the command line: `voltaryn-cli --home F --gps --out --map --jobs N
//     auto LIST`, its whole process (the index load included);
//   - the window: the collection view on the offscreen platform, from Open
//     of the list until Auto has ended (the index load included), the log
//     lines and progress going through the window's event loop.
// Target: the window at most 1.1x the command line (min times). Runs are
// interleaved so that both see the same load.
// Usage: window_run_bench [repetitions] [jobs]
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QSpinBox>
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
#include "tools/demo_fleet/demo_fleet.h"

namespace {

using bench::Timing;

constexpr int kLogs = 4;
constexpr int kDays = 7;
constexpr double kMaxWindowRatio = 1.1;

std::string runFolder() { return bench::benchFolder() + "window/"; }
std::string listPath() { return runFolder() + "Idata_1_List.csv"; }
std::string logName(int i) { return "W" + std::to_string(41 + i); }

void ensureFleet() {
  const std::string folder = runFolder();
  std::filesystem::create_directories(folder);
  for (int i = 0; i < kLogs; ++i) {
    const std::string path = folder + logName(i) + ".csv";
    if (std::filesystem::exists(path)) continue;
    std::printf("generating %s ...\n", path.c_str());
    std::fflush(stdout);
    demo::writeVehicleLog(path + ".partial", "VLT-EV-A-00" + std::to_string(41 + i), 2021, 3, 1,
                          kDays, 11 + i);
    std::filesystem::rename(path + ".partial", path);
  }
  std::FILE* index = std::fopen((folder + "Index_ID_Num_ANSI.txt").c_str(), "wb");
  std::FILE* list = std::fopen(listPath().c_str(), "wb");
  if (index == nullptr || list == nullptr) throw std::runtime_error("cannot write the fleet");
  for (int i = 0; i < kLogs; ++i) {
    std::fprintf(index, "%d,2%d.00%d,Seoul,Taxi\r\n", 41 + i, i, 41 + i);
    std::fprintf(list, "%s\r\n", logName(i).c_str());
  }
  std::fclose(index);
  std::fclose(list);
}

// The window's run in this (child) process; prints its seconds.
int windowChild(int argc, char** argv, int jobs) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  core::setProgramFolder(runFolder());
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
  QElapsedTimer clock;
  clock.start();
  view.openPath(QString::fromStdString(listPath()));
  if (!ended()) return 1;
  view.btnAutoClick();
  if (!ended()) return 1;
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const QString log = view.mmOut->toPlainText();
  if (!log.contains(QStringLiteral("--- Summary : %1 logs analysed, 0 not found").arg(kLogs))) {
    std::fprintf(stderr, "window run incomplete:\n%s\n", qPrintable(log));
    return 1;
  }
  std::printf("%.6f\n", seconds);
  return 0;
}

// Runs `args` in a child process with stdout to /dev/null (the command line)
// or read back (the window's child); returns the wall time or the reported
// seconds.
double runChild(const std::vector<std::string>& args, bool reportsSeconds) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string report;
  char chunk[4096];
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0)
    report.append(chunk, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("child run failed: " + args[0] + "\n" + report);
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  if (!reportsSeconds) return wall.count();
  double seconds = 0;
  if (std::sscanf(report.c_str(), "%lf", &seconds) != 1) {
    throw std::runtime_error("child report unreadable: " + report);
  }
  return seconds;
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
    ensureFleet();
    std::printf("== one month list of %d logs of %d days, all three steps, --jobs %d, %d "
                "repetitions, %u cores\n",
                kLogs, kDays, jobs, repetitions, std::thread::hardware_concurrency());
    const std::string jobsText = std::to_string(jobs);
    const std::vector<std::string> cli = {
        VOLTARYN_CLI, "--home", runFolder(), "--gps", "--out", "--map", "--jobs", jobsText,
        "auto",       listPath()};
    const std::vector<std::string> window = {"/proc/self/exe", "--window-child", jobsText};
    runChild(cli, false);  // warms the page cache and writes every output once
    Timing cliTimes, windowTimes;
    for (int r = 0; r < repetitions; ++r) {
      cliTimes.seconds.push_back(runChild(cli, false));
      windowTimes.seconds.push_back(runChild(window, true));
    }
    print("command line (whole process)", cliTimes);
    print("window (Open + Auto)", windowTimes);
    const double ratio = windowTimes.min() / cliTimes.min();
    const bool ok = ratio <= kMaxWindowRatio;
    std::printf("  %-34s %6.3f x   (target <= %.2f)  %s\n", "window / command line", ratio,
                kMaxWindowRatio, ok ? "ok" : "OVER");
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window_run_bench: %s\n", e.what());
    return 1;
  }
}
