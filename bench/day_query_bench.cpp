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
#include "bench/day_db_support.h"
#include "core/store/big_data_store.h"
#include "core/store/day_query.h"

namespace {

void compare(const char* what, const bench::Timing& ours, const bench::Timing& baseline,
             double target) {
  const double ratio = ours.min() / baseline.min();
  std::printf("  ratio %-42s %.2f (target <= %.1f) %s\n", what, ratio, target,
              ratio <= target ? "ok" : "OVER");
}

// The view's select, as the grid runs it, for sqlite3.
}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
  const std::string db = bench::ensureDatabase(rows);
  const std::string out = bench::benchFolder() + "query_out.csv";
  std::printf("%ld rows in %s, %d runs each (after one warm-up run)\n", rows, db.c_str(),
              bench::kDayDbRuns);

  std::printf("first page (100 rows):\n");
  const bench::Timing firstPage = bench::timeRuns([&] {
    core::Connection connection(db);
    connection.setCreateMissing(false);
    core::DayQuery query(connection);
    query.open({}, {}, 100);
    if (query.rowCount() != 100) throw std::runtime_error("short first page");
  });
  const bench::Timing firstPageBase = bench::timeRuns([&] {
    bench::run("sqlite3 -csv '" + db + "' '" + bench::viewSelect() + " LIMIT 100' >/dev/null");
  });
  bench::reportMilliseconds("DayQuery::open, first 100 rows", firstPage);
  bench::reportMilliseconds("sqlite3 -csv, first 100 rows", firstPageBase);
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
  const bench::Timing change = bench::timeRuns([&] {
    matching = core::countDays(connection, filter);
    query.open(filter, {}, 100);
  });
  const bench::Timing changeBase = bench::timeRuns([&] {
    bench::run("sqlite3 '" + db +
               "' \"PRAGMA case_sensitive_like = ON; SELECT count(*) FROM BigData WHERE Dates LIKE "
               "'%2021-03%' AND ChrTime NOT LIKE '%00:00:00%' AND CarNO LIKE '%12%'\" >/dev/null");
  });
  query.close();
  connection.disconnect();
  std::printf("  %lld matching rows\n", static_cast<long long>(matching));
  bench::reportMilliseconds("countDays + first page", change);
  bench::reportMilliseconds("sqlite3 SELECT count(*)", changeBase);
  compare("filter change / sqlite3", change, changeBase, 2.0);

  std::printf("export of every row to CSV:\n");
  const bench::Timing exportTime = bench::timeRuns(
      [&] { bench::run(std::string(VOLTARYN_CLI) + " query --db '" + db + "' -o '" + out + "'"); });
  const bench::Timing exportBase = bench::timeRuns([&] {
    bench::run("sqlite3 -csv -header '" + db + "' 'SELECT * FROM BigData' >'" + out + "'");
  });
  std::filesystem::remove(out);
  bench::reportMilliseconds("voltaryn-cli query -o FILE", exportTime);
  bench::reportMilliseconds("sqlite3 -csv >FILE", exportBase);
  compare("export / sqlite3", exportTime, exportBase, 2.0);
  return 0;
}
