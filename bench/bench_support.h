#ifndef VOLTARYN_BENCH_BENCH_SUPPORT_H_
#define VOLTARYN_BENCH_BENCH_SUPPORT_H_

// What the benchmarks over vehicle logs share: the folder of the generated
// logs, the logs themselves and the read() baseline; and the timing of runs
// for the benchmarks that time their child processes and windows by hand.

#include <fcntl.h>
#include <sys/wait.h>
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

inline constexpr std::size_t kBlockSize = 1 << 20;
inline constexpr const char* kVehicleId = "VLT-EV-A-0018";

// $VOLTARYN_BENCH_DIR, default /tmp/voltaryn-bench/, with a trailing '/'.
inline std::string benchFolder() {
  const char* env = std::getenv("VOLTARYN_BENCH_DIR");
  std::string folder = env != nullptr && *env != '\0' ? env : "/tmp/voltaryn-bench/";
  if (folder.back() != '/') folder.push_back('/');
  return folder;
}

// Generates the log `path` of vehicle `vehicleId` over `days` days (one line
// per second from 2021-03-01) unless it exists; a run cut short leaves only
// the temporary file.
inline void ensureVehicleLog(const std::string& path, const std::string& vehicleId, int days,
                             unsigned seed) {
  if (std::filesystem::exists(path)) return;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::printf("generating %s ...\n", path.c_str());
  std::fflush(stdout);
  const std::string partial = path + ".partial";
  demo::writeVehicleLog(partial, vehicleId, 2021, 3, 1, days, seed);
  std::filesystem::rename(partial, path);
}

// The log of `days` days of the vehicle kVehicleId, made once; its path.
inline std::string ensureLog(int days) {
  const std::string path = benchFolder() + "log_" + std::to_string(days) + "d.csv";
  ensureVehicleLog(path, kVehicleId, days, 7);
  return path;
}

// The month list of the whole-run benchmarks: four 7-day logs V31 to V34
// (vehicles VLT-EV-A-0031 to -0034) in benchFolder() + "run/", with their
// index and the list file Idata_1_List.csv, made once.
inline constexpr int kFleetLogs = 4;
inline constexpr int kFleetDays = 7;
inline std::string fleetFolder() { return benchFolder() + "run/"; }
inline std::string fleetLogName(int i) { return "V" + std::to_string(31 + i); }
inline std::string fleetListPath() { return fleetFolder() + "Idata_1_List.csv"; }

inline void ensureFleet() {
  const std::string folder = fleetFolder();
  for (int i = 0; i < kFleetLogs; ++i) {
    ensureVehicleLog(folder + fleetLogName(i) + ".csv", "VLT-EV-A-00" + std::to_string(31 + i),
                     kFleetDays, 7 + static_cast<unsigned>(i));
  }
  std::FILE* index = std::fopen((folder + "Index_ID_Num_ANSI.txt").c_str(), "wb");
  std::FILE* list = std::fopen(fleetListPath().c_str(), "wb");
  if (index == nullptr || list == nullptr) throw std::runtime_error("cannot write " + folder);
  for (int i = 0; i < kFleetLogs; ++i) {
    std::fprintf(index, "%d,1%d.00%d,Seoul,Taxi\r\n", 31 + i, i, 31 + i);
    std::fprintf(list, "%s\r\n", fleetLogName(i).c_str());
  }
  std::fclose(index);
  std::fclose(list);
}

// The peak resident set of this process so far (VmHWM), in kB; -1 when
// unknown. A child process reports its own: the rusage of a forked child
// still counts the parent's pages from before exec.
inline long peakKilobytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  }
  std::fclose(status);
  return kb;
}

// Runs `args` (the program first; "/proc/self/exe" for this one) in a child
// process and returns what it printed on stdout. Throws when it cannot be
// started or does not exit with 0.
inline std::string childOutput(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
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
  std::string output;
  char chunk[4096];
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0)
    output.append(chunk, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string command;
    for (const std::string& arg : args) command += (command.empty() ? "" : " ") + arg;
    throw std::runtime_error("child run failed: " + command);
  }
  return output;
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
