// The fleet report and the chart data against SQLite.
//
// 1. report: `voltaryn-cli report` for 100,000 day records (read the days,
//    compute the summary and the charts, write the HTML page) against the
//    SQLite engine running the aggregate queries that give the same numbers
//    (every result row stepped through). Target: ratio <= 2.
// 2. refresh: the chart data of the chart panel on 1,000,000 rows (read,
//    compute the six charts, write their JSON) against the grid's own
//    refresh, the table query reading the same rows.
// Databases are generated once in $VOLTARYN_BENCH_DIR (default
// /tmp/voltaryn-bench/). Prints the runs of each and the ratios.
// Usage: report_bench [--benchmark_...]
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_run.h"
#include "bench/bench_support.h"
#include "core/charts/chart_day.h"
#include "core/charts/chart_json.h"
#include "core/charts/charts.h"
#include "core/charts/report.h"
#include "core/store/big_data_store.h"

namespace {

void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

// A BigData table of `rows` days: 200 cars in five groups over ten months.
std::string ensureDatabase(int rows) {
  const std::string path = bench::benchFolder() + "bigdata_" + std::to_string(rows) + ".db";
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(bench::benchFolder());
  std::printf("generating %s ...\n", path.c_str());
  std::fflush(stdout);
  const std::string partial = path + ".partial";
  std::filesystem::remove(partial);
  sqlite3* db = nullptr;
  check(sqlite3_open(partial.c_str(), &db), db);
  check(sqlite3_exec(db, (core::bigDataCreateSql() + "; BEGIN").c_str(), nullptr, nullptr, nullptr),
        db);
  sqlite3_stmt* insert = nullptr;
  check(sqlite3_prepare_v2(
            db, "INSERT INTO BigData VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1,
            &insert, nullptr),
        db);
  unsigned state = 7;
  auto next = [&state](unsigned n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % n);
  };
  for (int i = 0; i < rows; ++i) {
    const int car = i % 200;
    const int group = car % 5 + 1;
    char text[64];
    sqlite3_reset(insert);
    sqlite3_bind_int(insert, 1, i + 1);
    sqlite3_bind_int(insert, 2, group);
    std::snprintf(text, sizeof text, "%d.%04d", group, 18 + car);
    sqlite3_bind_text(insert, 3, text, -1, SQLITE_TRANSIENT);
    std::snprintf(text, sizeof text, "2021-%02d-%02d", i / 200 % 10 + 1, i / 2000 % 28 + 1);
    sqlite3_bind_text(insert, 4, text, -1, SQLITE_TRANSIENT);
    const int metres = next(350000);
    sqlite3_bind_int(insert, 5, metres);
    sqlite3_bind_int(insert, 6, metres + next(3000));
    sqlite3_bind_int(insert, 7, metres / 3);
    const int runSeconds = metres / 11;
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", runSeconds / 3600, runSeconds / 60 % 60,
                  runSeconds % 60);
    sqlite3_bind_text(insert, 8, text, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 9, "08:00:00", -1, SQLITE_STATIC);
    const int chargeSeconds = next(3) == 0 ? 0 : next(20000);
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", chargeSeconds / 3600,
                  chargeSeconds / 60 % 60, chargeSeconds % 60);
    sqlite3_bind_text(insert, 10, text, -1, SQLITE_TRANSIENT);
    std::snprintf(text, sizeof text, "%02d:%02d:00", chargeSeconds ? next(24) : 0, next(60));
    sqlite3_bind_text(insert, 11, text, -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 12, runSeconds / 86400.0);
    sqlite3_bind_double(insert, 13, chargeSeconds / 86400.0);
    const int socStart = 30 + next(70);
    sqlite3_bind_int(insert, 14, socStart);
    sqlite3_bind_int(insert, 15, std::max(5, socStart - metres / 4000 + next(30)));
    sqlite3_bind_text(insert, 16, "Idata 1/A123", -1, SQLITE_STATIC);
    sqlite3_bind_int(insert, 17, 1);
    sqlite3_bind_int(insert, 18, 86400);
    sqlite3_bind_double(insert, 19, 34.5 + next(40000) / 10000.0);
    sqlite3_bind_double(insert, 20, 126.3 + next(30000) / 10000.0);
    sqlite3_bind_text(insert, 21, "광주", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 22, "택시", -1, SQLITE_STATIC);
    check(sqlite3_step(insert), db);
  }
  sqlite3_finalize(insert);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
  std::filesystem::rename(partial, path);
  return path;
}

