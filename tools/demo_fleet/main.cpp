// voltaryn-demo-fleet: writes a deterministic demo fleet (vehicle index,
// month folders with vehicle logs and group lists, collection and merge
// lists, map settings), or one vehicle log for the benchmarks.
#include <charconv>
#include <cstdio>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/progress.h"
#include "tools/demo_fleet/data_set.h"
#include "tools/demo_fleet/demo_fleet.h"

namespace {

// Printed on --help or -h, and to stderr after any command-line error.
constexpr const char* kUsage =
    "Usage: voltaryn-demo-fleet [--out DIR] [--vehicles N] [--months M] [--days D] [--seed S]\n"
    "       voltaryn-demo-fleet --log PATH [--days D] [--seed S]\n"
    "Writes the demo fleet into DIR (default ./demo): Index_ID_Num_ANSI.txt, one folder per\n"
    "month (2021-01, ...) with the vehicle logs and the group lists Idata_<g>_List.csv,\n"
    "Auto_Collect.txt, Result_Merge.txt and Voltaryn.ini. Defaults: 6 vehicles, 2 months,\n"
    "3 days per log, seed 1. With --log, writes one log of vehicle VLT-EV-A-0018 from\n"
    "2021-01-01 to PATH.\n";

// Sends each progress line of writeDataSet to standard output.
class StdoutSink : public core::ProgressSink {
 public:
  void line(std::string_view text) override { std::cout << text << '\n'; }
};

// An empty logPath selects writing the whole data set; any other value selects the single-log
// mode.
struct Arguments {
  demo::DataSetOptions dataSet;
  std::string logPath;
};

// Succeeds only when the whole text is a decimal number; from_chars accepts no leading spaces or
// '+', so "+5" and " 5" are rejected.
bool parseNumber(std::string_view text, long long& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The integer that option `name` sets, or nullptr when it takes text.
int* numberOption(Arguments& arguments, std::string_view name) {
  demo::DataSetOptions& o = arguments.dataSet;
  if (name == "--vehicles") return &o.vehicles;
  if (name == "--months") return &o.months;
  if (name == "--days") return &o.days;
  return nullptr;
}

// Fills `arguments`; false (after printing why) when the command line is wrong.
bool parseArguments(int argc, char** argv, Arguments& arguments) {
  // Every option takes exactly one value, so the loop consumes name and value in pairs; a name in
  // last place has no value.
  for (int i = 1; i < argc; ++i) {
    std::string_view name = argv[i];
    if (i + 1 >= argc) {
      std::cerr << "Missing value for " << name << '\n';
      return false;
    }
    std::string value = argv[++i];
    long long number = 0;
    bool numeric = numberOption(arguments, name) != nullptr || name == "--seed";
    // Capping at 0x7fffffff keeps the later cast to int from overflowing. Zero passes here and is
    // left to writeDataSet, or to the check in main for --log.
    if (numeric && (!parseNumber(value, number) || number < 0 || number > 0x7fffffff)) {
      std::cerr << "Invalid value for " << name << ": " << value << '\n';
      return false;
    }
    if (int* option = numberOption(arguments, name)) {
      *option = static_cast<int>(number);
    } else if (name == "--seed") {
      arguments.dataSet.seed = static_cast<unsigned>(number);
    } else if (name == "--out") {
      arguments.dataSet.folder = value;
    } else if (name == "--log") {
      arguments.logPath = value;
    } else {
      // An unknown name is reported only after its value was taken, so "--x 5" names --x.
      std::cerr << "Unknown option " << name << '\n';
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Help is recognised only as the sole argument; elsewhere it would be parsed as an option
  // needing a value.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  Arguments arguments;
  if (!parseArguments(argc, argv, arguments)) {
    std::cerr << kUsage;
    // Exit code 2 for a command-line error, and 1 below for a failure while writing.
    return 2;
  }
  try {
    if (!arguments.logPath.empty()) {
      const demo::DataSetOptions& o = arguments.dataSet;
      // This mode bypasses writeDataSet, so the days are checked here. --out, --vehicles and
      // --months have no effect on it.
      if (o.days < 1) throw std::runtime_error("The number of days must be 1 or more");
      demo::writeVehicleLog(arguments.logPath, "VLT-EV-A-0018", 2021, 1, 1, o.days, o.seed);
      // 86400LL keeps the line count from overflowing int for large day counts.
      std::cout << "Wrote " << arguments.logPath << " (" << o.days * 86400LL << " lines)\n";
      return 0;
    }
    StdoutSink sink;
    demo::writeDataSet(arguments.dataSet, sink);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
