// The statistics view's grid model on a generated 1,000,000-row database:
// what opening the view does before its first rows show (connect, open the
// day query, count the matching and all days for the row count, reset the
// model and read the display text of the first 100 rows), against
// sqlite3 -csv printing the first 100 rows of the same query, in the same
// run. The database is made with tools/day_db/make_day_db in
// $VOLTARYN_BENCH_DIR (default /tmp/voltaryn-bench/).
//
// usage: statics_model_bench [ROWS]

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "app/table_model.h"
#include "bench/bench_support.h"
#include "bench/day_db_support.h"
#include "core/store/big_data_store.h"
#include "core/store/day_query.h"

namespace {}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const long rows = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
  const std::string db = bench::ensureDatabase(rows);
  std::printf("%ld rows in %s, %d runs each (after one warm-up run)\n", rows, db.c_str(),
              bench::kDayDbRuns);

  const auto openView = [&](bool withCounts) {
    core::Connection connection(db);
    connection.setCreateMissing(false);
    core::DayQuery query(connection);
    BigDataTableModel model(query);
    query.open({}, {});
    if (withCounts) {
      core::countDays(connection, {});
      core::countAllDays(connection);
    }
    model.reload();
    qsizetype chars = 0;
    for (int r = 0; r < 100; ++r) {
      for (int c = 0; c < BigDataTableModel::kColumnCount; ++c) {
        chars += model.data(model.index(r, c)).toString().size();
      }
    }
    if (chars == 0) throw std::runtime_error("no text shown");
  };
  const bench::Timing rowsOnly = bench::timeRuns([&] { openView(false); });
  const bench::Timing withCounts = bench::timeRuns([&] { openView(true); });
  const bench::Timing base = bench::timeRuns([&] {
    bench::run("sqlite3 -csv '" + db + "' '" + bench::viewSelect() + " LIMIT 100' >/dev/null");
  });
  bench::reportMilliseconds("model: first 100 rows shown", rowsOnly);
  bench::reportMilliseconds("model: first 100 rows and the row count", withCounts);
  bench::reportMilliseconds("sqlite3 -csv, first 100 rows", base);
  std::printf("  ratio first rows / sqlite3            %.2f (target <= 2.0)\n",
              rowsOnly.min() / base.min());
  std::printf("  ratio first rows + count / sqlite3    %.2f\n", withCounts.min() / base.min());
  return 0;
}
