// Loads a generated merged table of 500,000 day records into a fresh
// database and compares the time with reading and parsing the same file
// without the database.
//
// usage: load_db_bench [ROWS] [--benchmark_...]

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_run.h"
#include "core/records/day_record_format.h"
#include "core/store/load_big_data.h"
#include "core/text/code_page.h"
#include "core/text/line_reader.h"

namespace {

// Writes a merged table as the merge writes it: "%5d," then a day record.
void writeMergedTable(const std::string& path, std::size_t rows) {
  // The whole table is built in memory and written with one call.
  std::string text = core::mergedTableHeader() + "\r\n";
  // The region and vehicle-type text is converted to the legacy code page once and then appended
  // unchanged to every line.
  const std::string region = core::encodeLegacy("광주,택시");
  char line[512];
  for (std::size_t i = 1; i <= rows; ++i) {
    int car = static_cast<int>(i % 200);
    // The widths follow the merged table's layout. Row i = 1 gives car 1, group 2, and counters 10
    // and 19; the 512-byte buffer holds the widest line.
    int n = std::snprintf(
        line, sizeof line,
        "%5zu,%3d,%9s,%11s,%8.0f,%8.0f,%6.0f,%9s,%9s,%9s,%9s,%10.8f,%10.8f,%6.0f,%6.0f,%16s,"
        "%8zu,%8zu,%9.6f,%10.6f,",
        i, 1 + car % 5, "957.0236", "2021-03-05", 12345.0 + car, 13000.0, 2500.0, "01:02:03",
        "08:00:00", "00:00:00", "00:00:00", 0.04309028, 0.0, 85.0, 60.0, "Idata 1/A123", i * 10,
        i * 10 + 9, 37.123456, 127.654321);
    // Only the `n` bytes that snprintf reports are appended.
    text.append(line, static_cast<std::size_t>(n));
    text += region;
    text += "\r\n";
  }
  // Binary mode keeps the "\r\n" line ends exactly as written.
  std::ofstream(path, std::ios::binary)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = bench::initialize(argc, argv);
  const auto rows = static_cast<std::size_t>(std::max(0L, bench::numberArgument(args, 1, 500000)));
  const int runs = 3;
  namespace fs = std::filesystem;
  // The CSV file and the database go into their own temporary folder, which is deleted at the end.
  const fs::path dir = fs::temp_directory_path() / "voltaryn-load-db-bench";
  fs::create_directories(dir);
  const std::string csv = (dir / "BigData_ANSI.csv").string();
  const std::string db = (dir / "BigData.db").string();
  writeMergedTable(csv, rows);
  std::printf("%zu rows (%ju bytes), %d runs each\n", rows,
              static_cast<std::uintmax_t>(fs::file_size(csv)), runs);

  const auto items = static_cast<std::int64_t>(rows);
  bench::addRuns("baseline_read_and_parse_only", runs, [&](benchmark::State& state) {
    for (auto _ : state) {
      core::LineReader reader(csv);
      std::array<core::Value, 22> values;
      // The header is skipped so that only data lines are parsed, as the load does.
      reader.readLine();  // the header
      while (!reader.atEnd()) {
        core::parseBigDataLine(reader.readLine(), values);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
      }
    }
    state.SetItemsProcessed(state.iterations() * items);
  });
  std::size_t loaded = 0;
  bench::addRuns("load_db_into_a_new_database", runs, [&](benchmark::State& state) {
    for (auto _ : state) {
      // The previous run's database is deleted so that each run loads into a new database.
      fs::remove(db);
      loaded = core::loadBigData(csv, db);
    }
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["loaded"] = static_cast<double>(loaded);
  });
  const bench::Fastest fastest = bench::runBenchmarks();
  const auto ratio = fastest.ratio("load_db_into_a_new_database", "baseline_read_and_parse_only");
  if (ratio) {
    // The rate uses the fastest load; for example, 500,000 rows in 2 s is 250,000 rows/s and is
    // reported as met.
    const double rowsPerSecond =
        static_cast<double>(rows) / *fastest.seconds("load_db_into_a_new_database");
    std::printf("loaded %zu; ratio to baseline (min): %.2f; target >= 200000 rows/s: %s\n", loaded,
                *ratio, rowsPerSecond >= 200000 ? "met" : "NOT met");
  }
  fs::remove_all(dir);
  // The exit code is 1 only when the load ran and `loaded` differs from the number of rows
  // written.
  return !ratio || loaded == rows ? 0 : 1;
}
