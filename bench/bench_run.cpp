/*
 * Wraps Google Benchmark for the project's benchmarks. initialize() puts random interleaving ahead
 * of the user's arguments, lets the library consume its own options and rejects any other
 * --option; numberArgument() reads positional numbers strictly. runBenchmarks() runs the selected
 * benchmarks through a console reporter that also fills a Fastest, the per-name minimum time per
 * iteration, from which step-to-baseline ratios are computed afterwards. initialize() must run
 * before runBenchmarks(), which also shuts the library down.
 */
#include "bench/bench_run.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

// The console reporter of Google Benchmark that also keeps the fastest run
// of each benchmark: its single runs, or the "min" of its repetitions when
// only their aggregates are shown.
class FastestReporter : public benchmark::ConsoleReporter {
 public:
  // Coloured tables on a terminal, plain ones when stdout is piped.
  explicit FastestReporter(Fastest& fastest)
      : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), fastest_(fastest) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration;
      const bool min = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      // Errored runs, iteration counts of zero or less, and aggregates other than "min" (mean,
      // median, spread, max) are skipped.
      if (run.error_occurred || !(single || min) || run.iterations <= 0) continue;
      // Seconds per iteration: 0.3 s accumulated over 3 iterations records 0.1 s.
      fastest_.add(run.run_name.function_name,
                   run.real_accumulated_time / static_cast<double>(run.iterations));
    }
    // Printing is passed on unchanged after recording.
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  Fastest& fastest_;
};

}  // namespace

std::vector<std::string> initialize(int argc, char** argv) {
  // A writable array, because Initialize takes char**; it comes before the user's arguments so
  // that their own setting of the same flag, parsed later, takes effect.
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args{argv[0], interleave};
  args.insert(args.end(), argv + 1, argv + argc);
  // The count leaves out the trailing nullptr; Initialize removes the options it consumed and
  // lowers count, so the first count entries are what is left.
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  std::vector<std::string> rest(args.begin(), args.begin() + count);
  for (std::size_t i = 1; i < rest.size(); ++i) {
    // Index 0 is the program's name; anything left that starts with "--", a lone "--" included, is
    // an unknown option.
    if (rest[i].starts_with("--")) {
      std::fprintf(stderr, "%s: unknown option %s (--help lists the benchmark options)\n",
                   rest[0].c_str(), rest[i].c_str());
      std::exit(2);
    }
  }
  return rest;
}

long numberArgument(const std::vector<std::string>& args, std::size_t index, long fallback) {
  if (index >= args.size()) return fallback;
  const std::string& text = args[index];
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse, so "12x", an empty text, a leading '+' or space, and a value beyond
  // long's range are all rejected.
  if (error != std::errc() || end != text.data() + text.size()) {
    std::fprintf(stderr, "%s: not a number: %s\n", args[0].c_str(), text.c_str());
    std::exit(2);
  }
  return value;
}

void Fastest::add(const std::string& name, double seconds) {
  const auto [it, added] = seconds_.try_emplace(name, seconds);
  // The first time a name is seen its time is stored; afterwards only a smaller time replaces it.
  if (!added) it->second = std::min(it->second, seconds);
}

std::optional<double> Fastest::seconds(const std::string& name) const {
  const auto it = seconds_.find(name);
  if (it == seconds_.end()) return std::nullopt;
  return it->second;
}

std::optional<double> Fastest::ratio(const std::string& step, const std::string& baseline) const {
  const std::optional<double> a = seconds(step);
  const std::optional<double> b = seconds(baseline);
  if (!a || !b) return std::nullopt;
  // A step at 0.03 s against a baseline at 0.02 s gives 1.5.
  return *a / *b;
}

Fastest runBenchmarks() {
  Fastest fastest;
  FastestReporter reporter(fastest);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Flushed so that the benchmark table is fully printed before anything the caller writes next.
  std::fflush(stdout);
  return fastest;
}

}  // namespace bench
