#ifndef VOLTARYN_BENCH_BENCH_RUN_H_
#define VOLTARYN_BENCH_BENCH_RUN_H_

// Running the steps and baselines registered with Google Benchmark, and
// their fastest runs, of which a benchmark prints each step's ratio to its
// baseline measured in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Takes Google Benchmark's --benchmark_* options from the command line and
// returns the other arguments, the program's name first. Repetitions of the
// benchmarks are interleaved at random, so that a step and its baseline see
// the same load of the machine (--benchmark_enable_random_interleaving=false
// runs them one benchmark after another). Exits with 2 on another --option.
std::vector<std::string> initialize(int argc, char** argv);

// The positional argument `index` of `args` as a number, or `fallback` when
// it is not given. Exits with 2 when it is not a number.
long numberArgument(const std::vector<std::string>& args, std::size_t index, long fallback);

// Registers `fn`, a function of benchmark::State&, as benchmark `name`: one
// iteration per repetition, timed on the wall clock, in milliseconds. With
// more than one repetition the console shows their mean, median, spread,
// min and max.
template <typename Fn>
benchmark::internal::Benchmark* addRuns(const std::string& name, int repetitions, Fn&& fn) {
  return benchmark::RegisterBenchmark(name.c_str(), std::forward<Fn>(fn))
      ->Iterations(1)
      ->Repetitions(repetitions)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond)
      ->ComputeStatistics(
          "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics(
          "max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
      ->DisplayAggregatesOnly();
}

// The fastest run of each benchmark that ran, in seconds per iteration.
class Fastest {
 public:
  void add(const std::string& name, double seconds);
  // Absent when `name` did not run (--benchmark_filter left it out, or it
  // failed).
  std::optional<double> seconds(const std::string& name) const;
  // seconds(step) / seconds(baseline); absent when either did not run.
  std::optional<double> ratio(const std::string& step, const std::string& baseline) const;

 private:
  std::map<std::string, double> seconds_;
};

// Runs the registered benchmarks that --benchmark_filter selects, shows
// them on the console (and in --benchmark_out) and returns their fastest
// runs.
Fastest runBenchmarks();

}  // namespace bench

#endif  // VOLTARYN_BENCH_BENCH_RUN_H_
