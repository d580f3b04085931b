// Times the collection pipeline on generated vehicle logs against a baseline
// that only reads the same file in 1 MiB blocks and finds every line end and
// comma with a byte loop:
//   - ExtractGPS + CollectDay, as `voltaryn-cli --gps --out auto` runs them,
//     on a 31-day log (target: at most 3x the baseline over the log);
//   - MakeMaps over the GPS file it leaves (at most 3x the baseline over the
//     GPS file);
//   - the time per day of 1-, 7- and 31-day logs (within 20% of each other);
//   - WriteDrives over the same GPS file, at most 1.5x the read+split floor:
//     the GPS file read with the GPS reader and every row split into its
//     fields, nothing parsed (its ratio to the byte-loop baseline is shown
//     too);
//   - the peak memory of each step, measured in a child process of its own
//     (ExtractGPS, CollectDay and MakeMaps below 32 MB whatever the log
//     length: MakeMaps reads the GPS file one line at a time).
//
// The logs are generated on the first run into $VOLTARYN_BENCH_DIR (default
// /tmp/voltaryn-bench/) and reused afterwards.
// Usage: pipeline_bench [repetitions] [--benchmark_...]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_run.h"
#include "bench/bench_support.h"
#include "core/gps/extract_gps.h"
#include "core/gps/gps_reader.h"
#include "core/maps/make_maps.h"
#include "core/maps/map_settings.h"
#include "core/places/write_drives.h"
#include "core/progress.h"
#include "core/summary/collect_day.h"
#include "core/vehicles/vehicle_index.h"
#include "tools/demo_fleet/demo_fleet.h"

