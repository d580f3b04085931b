// Times reading a month-long vehicle log line by line and splitting every
// line into comma fields, against a baseline that only reads the same file
// in 1 MiB blocks and finds every line end and comma with a byte loop.
//
// The log (31 days, one line per second) is generated on the first run into
// $VOLTARYN_BENCH_DIR (default /tmp/voltaryn-bench/) and reused afterwards.
// Usage: line_reader_bench [repetitions]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "core/text/comma_fields.h"
#include "core/text/line_reader.h"

namespace {

using bench::Counts;
using bench::Timing;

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

void print(const char* name, const Timing& t, const Counts& counts, double megabytes) {
  std::printf(
      "%-28s min %7.3f s  avg %7.3f s  max %7.3f s  %8.1f MB/s  (%llu lines, %llu fields)\n", name,
      t.min(), t.avg(), t.max(), megabytes / t.min(), static_cast<unsigned long long>(counts.lines),
      static_cast<unsigned long long>(counts.fields));
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  try {
    const std::string path = bench::ensureLog(31);
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::printf("log %s: %.1f MB, %d repetitions\n", path.c_str(), megabytes, repetitions);
    bench::scanBytes(path);  // warms the page cache

    Timing baseline;
    Timing reader;
    Counts scanned, split;
    for (int i = 0; i < repetitions; ++i) {  // interleaved, so both see the same machine load
      scanned = bench::timeOnce(baseline, [&] { return bench::scanBytes(path); });
      split = bench::timeOnce(reader, [&] { return readAndSplit(path); });
    }
    print("baseline (read + byte loop)", baseline, scanned, megabytes);
    print("LineReader + CommaFields", reader, split, megabytes);
    std::printf("ratio (reader / baseline, min times): %.2f  (target <= 1.50)\n",
                reader.min() / baseline.min());
    if (!(scanned == split)) {
      std::printf("MISMATCH: the two runs counted different lines or fields\n");
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
