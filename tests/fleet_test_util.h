#ifndef VOLTARYN_TESTS_FLEET_TEST_UTIL_H_
#define VOLTARYN_TESTS_FLEET_TEST_UTIL_H_

// Small generated fleets for the tests of runs over many vehicle logs.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/collection/collection_run.h"
#include "core/progress.h"
#include "core/records/day_record_format.h"
#include "core/vehicles/vehicle_index.h"
#include "tests/log_records.h"
#include "tests/testing.h"

namespace core::fleet_test {

// A vehicle log of vehicle `number` (1 to 9: index number 20 + number, car
// number 100.00<20 + number>):
// `days` days from 2021-03-01 with `rows` records each, one a second from
// 08:00:00, driving north at about 11 m/s from latitude `lat`.
inline std::string vehicleLog(int number, int days, int rows, double lat = 37.5) {
  char id[32];
  std::snprintf(id, sizeof id, "KEVLOGR01%04dA", 20 + number);
  std::string bytes;
  char text[4][32];
  for (int d = 0; d < days; ++d) {
    for (int r = 0; r < rows; ++r) {
      const int t = 8 * 3600 + r;
      std::snprintf(text[0], sizeof text[0], "2021-03-%02d", d + 1);
      std::snprintf(text[1], sizeof text[1], "%02d:%02d:%02d", t / 3600, t / 60 % 60, t % 60);
      std::snprintf(text[2], sizeof text[2], "127.%06d", r % 1000);
      std::snprintf(text[3], sizeof text[3], "%.6f", lat + r * 0.0001);
      bytes += testing_util::logLine({id, text[0], text[1], text[2], text[3],
                                      std::to_string(r % 13) + ".5", std::to_string(80 - r % 50),
                                      "40", r % 7 == 0 ? "C" : "N"});
    }
  }
  return bytes;
}

// The vehicle index file of vehicles 1 to 9: index number n gives car 100.00<n>.
inline std::string indexFile() {
  std::string text;
  for (int n = 21; n <= 29; ++n)
    text += std::to_string(n) + ",100.00" + std::to_string(n) + ",R,U\r\n";
  return text;
}

// Settings of a run with all three steps at 5 km/h.
inline AnalysisSettings allSteps() {
  AnalysisSettings settings;
  settings.steps = StepSet::all();
  settings.summary.header = kOutHeader;
  settings.summary.sampleSeconds = (std::uint64_t{1} << 60) - 1;
  settings.summary.sampleInterval = 1;
  settings.MinSpeed = minSpeedOfKmh("5");
  settings.drivesMinSpeed = settings.MinSpeed;
  return settings;
}

inline VehicleIndex fleetIndex() {
  VehicleIndex index;
  for (int n = 21; n <= 29; ++n) index.set(n, "100.00" + std::to_string(n), "R", "U");
  return index;
}

// Every regular file below `folder` by relative path, with its bytes.
inline std::vector<std::pair<std::string, std::string>> filesBelow(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    files.emplace_back(std::filesystem::relative(entry.path(), folder).string(),
                       testing_util::readFile(entry.path().string()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A sink whose stopRequested() turns true once it has been given `k` lines
// (negative: never); it also keeps the run's progress reports.
class StopAfterLines : public testing_util::CollectingSink {
 public:
  explicit StopAfterLines(int k = -1) : k_(k) {}
  bool stopRequested() override { return k_ >= 0 && static_cast<int>(lines.size()) >= k_; }
  void runProgress(const RunProgress& p) override { progress.push_back(p); }
  std::vector<RunProgress> progress;

 private:
  int k_;
};

// The log with the time of the summary line blanked, for comparisons.
inline std::vector<std::string> withoutTime(std::vector<std::string> lines) {
  const std::regex time("day records written, [0-9.]+ s");
  for (std::string& line : lines) {
    if (line.starts_with("--- Summary : "))
      line = std::regex_replace(line, time, "day records written, T s");
  }
  return lines;
}

}  // namespace core::fleet_test

#endif  // VOLTARYN_TESTS_FLEET_TEST_UTIL_H_
