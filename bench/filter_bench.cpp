// Filters 1,000,000 day records with the statistics view's example filter
// and compares the time with a plain loop over one integer field.
//
// usage: filter_bench [ROWS]

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/store/big_data_store.h"
#include "core/store/filter.h"

namespace {

using Row = std::array<core::Value, 22>;
using Clock = std::chrono::steady_clock;

std::vector<Row> makeRows(std::size_t count) {
  const char* regions[] = {"광주", "군산", "서울", "제주", "천안"};
  std::vector<Row> rows(count);
  for (std::size_t i = 0; i < count; ++i) {
    Row& r = rows[i];
    int car = static_cast<int>(i % 200);
    char carNo[16], dates[16], chrTime[16];
    std::snprintf(carNo, sizeof carNo, "%d%02d.%04d", 1 + car % 5, car % 100, 100 + car);
    std::snprintf(dates, sizeof dates, "2021-%02d-%02d", 1 + static_cast<int>(i / 200 % 10),
                  1 + static_cast<int>(i / 2000 % 28));
    // Every other week of rows has no charging.
    std::snprintf(chrTime, sizeof chrTime, "%02d:%02d:00", static_cast<int>(i / 7 % 2),
                  static_cast<int>(i / 7 % 2 * (i % 60)));
    r[0] = static_cast<std::int64_t>(i % 20000 + 1);  // merged tables restart numbering
    r[1] = static_cast<std::int64_t>(1 + car % 5);
    r[2] = std::string(carNo);
    r[3] = std::string(dates);
    for (int f : {4, 5, 6, 13, 14, 16, 17}) r[f] = static_cast<std::int64_t>(i % 1000);
    for (int f : {7, 8, 10}) r[f] = std::string("01:00:00");
    r[9] = std::string(chrTime);
    r[11] = 0.125;
    r[12] = 0.0625;
    r[15] = std::string("Idata 1/A123");
    r[18] = 37.5;
    r[19] = 127.0;
    r[20] = std::string(regions[i % 5]);
    r[21] = std::string("택시");
  }
  return rows;
}

struct Timing {
  double min = 1e300, max = 0, sum = 0;
  std::size_t matched = 0;
};

template <typename Predicate>
Timing timeRuns(const std::vector<Row>& rows, int runs, Predicate predicate) {
  Timing t;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    std::vector<std::size_t> visible;
    visible.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (predicate(rows[i])) visible.push_back(i);
    }
    bench::keep(visible.data());
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    t.min = std::min(t.min, s);
    t.max = std::max(t.max, s);
    t.sum += s;
    t.matched = visible.size();
  }
  return t;
}

void report(const char* name, const Timing& t, std::size_t rows, int runs) {
  std::printf("%-34s min %8.2f ms  max %8.2f ms  avg %8.2f ms  %6.1f M rows/s  (%zu match)\n", name,
              t.min * 1e3, t.max * 1e3, t.sum / runs * 1e3, rows / t.min / 1e6, t.matched);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  const int runs = 5;
  std::vector<Row> rows = makeRows(count);
  auto fieldIndex = [](std::string_view name) { return core::TableQuery::fieldIndex(name); };
  const char* example =
      "(NO<10000) AND (GROUPS=2) AND (Dates LIKE '%2021-03%') AND (ChrTime LIKE '%00:00:00%') "
      "AND (CarNo LIKE '%12%')";
  // The same clauses with the cheap number test last, so that every row
  // reaches the pattern matching.
  const char* patternsFirst =
      "(CarNo LIKE '%12%') AND (Dates LIKE '%2021-03%') AND (ChrTime NOT LIKE '%00:00:00%') "
      "AND (Region LIKE '%주%') AND (NO<10000)";
  core::Filter exampleFilter = core::Filter::parse(example, fieldIndex);
  core::Filter patternFilter = core::Filter::parse(patternsFirst, fieldIndex);

  Timing baseline =
      timeRuns(rows, runs, [](const Row& r) { return std::get<std::int64_t>(r[0]) < 10000; });
  Timing exampleTime = timeRuns(rows, runs, [&](const Row& r) { return exampleFilter.matches(r); });
  Timing patternTime = timeRuns(rows, runs, [&](const Row& r) { return patternFilter.matches(r); });

  std::printf("%zu rows, %d runs each\n", count, runs);
  report("baseline: plain No < 10000 loop", baseline, count, runs);
  report("example filter", exampleTime, count, runs);
  report("patterns first", patternTime, count, runs);
  std::printf("ratio to baseline (min): example %.2f, patterns first %.2f\n",
              exampleTime.min / baseline.min, patternTime.min / baseline.min);
  return 0;
}