namespace {

using bench::benchFolder;
using bench::ensureLog;

// The baseline over `path`, its result kept from the optimiser.
void scanBytes(const std::string& path) {
  bench::Counts counts = bench::scanBytes(path);
  benchmark::DoNotOptimize(counts);
}

constexpr double kMaxPipelineRatio = 3.0;
constexpr double kMaxMapsRatio = 3.0;
constexpr double kMaxDrivesRatio = 1.5;
constexpr double kMaxPerDaySpread = 1.20;
constexpr double kMaxStepMegabytes = 32;

std::string ensureIndexFile() {
  const std::string path = benchFolder() + "Index_ID_Num_ANSI.txt";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  std::fputs("18,118.0018,Seoul,Taxi\r\n", file);
  std::fclose(file);
  return path;
}

std::string gpsFileOf(const std::string& log) { return log.substr(0, log.size() - 4) + "_GPS.csv"; }

double megabytesOf(const std::string& path) {
  return static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

// The message log of the command line, less the writing: lines are counted.
class CountingSink : public core::ProgressSink {
 public:
  std::uint64_t lines = 0;
  void line(std::string_view) override { ++lines; }
};

struct Pipeline {
  core::VehicleIndex index;
  core::DaySummaryOptions options;
  core::MapSettings map;
  CountingSink sink;

  explicit Pipeline(const std::string& indexFile) {
    const core::IndexSettings settings = core::InitCarNo(indexFile, index, sink);
    options.header = settings.OutHeader;
    options.sampleSeconds = settings.SampleSeconds;
    options.sampleInterval = settings.SampleInterval;
    options.minSpeed = core::minSpeedOf("5");
    options.gpsFileText = "log";
    drives.minSpeed = options.minSpeed;
    drives.sampleInterval = options.sampleInterval;
    drives.sampleSeconds = options.sampleSeconds;
  }

  void writeDrives(const std::string& log) { core::WriteDrives(log, drives, "log", index, sink); }

  core::EventOptions drives;
};

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

// --- peak memory, each step in a fresh process -----------------------------

// Runs this program again as `--child <step> <log> <index file>` and returns
// the peak resident set that the child reports, in MB. The child's own
// /proc figure is used: the rusage of a forked child still counts the
// parent's pages from before exec.
double childPeakMegabytes(const std::string& step, const std::string& log,
                          const std::string& indexFile) {
  const std::string report =
      bench::childOutput({"/proc/self/exe", "--child", step, log, indexFile});
  return std::atof(report.c_str()) / 1024.0;
}

int runChild(const std::string& step, const std::string& log, const std::string& indexFile) {
  try {
    if (step == "scan") scanBytes(log);
    if (step != "idle" && step != "scan") {
      Pipeline p(indexFile);
      if (step == "extract") core::ExtractGPS(log, p.sink);
      if (step == "collect") core::CollectDay(log, p.options, p.index, p.sink);
      if (step == "maps") {
        core::CollectDay(log, p.options, p.index, p.sink);
        core::MakeMaps(log, p.options.minSpeed, p.map, p.sink);
      }
      if (step == "drives") p.writeDrives(log);
    }
    std::printf("%ld\n", bench::peakKilobytes());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

// --- the measurements -------------------------------------------------------

// The benchmarks of one log: the baseline over it, ExtractGPS and CollectDay.
struct LogNames {
  std::string baseline, extract, collect;
};

LogNames logNames(int days) {
  const std::string prefix = std::to_string(days) + "d/";
  return {prefix + "baseline_read_byte_loop", prefix + "ExtractGPS", prefix + "CollectDay"};
}

const std::string kMapsBaseline = "maps/baseline_over_the_GPS_file";
const std::string kMaps = "maps/MakeMaps";
const std::string kDrives = "maps/WriteDrives";
const std::string kReadSplit = "maps/floor_read_and_split_the_GPS_file";

// The floor of any step that reads the GPS file's rows: every line read and
// split into its fields, nothing parsed.
void readAndSplit(const std::string& gps) {
  core::GpsReader reader(gps);
  std::size_t fields = 0;
  while (reader.next()) fields += reader.fieldCount();
  benchmark::DoNotOptimize(fields);
}

// Runs each step once, as the warm-up of the page cache and so that the GPS
// file and the day records exist before any step is timed.
void warmUp(const std::string& log, Pipeline& p) {
  scanBytes(log);
  core::ExtractGPS(log, p.sink);
  core::CollectDay(log, p.options, p.index, p.sink);
}

// Registers `step`, `repetitions` times, over a file of `bytes` bytes.
template <typename Step>
void addStep(const std::string& name, int repetitions, std::int64_t bytes, Step step) {
  bench::addRuns(name, repetitions, [=](benchmark::State& state) {
    for (auto _ : state) step();
    state.SetBytesProcessed(state.iterations() * bytes);
  });
}

std::int64_t bytesOf(const std::string& path) {
  return static_cast<std::int64_t>(std::filesystem::file_size(path));
}

void addPipeline(int days, const std::string& log, Pipeline& p, int repetitions) {
  const LogNames names = logNames(days);
  const std::int64_t bytes = bytesOf(log);
  addStep(names.baseline, repetitions, bytes, [&log] { scanBytes(log); });
  addStep(names.extract, repetitions, bytes, [&log, &p] { core::ExtractGPS(log, p.sink); });
  addStep(names.collect, repetitions, bytesOf(gpsFileOf(log)),
          [&log, &p] { core::CollectDay(log, p.options, p.index, p.sink); });
}

void addMaps(const std::string& log, Pipeline& p, int repetitions) {
  const std::string gps = gpsFileOf(log);
  scanBytes(gps);
  core::MakeMaps(log, p.options.minSpeed, p.map, p.sink);
  addStep(kMapsBaseline, repetitions, bytesOf(gps), [gps] { scanBytes(gps); });
  addStep(kMaps, repetitions, bytesOf(gps),
          [&log, &p] { core::MakeMaps(log, p.options.minSpeed, p.map, p.sink); });
  p.writeDrives(log);
  addStep(kReadSplit, repetitions, bytesOf(gps), [gps] { readAndSplit(gps); });
  addStep(kDrives, repetitions, bytesOf(gps), [&log, &p] { p.writeDrives(log); });
}

// The fastest ExtractGPS plus the fastest CollectDay on the log of `days`
// days; absent when either did not run.
std::optional<double> pipelineSeconds(const bench::Fastest& fastest, int days) {
  const LogNames names = logNames(days);
  const auto extract = fastest.seconds(names.extract);
  const auto collect = fastest.seconds(names.collect);
  if (!extract || !collect) return std::nullopt;
  return *extract + *collect;
}

bool reportPipeline(const bench::Fastest& fastest, int days) {
  const auto both = pipelineSeconds(fastest, days);
  const auto baseline = fastest.seconds(logNames(days).baseline);
  if (!both || !baseline) return true;
  const double ratio = *both / *baseline;
  std::printf("ExtractGPS + CollectDay: %.3f s; baseline %.3f s\n", *both, *baseline);
  std::printf("ratio (ExtractGPS + CollectDay) / baseline, min times: %.2f  (target <= %.2f) %s\n",
              ratio, kMaxPipelineRatio, verdict(ratio <= kMaxPipelineRatio));
  return ratio <= kMaxPipelineRatio;
}

bool reportMaps(const bench::Fastest& fastest) {
  const auto ratio = fastest.ratio(kMaps, kMapsBaseline);
  if (!ratio) return true;
  std::printf("ratio MakeMaps / baseline, min times: %.2f  (target <= %.2f) %s\n", *ratio,
              kMaxMapsRatio, verdict(*ratio <= kMaxMapsRatio));
  return *ratio <= kMaxMapsRatio;
}

bool reportDrives(const bench::Fastest& fastest) {
  if (const auto scan = fastest.ratio(kDrives, kMapsBaseline)) {
    std::printf("ratio WriteDrives / byte-loop baseline, min times: %.2f\n", *scan);
  }
  const auto ratio = fastest.ratio(kDrives, kReadSplit);
  if (!ratio) return true;
  std::printf("ratio WriteDrives / read+split floor, min times: %.2f  (target <= %.2f) %s\n",
              *ratio, kMaxDrivesRatio, verdict(*ratio <= kMaxDrivesRatio));
  return *ratio <= kMaxDrivesRatio;
}

bool reportProportion(const bench::Fastest& fastest, const std::vector<int>& dayCounts) {
  double lowest = 1e300, highest = 0;
  for (int days : dayCounts) {
    const auto both = pipelineSeconds(fastest, days);
    const auto baseline = fastest.seconds(logNames(days).baseline);
    if (!both || !baseline) return true;
    const double perDay = *both / days;
    const double perDayBaseline = *baseline / days;
    std::printf("%2d days: %7.3f s  %7.4f s/day  (baseline %7.4f s/day, ratio %.2f)\n", days, *both,
                perDay, perDayBaseline, perDay / perDayBaseline);
    lowest = std::min(lowest, perDay);
    highest = std::max(highest, perDay);
  }
  const double spread = highest / lowest;
  std::printf("slowest / fastest time per day: %.2f  (target <= %.2f) %s\n", spread,
              kMaxPerDaySpread, verdict(spread <= kMaxPerDaySpread));
  return spread <= kMaxPerDaySpread;
}

bool benchMemory(const std::vector<std::pair<int, std::string>>& logs,
                 const std::string& indexFile) {
  std::printf("\n== peak memory (VmHWM of a child process per step)\n");
  const double idle = childPeakMegabytes("idle", logs.front().second, indexFile);
  std::printf("process at rest:          %7.1f MB\n", idle);
  bool met = true;
  for (const auto& [days, log] : logs) {
    const double extract = childPeakMegabytes("extract", log, indexFile);
    const double collect = childPeakMegabytes("collect", log, indexFile);
    const bool ok = extract < kMaxStepMegabytes && collect < kMaxStepMegabytes;
    std::printf("%2d days: ExtractGPS %7.1f MB  CollectDay %7.1f MB  (target < %.0f MB) %s\n", days,
                extract, collect, kMaxStepMegabytes, verdict(ok));
    met = met && ok;
  }
  const std::string& longest = logs.back().second;
  const double maps = childPeakMegabytes("maps", longest, indexFile);
  const bool mapsMet = maps < kMaxStepMegabytes;
  std::printf("%2d days: MakeMaps   %7.1f MB  (GPS file %.1f MB; target < %.0f MB) %s\n",
              logs.back().first, maps, megabytesOf(gpsFileOf(longest)), kMaxStepMegabytes,
              verdict(mapsMet));
  const double drives = childPeakMegabytes("drives", longest, indexFile);
  const bool drivesMet = drives < kMaxStepMegabytes;
  std::printf("%2d days: WriteDrives %6.1f MB  (target < %.0f MB) %s\n", logs.back().first, drives,
              kMaxStepMegabytes, verdict(drivesMet));
  return met && mapsMet && drivesMet;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--child") == 0) return runChild(argv[2], argv[3], argv[4]);
  const std::vector<std::string> args = bench::initialize(argc, argv);
  const int repetitions = static_cast<int>(std::max(1L, bench::numberArgument(args, 1, 3)));
  try {
    const std::vector<std::pair<int, std::string>> logs = {
        {1, ensureLog(1)}, {7, ensureLog(7)}, {31, ensureLog(31)}};
    const std::string indexFile = ensureIndexFile();
    const auto& [longest, month] = logs.back();

    Pipeline p(indexFile);
    std::vector<int> dayCounts;
    for (const auto& [days, log] : logs) {
      warmUp(log, p);
      std::printf("%2d-day log %s: %.1f MB, GPS file %.1f MB\n", days, log.c_str(),
                  megabytesOf(log), megabytesOf(gpsFileOf(log)));
      // Shorter logs run more often, so that every size gets the same time
      // and the minimum is as little disturbed by other work on the machine.
      addPipeline(days, log, p, repetitions * std::max(1, longest / days));
      dayCounts.push_back(days);
    }
    addMaps(month, p, repetitions);
    const bench::Fastest fastest = bench::runBenchmarks();

    std::printf("\n== ExtractGPS + CollectDay on the %d-day log, %d repetitions\n", longest,
                repetitions);
    bool met = reportPipeline(fastest, longest);
    std::printf("\n== MakeMaps on its GPS file, %d repetitions\n", repetitions);
    met = reportMaps(fastest) && met;
    std::printf("\n== WriteDrives on the same GPS file, %d repetitions\n", repetitions);
    met = reportDrives(fastest) && met;
    std::printf("\n== time per day, ExtractGPS + CollectDay, %d x (%d / days) repetitions\n",
                repetitions, longest);
    met = reportProportion(fastest, dayCounts) && met;
    met = benchMemory(logs, indexFile) && met;
    std::printf("\n%s\n", met ? "all targets met" : "SOME TARGETS NOT MET");
    return met ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
