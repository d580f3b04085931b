// Filters 1,000,000 day records with the statistics view's example filter
// and compares the time with a plain loop over one integer field.
//
// usage: filter_bench [ROWS] [--benchmark_...]

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_run.h"
#include "core/store/big_data_store.h"
#include "core/store/filter.h"

namespace {

using Row = std::array<core::Value, 22>;

// Builds `count` synthetic rows in the 22-field layout the filters read, with the values cycling
// on the row index: car = i % 200, so the car fields repeat every 200 rows.
std::vector<Row> makeRows(std::size_t count) {
  const char* regions[] = {"광주", "군산", "서울", "제주", "천안"};
  std::vector<Row> rows(count);
  for (std::size_t i = 0; i < count; ++i) {
    Row& r = rows[i];
    int car = static_cast<int>(i % 200);
    char carNo[16], dates[16], chrTime[16];
    // Row i = 12 gives car 12, group 1 + 12 % 5 = 3, and so "312.0112", which contains "12" for
    // the CarNo LIKE '%12%' clause.
    std::snprintf(carNo, sizeof carNo, "%d%02d.%04d", 1 + car % 5, car % 100, 100 + car);
    // The month is 1 + (i / 200) % 10 and the day is 1 + (i / 2000) % 28; for example, i = 400
    // gives "2021-03-01".
    std::snprintf(dates, sizeof dates, "2021-%02d-%02d", 1 + static_cast<int>(i / 200 % 10),
                  1 + static_cast<int>(i / 2000 % 28));
    // Every other week of rows has no charging.
    std::snprintf(chrTime, sizeof chrTime, "%02d:%02d:00", static_cast<int>(i / 7 % 2),
                  static_cast<int>(i / 7 % 2 * (i % 60)));
    // NO runs from 1 to 20000 and then starts again, so NO<10000 holds for rows 0 to 9998 of each
    // block of 20000.
    r[0] = static_cast<std::int64_t>(i % 20000 + 1);  // merged tables restart numbering
    r[1] = static_cast<std::int64_t>(1 + car % 5);
    r[2] = std::string(carNo);
    r[3] = std::string(dates);
    // These integer columns all share the value i % 1000.
    for (int f : {4, 5, 6, 13, 14, 16, 17}) r[f] = static_cast<std::int64_t>(i % 1000);
    for (int f : {7, 8, 10}) r[f] = std::string("01:00:00");
    // Rows 0 to 6 get "00:00:00". Rows 7 to 13 get "01:MM:00" with MM = i % 60, so i = 7 gives
    // "01:07:00".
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

// Registers the filtering of `rows` by `predicate` as benchmark `name`: the
// indexes of the matching rows collected as the view collects them.
template <typename Predicate>
void addFilter(const char* name, const std::vector<Row>& rows, Predicate predicate) {
  // `rows` is captured by reference, so it must stay alive until runBenchmarks returns; main keeps
  // it until the end.
  bench::addRuns(name, 5, [&rows, predicate](benchmark::State& state) {
    std::size_t matched = 0;
    for (auto _ : state) {
      // A fresh `visible` is reserved on each pass, so the allocation is timed along with the
      // matching.
      std::vector<std::size_t> visible;
      visible.reserve(rows.size());
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (predicate(rows[i])) visible.push_back(i);
      }
      // These calls keep the optimiser from dropping the loop whose result is otherwise never
      // read.
      benchmark::DoNotOptimize(visible.data());
      benchmark::ClobberMemory();
      matched = visible.size();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
    state.counters["matched"] = static_cast<double>(matched);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = bench::initialize(argc, argv);
  // A negative ROWS becomes 0 before the cast to an unsigned size.
  const auto count =
      static_cast<std::size_t>(std::max(0L, bench::numberArgument(args, 1, 1000000)));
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
  // Both filters are parsed once, outside the timed loops, so only matches() is measured.
  const core::Filter exampleFilter = core::Filter::parse(example, fieldIndex);
  const core::Filter patternFilter = core::Filter::parse(patternsFirst, fieldIndex);

  std::printf("%zu rows, 5 runs each\n", count);
  addFilter("baseline_plain_No_below_10000", rows,
            [](const Row& r) { return std::get<std::int64_t>(r[0]) < 10000; });
  addFilter("example_filter", rows, [&](const Row& r) { return exampleFilter.matches(r); });
  addFilter("patterns_first", rows, [&](const Row& r) { return patternFilter.matches(r); });
  const bench::Fastest fastest = bench::runBenchmarks();
  const auto exampleRatio = fastest.ratio("example_filter", "baseline_plain_No_below_10000");
  const auto patternRatio = fastest.ratio("patterns_first", "baseline_plain_No_below_10000");
  // The ratios print only when both exist.
  if (exampleRatio && patternRatio) {
    std::printf("ratio to baseline (min): example %.2f, patterns first %.2f\n", *exampleRatio,
                *patternRatio);
  }
  return 0;
}
