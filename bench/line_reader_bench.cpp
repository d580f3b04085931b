// Times reading a month-long vehicle log line by line and splitting every
// line into comma fields, against a baseline that only reads the same file
// in 1 MiB blocks and finds every line end and comma with a byte loop.
//
// The log (31 days, one line per second) is generated on the first run into
// $VOLTARYN_BENCH_DIR (default /tmp/voltaryn-bench/) and reused afterwards.
// Usage: line_reader_bench [repetitions]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text/comma_fields.h"
#include "core/text/line_reader.h"
#include "tools/demo_fleet/demo_fleet.h"

namespace {

constexpr int kDays = 31;
constexpr std::size_t kBlockSize = 1 << 20;

struct Counts {
  std::uint64_t lines = 0;
  std::uint64_t fields = 0;
  bool operator==(const Counts&) const = default;
};

std::string benchFolder() {
  const char* env = std::getenv("VOLTARYN_BENCH_DIR");
  std::string folder = env != nullptr && *env != '\0' ? env : "/tmp/voltaryn-bench/";
  if (folder.back() != '/') folder.push_back('/');
  return folder;
}

// Generates the log once; a run cut short leaves only the temporary file.
std::string ensureLog() {
  const std::string folder = benchFolder();
  const std::string path = folder + "log_31d.csv";
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(folder);
  std::printf("generating %s ...\n", path.c_str());
  std::fflush(stdout);
  const std::string partial = path + ".partial";
  demo::writeVehicleLog(partial, "VLT-EV-A-0018", 2021, 3, 1, kDays, 7);
  std::filesystem::rename(partial, path);
  return path;
}

// The baseline: every byte looked at once, nothing parsed. A line of n commas
// has n + 1 fields, as the splitter counts them for these logs.
Counts scanBytes(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  std::vector<char> buffer(kBlockSize);
  Counts counts;
  bool lineOpen = false;
  ssize_t n;
  while ((n = read(fd, buffer.data(), buffer.size())) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (c == ',') {
        ++counts.fields;
      } else if (c == '\n') {
        ++counts.lines;
        ++counts.fields;
      }
    }
    lineOpen = buffer[n - 1] != '\n';
  }
  close(fd);
  if (lineOpen) {
    ++counts.lines;
    ++counts.fields;
  }
  return counts;
}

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

struct Timing {
  std::vector<double> seconds;
  Counts counts;
  double min() const { return *std::min_element(seconds.begin(), seconds.end()); }
  double max() const { return *std::max_element(seconds.begin(), seconds.end()); }
  double avg() const {
    double sum = 0;
    for (double s : seconds) sum += s;
    return sum / static_cast<double>(seconds.size());
  }
};

template <typename Run>
void timeOnce(Timing& timing, Run run, const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  timing.counts = run(path);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  timing.seconds.push_back(elapsed.count());
}

void print(const char* name, const Timing& t, double megabytes) {
  std::printf(
      "%-28s min %7.3f s  avg %7.3f s  max %7.3f s  %8.1f MB/s  (%llu lines, %llu fields)\n", name,
      t.min(), t.avg(), t.max(), megabytes / t.min(),
      static_cast<unsigned long long>(t.counts.lines),
      static_cast<unsigned long long>(t.counts.fields));
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  try {
    const std::string path = ensureLog();
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::printf("log %s: %.1f MB, %d repetitions\n", path.c_str(), megabytes, repetitions);
    scanBytes(path);  // warms the page cache

    Timing baseline;
    Timing reader;
    for (int i = 0; i < repetitions; ++i) {  // interleaved, so both see the same machine load
      timeOnce(baseline, scanBytes, path);
      timeOnce(reader, readAndSplit, path);
    }
    print("baseline (read + byte loop)", baseline, megabytes);
    print("LineReader + CommaFields", reader, megabytes);
    std::printf("ratio (reader / baseline, min times): %.2f  (target <= 1.50)\n",
                reader.min() / baseline.min());
    if (!(baseline.counts == reader.counts)) {
      std::printf("MISMATCH: the two runs counted different lines or fields\n");
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
