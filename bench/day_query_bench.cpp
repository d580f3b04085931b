// The statistics grid's query and voltaryn-cli query on a generated
// 1,000,000-row database, each against sqlite3 doing the same work in the
// same run:
//   first page   connect and read the view's first 100 rows
//                vs sqlite3 -csv printing the first 100 rows of that query;
//   filter change  count(*) with the filter and the first page
//                vs sqlite3 running the same SELECT count(*);
//   export       voltaryn-cli query of every row to a CSV file
//                vs sqlite3 -csv writing the same rows to a file.
// The database is made once with tools/day_db in $VOLTARYN_BENCH_DIR (default
// /tmp/voltaryn-bench/).
//
// usage: day_query_bench [ROWS] [--benchmark_...]

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_run.h"
#include "bench/day_db_support.h"
#include "core/store/big_data_store.h"
#include "core/store/day_query.h"

namespace {

// Registers `step` as benchmark `name`: run once untimed before its first
// repetition, to warm the page cache, then once per repetition.
void addStep(const char* name, std::function<void()> step) {
  auto warm = std::make_shared<bool>(false);
  bench::addRuns(name, bench::kDayDbRuns, [step, warm](benchmark::State& state) {
    if (!*warm) step();
    *warm = true;
    for (auto _ : state) step();
  });
}

void compare(const bench::Fastest& fastest, const char* what, const char* ours,
             const char* baseline, double target) {
  const auto ratio = fastest.ratio(ours, baseline);
  if (!ratio) return;
  std::printf("  ratio %-42s %.2f (target <= %.1f) %s\n", what, *ratio, target,
              *ratio <= target ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = bench::initialize(argc, argv);
  const long rows = bench::numberArgument(args, 1, 1000000);
  const std::string db = bench::ensureDatabase(rows);
  const std::string out = bench::benchFolder() + "query_out.csv";
  std::printf("%ld rows in %s, %d runs each (after one warm-up run)\n", rows, db.c_str(),
              bench::kDayDbRuns);

  // first page (100 rows)
  addStep("first_page/DayQuery_open_100_rows", [&] {
    core::Connection connection(db);
    connection.setCreateMissing(false);
    core::DayQuery query(connection);
    query.open({}, {}, 100);
    if (query.rowCount() != 100) throw std::runtime_error("short first page");
  });
  addStep("first_page/sqlite3_csv_100_rows", [&] {
    bench::run("sqlite3 -csv '" + db + "' '" + bench::viewSelect() + " LIMIT 100' >/dev/null");
  });

  // filter change (--month 2021-03 --car 12 --charging yes), on one
  // connection kept open as the view keeps it
  core::DayFilter filter;
  filter.month = "2021-03";
  filter.carNo = "12";
  filter.charging = 1;
  std::int64_t matching = 0;
  bench::addRuns("filter_change/countDays_first_page", bench::kDayDbRuns,
                 [&](benchmark::State& state) {
                   core::Connection connection(db);
                   connection.setCreateMissing(false);
                   core::DayQuery query(connection);
                   const auto change = [&] {
                     matching = core::countDays(connection, filter);
                     query.open(filter, {}, 100);
                   };
                   change();  // warms the caches
                   for (auto _ : state) change();
                   state.counters["matching"] = static_cast<double>(matching);
                 });
  addStep("filter_change/sqlite3_count", [&] {
    bench::run("sqlite3 '" + db +
               "' \"PRAGMA case_sensitive_like = ON; SELECT count(*) FROM BigData WHERE Dates LIKE "
               "'%2021-03%' AND ChrTime NOT LIKE '%00:00:00%' AND CarNO LIKE '%12%'\" >/dev/null");
  });

  // export of every row to CSV
  addStep("export/voltaryn_cli_query", [&] {
    bench::run(std::string(VOLTARYN_CLI) + " query --db '" + db + "' -o '" + out + "'");
  });
  addStep("export/sqlite3_csv", [&] {
    bench::run("sqlite3 -csv -header '" + db + "' 'SELECT * FROM BigData' >'" + out + "'");
  });

  const bench::Fastest fastest = bench::runBenchmarks();
  std::filesystem::remove(out);
  compare(fastest, "first page / sqlite3", "first_page/DayQuery_open_100_rows",
          "first_page/sqlite3_csv_100_rows", 2.0);
  compare(fastest, "filter change / sqlite3", "filter_change/countDays_first_page",
          "filter_change/sqlite3_count", 2.0);
  compare(fastest, "export / sqlite3", "export/voltaryn_cli_query", "export/sqlite3_csv", 2.0);
  return 0;
}
