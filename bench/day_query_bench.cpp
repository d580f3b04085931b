// The statistics grid's query and voltaryn-cli query on a generated
// 1,000,000-row database, each against sqlite3 doing the same work in the
// same run:
//   first page   connect and read the view's first 100 rows
//                vs sqlite3 -csv printing the first 100 rows of that query;
//   filter change  count(*) with the filter and the first page
//                vs sqlite3 running the same SELECT count(*);
//   export       voltaryn-cli query of every row to a CSV file
//                vs sqlite3 -csv writing the same rows to a file.
// The database is made once with tools/day_db/make_day_db in
// $VOLTARYN_BENCH_DIR (default /tmp/voltaryn-bench/).
//
// usage: day_query_bench [ROWS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "bench/bench_support.h"
#include "core/store/big_data_store.h"
#include "core/store/day_query.h"

namespace {

constexpr int kRuns = 5;

void run(const std::string& command);

std::string ensureDatabase(long rows) {
  const std::string folder = bench::benchFolder();
  const std::string path = folder + "day_" + std::to_string(rows) + ".db";
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(folder);
  std::printf("generating %s ...\n", path.c_str());
  std::fflush(stdout);
  const std::string partial = path + ".partial";
  run(std::string(VOLTARYN_SOURCE_DIR) + "/tools/day_db/make_day_db " + std::to_string(rows) +
      " '" + partial + "'");
  std::filesystem::rename(partial, path);
  return path;
}

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

bench::Timing timeRuns(const std::function<void()>& step) {
  bench::Timing timing;
  step();  // warm the page cache
  for (int i = 0; i < kRuns; ++i) bench::timeOnce(timing, [&] { step(); });
  return timing;
}

void report(const char* name, const bench::Timing& t) {
  std::printf("  %-44s min %8.2f ms  max %8.2f ms  avg %8.2f ms\n", name, t.min() * 1e3,
              t.max() * 1e3, t.avg() * 1e3);
}

void compare(const char* what, const bench::Timing& ours, const bench::Timing& baseline,
             double target) {
  const double ratio = ours.min() / baseline.min();
  std::printf("  ratio %-42s %.2f (target <= %.1f) %s\n", what, ratio, target,
              ratio <= target ? "ok" : "OVER");
}

// The view's select, as the grid runs it, for sqlite3.
std::string viewSelect() {
  std::string sql = "SELECT ";
  for (const core::FieldDef& f : core::bigDataFields()) {
    sql += '"';
    sql += f.name;
    sql += "\", ";
  }
  sql += "rowid FROM BigData";
  return sql;
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
  const std::string db = ensureDatabase(rows);
  const std::string out = bench::benchFolder() + "query_out.csv";
  std::printf("%ld rows in %s, %d runs each (after one warm-up run)\n", rows, db.c_str(), kRuns);

  std::printf("first page (100 rows):\n");
  const bench::Timing firstPage = timeRuns([&] {
    core::Connection connection(db);
    connection.setCreateMissing(false);
    core::DayQuery query(connection);
    query.open({}, {}, 100);
    if (query.rowCount() != 100) throw std::runtime_error("short first page");
  });
  const bench::Timing firstPageBase = timeRuns(
      [&] { run("sqlite3 -csv '" + db + "' '" + viewSelect() + " LIMIT 100' >/dev/null"); });
  report("DayQuery::open, first 100 rows", firstPage);
  report("sqlite3 -csv, first 100 rows", firstPageBase);
  compare("first page / sqlite3", firstPage, firstPageBase, 2.0);

  std::printf("filter change (--month 2021-03 --car 12 --charging yes):\n");
  core::DayFilter filter;
  filter.month = "2021-03";
  filter.carNo = "12";
  filter.charging = 1;
  core::Connection connection(db);
  connection.setCreateMissing(false);
  core::DayQuery query(connection);
  std::int64_t matching = 0;
  const bench::Timing change = timeRuns([&] {
    matching = core::countDays(connection, filter);
    query.open(filter, {}, 100);
  });
  const bench::Timing changeBase = timeRuns([&] {
    run("sqlite3 '" + db +
        "' \"PRAGMA case_sensitive_like = ON; SELECT count(*) FROM BigData WHERE Dates LIKE "
        "'%2021-03%' AND ChrTime NOT LIKE '%00:00:00%' AND CarNO LIKE '%12%'\" >/dev/null");
  });
  query.close();
  connection.disconnect();
  std::printf("  %lld matching rows\n", static_cast<long long>(matching));
  report("countDays + first page", change);
  report("sqlite3 SELECT count(*)", changeBase);
  compare("filter change / sqlite3", change, changeBase, 2.0);

  std::printf("export of every row to CSV:\n");
  const bench::Timing exportTime = timeRuns(
      [&] { run(std::string(VOLTARYN_CLI) + " query --db '" + db + "' -o '" + out + "'"); });
  const bench::Timing exportBase = timeRuns(
      [&] { run("sqlite3 -csv -header '" + db + "' 'SELECT * FROM BigData' >'" + out + "'"); });
  std::filesystem::remove(out);
  report("voltaryn-cli query -o FILE", exportTime);
  report("sqlite3 -csv >FILE", exportBase);
  compare("export / sqlite3", exportTime, exportBase, 2.0);
  return 0;
}
