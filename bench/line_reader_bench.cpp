// Times reading a month-long vehicle log line by line and splitting every
// line into comma fields, against a baseline that only reads the same file
// in 1 MiB blocks and finds every line end and comma with a byte loop.
//
// The log (31 days, one line per second) is generated on the first run into
// $VOLTARYN_BENCH_DIR (default /tmp/voltaryn-bench/) and reused afterwards.
// Usage: line_reader_bench [repetitions] [--benchmark_...]
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "bench/bench_run.h"
#include "bench/bench_support.h"
#include "core/text/comma_fields.h"
#include "core/text/line_reader.h"

namespace {

using bench::Counts;

Counts readAndSplit(const std::string& path) {
  core::LineReader reader(path);
  core::CommaFields fields;
  Counts counts;
  while (!reader.atEnd()) {
    fields.split(reader.readLine());
    ++counts.lines;
    counts.fields += fields.count();
  }
  return counts;
}

// Registers `read` over the log `path` as benchmark `name`; `counts` keeps
// what the last run counted.
template <typename Read>
void addRead(const char* name, int repetitions, const std::string& path, Counts& counts,
             Read read) {
  const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  bench::addRuns(name, repetitions, [=, &counts](benchmark::State& state) {
    for (auto _ : state) {
      counts = read(path);
      benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["lines"] = static_cast<double>(counts.lines);
    state.counters["fields"] = static_cast<double>(counts.fields);
  })->Unit(benchmark::kSecond);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = bench::initialize(argc, argv);
  const int repetitions = static_cast<int>(std::max(1L, bench::numberArgument(args, 1, 5)));
  try {
    const std::string path = bench::ensureLog(31);
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::printf("log %s: %.1f MB, %d repetitions\n", path.c_str(), megabytes, repetitions);
    bench::scanBytes(path);  // warms the page cache

    Counts scanned, split;
    addRead("baseline_read_byte_loop", repetitions, path, scanned, bench::scanBytes);
    addRead("LineReader_CommaFields", repetitions, path, split, readAndSplit);
    const bench::Fastest fastest = bench::runBenchmarks();
    if (const auto ratio = fastest.ratio("LineReader_CommaFields", "baseline_read_byte_loop")) {
      std::printf("ratio (reader / baseline, min times): %.2f  (target <= 1.50)\n", *ratio);
      if (!(scanned == split)) {
        std::printf("MISMATCH: the two runs counted different lines or fields\n");
        return 1;
      }
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
