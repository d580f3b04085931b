#ifndef VOLTARYN_BENCH_BENCH_SUPPORT_H_
#define VOLTARYN_BENCH_BENCH_SUPPORT_H_

// What the benchmarks over vehicle logs share: the folder of the generated
// logs, the logs themselves, the read() baseline and the timing of runs.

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

#include "tools/demo_fleet/demo_fleet.h"

namespace bench {

// Makes the compiler treat `value` as read, so the work that computed it is
// not optimised away.
template <class T>
inline void keep(const T& value) {
  asm volatile("" : : "m"(value) : "memory");
}

inline constexpr std::size_t kBlockSize = 1 << 20;
inline constexpr const char* kVehicleId = "VLT-EV-A-0018";

// $VOLTARYN_BENCH_DIR, default /tmp/voltaryn-bench/, with a trailing '/'.
inline std::string benchFolder() {
  const char* env = std::getenv("VOLTARYN_BENCH_DIR");
  std::string folder = env != nullptr && *env != '\0' ? env : "/tmp/voltaryn-bench/";
  if (folder.back() != '/') folder.push_back('/');
  return folder;
}

// Generates a log of `days` days (one line per second from 2021-03-01) once
// and returns its path; a run cut short leaves only the temporary file.
inline std::string ensureLog(int days) {
  const std::string folder = benchFolder();
  const std::string path = folder + "log_" + std::to_string(days) + "d.csv";
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(folder);
  std::printf("generating %s ...\n", path.c_str());
  std::fflush(stdout);
  const std::string partial = path + ".partial";
  demo::writeVehicleLog(partial, kVehicleId, 2021, 3, 1, days, 7);
  std::filesystem::rename(partial, path);
  return path;
}

struct Counts {
  std::uint64_t lines = 0;
  std::uint64_t fields = 0;
  bool operator==(const Counts&) const = default;
};

// The baseline: the file read() into one reused 1 MiB buffer and every byte
// looked at once to find the line ends and commas, nothing parsed. A line of
// n commas has n + 1 fields, as the splitter counts them for these logs.
inline Counts scanBytes(const std::string& path) {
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

// The wall-clock times of repeated runs of one step.
struct Timing {
  std::vector<double> seconds;
  double min() const { return *std::min_element(seconds.begin(), seconds.end()); }
  double max() const { return *std::max_element(seconds.begin(), seconds.end()); }
  double avg() const {
    double sum = 0;
    for (double s : seconds) sum += s;
    return sum / static_cast<double>(seconds.size());
  }
};

// Runs `run` once and adds its time to `timing`; returns what it returned.
template <typename Run>
auto timeOnce(Timing& timing, Run run) {
  const auto start = std::chrono::steady_clock::now();
  struct Stop {
    Timing& timing;
    std::chrono::steady_clock::time_point start;
    ~Stop() {
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      timing.seconds.push_back(elapsed.count());
    }
  } stop{timing, start};
  return run();
}

}  // namespace bench

#endif  // VOLTARYN_BENCH_BENCH_SUPPORT_H_
