#ifndef VOLTARYN_BENCH_DAY_DB_SUPPORT_H_
#define VOLTARYN_BENCH_DAY_DB_SUPPORT_H_

// What the benchmarks over a generated day database share: the database
// itself (tools/day_db), the statistics grid's SELECT that the sqlite3
// baselines run, and the timing of repeated steps in milliseconds.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "bench/bench_support.h"
#include "core/store/big_data_store.h"
#include "tools/day_db/day_db.h"

namespace bench {

inline constexpr int kDayDbRuns = 5;

// Runs a shell command; throws when it fails.
inline void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// The database of `rows` day records in benchFolder(), made once.
inline std::string ensureDatabase(long rows) {
  const std::string folder = benchFolder();
  const std::string path = folder + "day_" + std::to_string(rows) + ".db";
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(folder);
  std::printf("generating %s ...\n", path.c_str());
  std::fflush(stdout);
  const std::string partial = path + ".partial";
  daydb::makeDayDatabase(partial, rows);
  std::filesystem::rename(partial, path);
  return path;
}

// Every column of the table and the rowid, as the statistics grid reads them.
inline std::string viewSelect() {
  return "SELECT " + core::selectList(core::columns::kBigData) + ", rowid FROM BigData";
}

// `step` once to warm the page cache, then timed kDayDbRuns times.
inline Timing timeRuns(const std::function<void()>& step) {
  Timing timing;
  step();
  for (int i = 0; i < kDayDbRuns; ++i) timeOnce(timing, [&] { step(); });
  return timing;
}

inline void reportMilliseconds(const char* name, const Timing& t) {
  std::printf("  %-44s min %8.2f ms  max %8.2f ms  avg %8.2f ms\n", name, t.min() * 1e3,
              t.max() * 1e3, t.avg() * 1e3);
}

}  // namespace bench

#endif  // VOLTARYN_BENCH_DAY_DB_SUPPORT_H_