// The aggregates the report shows, as SQL.
const char* const kReportQueries[] = {
    "SELECT substr(Dates,1,7), count(*) FROM BigData GROUP BY 1",
    "SELECT CASE WHEN DistGPS < 10000 THEN 0 WHEN DistGPS < 20000 THEN 1 WHEN DistGPS < 30000"
    " THEN 2 WHEN DistGPS < 50000 THEN 3 WHEN DistGPS < 75000 THEN 4 WHEN DistGPS < 100000 THEN 5"
    " WHEN DistGPS < 150000 THEN 6 WHEN DistGPS < 200000 THEN 7 WHEN DistGPS < 300000 THEN 8"
    " ELSE 9 END, count(*) FROM BigData WHERE DistGPS >= 0 GROUP BY 1",
    "SELECT CarNO, total(fRuntime) * 24, total(fChrTime) * 24 FROM BigData GROUP BY CarNO"
    " ORDER BY total(fRuntime) + total(fChrTime) DESC",
    "SELECT SOCstr, SOCend FROM BigData WHERE SOCstr IS NOT NULL AND SOCend IS NOT NULL",
    "SELECT substr(ChrStart,1,2), count(*) FROM BigData WHERE ChrTime NOT LIKE '%00:00:00%'"
    " AND ChrStart <> '00:00:00' GROUP BY 1",
    "SELECT DistGPS / 1000.0, SOCstr - SOCend FROM BigData WHERE DistGPS IS NOT NULL"
    " AND SOCstr IS NOT NULL AND SOCend IS NOT NULL",
    "SELECT Groups, count(DISTINCT CarNO), count(*), total(DistGPS) / 1000.0,"
    " total(fRuntime) * 24, total(fChrTime) * 24 FROM BigData GROUP BY Groups",
    "SELECT CarNO, count(*), total(DistGPS) / 1000.0, total(fRuntime) * 24,"
    " total(fChrTime) * 24 FROM BigData GROUP BY CarNO",
    "SELECT round(\"GPS-Lat\", 3), round(\"GPS-Lon\", 3), count(*) FROM BigData"
    " GROUP BY 1, 2",
};

void runReportQueries(const std::string& path) {
  sqlite3* db = nullptr;
  check(sqlite3_open(path.c_str(), &db), db);
  double sink = 0;
  for (const char* sql : kReportQueries) {
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db);
    while (sqlite3_step(stmt) == SQLITE_ROW) sink += sqlite3_column_double(stmt, 1);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  benchmark::DoNotOptimize(sink);
}

}  // namespace

int main(int argc, char** argv) {
  bench::initialize(argc, argv);
  const std::string report = bench::benchFolder() + "report.html";
  const std::string small = ensureDatabase(100000);
  const std::string large = ensureDatabase(1000000);

  std::printf("report of 100,000 day records (5 runs)\n");
  std::printf("chart data refresh on 1,000,000 rows (3 runs)\n");
  std::size_t bytes = 0;
  bench::addRuns("report/voltaryn_read_compute_write", 5, [&](benchmark::State& state) {
    for (auto _ : state) {
      core::Connection connection(small);
      const auto days = core::readChartDays(connection, "", {});
      core::writeFleetReport(report,
                             core::ReportHeader{"전체", "", "", core::ChartLanguage::Korean}, days);
      bytes = std::filesystem::file_size(report);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
  });
  bench::addRuns("report/sqlite3_aggregate_queries", 5, [&](benchmark::State& state) {
    for (auto _ : state) runReportQueries(small);
  });
  std::size_t jsonBytes = 0;
  bench::addRuns("refresh/chart_data_read_six_charts_json", 3, [&](benchmark::State& state) {
    for (auto _ : state) {
      core::Connection connection(large);
      const auto days = core::readChartDays(connection, "", {});
      jsonBytes = core::chartsJson(core::fleetCharts(days)).size();
    }
    state.counters["json_bytes"] = static_cast<double>(jsonBytes);
  });
  std::size_t gridRows = 0;
  bench::addRuns("refresh/grid_table_query_reads_rows", 3, [&](benchmark::State& state) {
    for (auto _ : state) {
      core::Connection connection(large);
      core::TableQuery query(connection);
      query.open();
      gridRows = query.rowCount();
    }
    state.counters["rows"] = static_cast<double>(gridRows);
  });
  const bench::Fastest fastest = bench::runBenchmarks();

  if (const auto ratio =
          fastest.ratio("report/voltaryn_read_compute_write", "report/sqlite3_aggregate_queries")) {
    std::printf("  report: %zu bytes; ratio report / sqlite3 (min): %.2f (target <= 2)\n", bytes,
                *ratio);
  }
  if (const auto ratio = fastest.ratio("refresh/chart_data_read_six_charts_json",
                                       "refresh/grid_table_query_reads_rows")) {
    std::printf("  %zu grid rows, %zu JSON bytes; ratio charts / grid (min): %.2f (target < 1)\n",
                gridRows, jsonBytes, *ratio);
  }
  return 0;
}
