// Loads a generated merged table of 500,000 day records into a fresh
// database and compares the time with reading and parsing the same file
// without the database.
//
// usage: load_db_bench [ROWS]

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "core/store/load_big_data.h"
#include "core/text/code_page.h"
#include "core/text/line_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

// Writes a merged table as the merge writes it: "%5d," then a day record.
void writeMergedTable(const std::string& path, std::size_t rows) {
  std::string text =
      "   No,Groups, CarNO,      Dates, DistGPS, DistCan,  MaxR,  RunTime, RunStart,  ChrTime, "
      "ChrStart,  fRuntime,  fChrTime, SOCstr, SOCend,      GPS-File, GPS-str, GPS-end,  "
      "GPS-Lat,   GPS-Lon, Region, Usage\r\n";
  const std::string region = core::encodeLegacy("광주,택시");
  char line[512];
  for (std::size_t i = 1; i <= rows; ++i) {
    int car = static_cast<int>(i % 200);
    int n = std::snprintf(
        line, sizeof line,
        "%5zu,%3d,%9s,%11s,%8.0f,%8.0f,%6.0f,%9s,%9s,%9s,%9s,%10.8f,%10.8f,%6.0f,%6.0f,%16s,"
        "%8zu,%8zu,%9.6f,%10.6f,",
        i, 1 + car % 5, "957.0236", "2021-03-05", 12345.0 + car, 13000.0, 2500.0, "01:02:03",
        "08:00:00", "00:00:00", "00:00:00", 0.04309028, 0.0, 85.0, 60.0, "Idata 1/A123", i * 10,
        i * 10 + 9, 37.123456, 127.654321);
    text.append(line, static_cast<std::size_t>(n));
    text += region;
    text += "\r\n";
  }
  std::ofstream(path, std::ios::binary)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
}

struct Timing {
  double min = 1e300, max = 0, sum = 0;
};

template <typename Run>
Timing timeRuns(int runs, Run run) {
  Timing t;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    run();
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    t.min = std::min(t.min, s);
    t.max = std::max(t.max, s);
    t.sum += s;
  }
  return t;
}

void report(const char* name, const Timing& t, std::size_t rows, int runs) {
  std::printf("%-32s min %8.1f ms  max %8.1f ms  avg %8.1f ms  %9.0f rows/s\n", name, t.min * 1e3,
              t.max * 1e3, t.sum / runs * 1e3, rows / t.min);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 500000;
  const int runs = 3;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "voltaryn-load-db-bench";
  fs::create_directories(dir);
  const std::string csv = (dir / "BigData_ANSI.csv").string();
  const std::string db = (dir / "BigData.db").string();
  writeMergedTable(csv, rows);

  Timing parseOnly = timeRuns(runs, [&] {
    core::LineReader reader(csv);
    std::array<core::Value, 22> values;
    reader.readLine();  // the header
    while (!reader.atEnd()) {
      core::parseBigDataLine(reader.readLine(), values);
      bench::keep(values.data());
    }
  });
  std::size_t loaded = 0;
  Timing load = timeRuns(runs, [&] {
    fs::remove(db);
    loaded = core::loadBigData(csv, db);
  });

  std::printf("%zu rows (%ju bytes), %d runs each, loaded %zu\n", rows,
              static_cast<std::uintmax_t>(fs::file_size(csv)), runs, loaded);
  report("baseline: read and parse only", parseOnly, rows, runs);
  report("load-db into a new database", load, rows, runs);
  std::printf("ratio to baseline (min): %.2f; target >= 200000 rows/s: %s\n",
              load.min / parseOnly.min, rows / load.min >= 200000 ? "met" : "NOT met");
  fs::remove_all(dir);
  return loaded == rows ? 0 : 1;
}
