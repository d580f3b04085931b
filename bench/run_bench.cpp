// Times whole collection runs over one month list of four generated 7-day
// vehicle logs, all three steps ticked, each run in a fresh child process:
//   - --jobs 2 against --jobs 1 (target on 2 cores: at most 0.6x);
//   - a rerun with --skip-up-to-date of the unchanged list against the first
//     run that wrote the stamps (target: at most 0.05x);
//   - the peak memory of --jobs 2 against --jobs 1 (target: at most
//     2 x the one-job peak + 16 MB).
// Runs are interleaved so that each configuration sees the same load; the
// minimum of the repetitions is the figure compared.
// Usage: run_bench [repetitions]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "core/collection/collection_run.h"
#include "core/progress.h"
#include "core/records/day_record_format.h"
#include "core/summary/collect_day.h"
#include "core/vehicles/vehicle_index.h"

namespace {

using bench::Timing;

constexpr int kLogs = bench::kFleetLogs;
constexpr double kMaxJobsRatio = 0.6;
constexpr double kMaxSkipRatio = 0.05;
constexpr double kMemoryHeadroomMegabytes = 16;

std::string runFolder() { return bench::fleetFolder(); }
std::string logName(int i) { return bench::fleetLogName(i); }

class CountingSink : public core::ProgressSink {
 public:
  void line(std::string_view) override {}
};

// The run of the command line: `--gps --out --map --jobs N [--skip-up-to-date]`.
int runChild(int jobs, bool skip) {
  const std::string folder = runFolder();
  core::VehicleIndex index;
  for (int i = 0; i < kLogs; ++i) {
    index.set(31 + i, "1" + std::to_string(i) + ".00" + std::to_string(31 + i), "Seoul", "Taxi");
  }
  core::RunRequest request;
  core::MonthListJob list;
  list.path = bench::fleetListPath();
  for (int i = 0; i < kLogs; ++i) list.items.push_back(logName(i));
  request.lists.push_back(list);
  request.settings.steps = core::StepSet::all();
  request.settings.summary.header = core::kOutHeader;
  request.settings.summary.sampleSeconds = (std::uint64_t{1} << 60) - 1;
  request.settings.summary.sampleInterval = 1;
  request.settings.MinSpeed = core::minSpeedOf("5");
  request.settings.drivesMinSpeed = request.settings.MinSpeed;
  request.jobs = jobs;
  request.skipUpToDate = skip;
  CountingSink sink;
  const auto start = std::chrono::steady_clock::now();
  const core::RunSummary summary = core::CollectionRun(request, index).run(sink);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (summary.analysed + summary.skipped != kLogs) {
    std::fprintf(stderr, "only %d of %d logs done\n", summary.analysed + summary.skipped, kLogs);
    return 1;
  }
  std::printf("%.6f %ld %d\n", elapsed.count(), bench::peakKilobytes(), summary.skipped);
  return 0;
}

struct ChildResult {
  double seconds = 0;
  double megabytes = 0;
  int skipped = 0;
};

ChildResult runInChild(int jobs, bool skip) {
  const std::string report =
      bench::childOutput({"/proc/self/exe", "--child", std::to_string(jobs), skip ? "1" : "0"});
  ChildResult result;
  long kb = 0;
  if (std::sscanf(report.c_str(), "%lf %ld %d", &result.seconds, &kb, &result.skipped) != 3) {
    throw std::runtime_error("child report unreadable: " + report);
  }
  result.megabytes = static_cast<double>(kb) / 1024.0;
  return result;
}

void removeStamps() {
  for (int i = 0; i < kLogs; ++i) std::filesystem::remove(runFolder() + logName(i) + "_Done.txt");
}

void print(const char* name, const Timing& t) {
  std::printf("  %-34s min %7.3f s  max %7.3f s  avg %7.3f s\n", name, t.min(), t.max(), t.avg());
}

bool verdict(const char* what, double ratio, double limit) {
  const bool ok = ratio <= limit;
  std::printf("  %-34s %6.3f x   (target <= %.2f)  %s\n", what, ratio, limit, ok ? "ok" : "OVER");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--child") {
    return runChild(std::atoi(argv[2]), std::string(argv[3]) == "1");
  }
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  try {
    bench::ensureFleet();
    std::uint64_t bytes = 0;
    for (int i = 0; i < kLogs; ++i) {
      bytes += std::filesystem::file_size(runFolder() + logName(i) + ".csv");
    }
    std::printf(
        "== one month list of %d logs of %d days (%.1f MB), all three steps, %d "
        "repetitions, %u cores\n",
        kLogs, bench::kFleetDays, static_cast<double>(bytes) / 1e6, repetitions,
        std::thread::hardware_concurrency());
    Timing one, two, first, rerun;
    double peakOne = 1e18, peakTwo = 1e18;
    runInChild(1, false);  // warms the page cache and writes every output once
    for (int r = 0; r < repetitions; ++r) {
      const ChildResult a = runInChild(1, false);
      const ChildResult b = runInChild(2, false);
      one.seconds.push_back(a.seconds);
      two.seconds.push_back(b.seconds);
      peakOne = std::min(peakOne, a.megabytes);
      peakTwo = std::min(peakTwo, b.megabytes);
      removeStamps();
      const ChildResult c = runInChild(1, true);
      const ChildResult d = runInChild(1, true);
      if (c.skipped != 0 || d.skipped != kLogs) throw std::runtime_error("stamps did not work");
      first.seconds.push_back(c.seconds);
      rerun.seconds.push_back(d.seconds);
    }
    print("--jobs 1", one);
    print("--jobs 2", two);
    print("--skip-up-to-date, first run", first);
    print("--skip-up-to-date, unchanged rerun", rerun);
    std::printf("  %-34s %7.1f MB\n", "peak, --jobs 1", peakOne);
    std::printf("  %-34s %7.1f MB\n", "peak, --jobs 2", peakTwo);
    bool ok = verdict("--jobs 2 / --jobs 1", two.min() / one.min(), kMaxJobsRatio);
    ok = verdict("rerun / first run", rerun.min() / first.min(), kMaxSkipRatio) && ok;
    const double limit = 2 * peakOne + kMemoryHeadroomMegabytes;
    std::printf("  %-34s %7.1f MB  (target <= 2 x %.1f + %.0f = %.1f MB)  %s\n", "peak, --jobs 2",
                peakTwo, peakOne, kMemoryHeadroomMegabytes, limit,
                peakTwo <= limit ? "ok" : "OVER");
    ok = ok && peakTwo <= limit;
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "run_bench: %s\n", e.what());
    return 2;
  }
}
