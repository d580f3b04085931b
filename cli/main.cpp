// voltaryn-cli: the collection pipeline and the database tools without the
// window. main reads the common options, looks the sub-command up in a table
// and runs it; a failure prints its message on stderr and exits with 1 (a
// failed vehicle log with the place the failure is about in front).

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_table.h"
#include "cli/commands.h"
#include "core/collection/log_failure.h"
#include "core/collection/steps.h"
#include "core/error.h"
#include "core/text/paths.h"

namespace {

// An option before the command name. `set` stores its value (nullptr for a
// flag) and returns false for a value it refuses; a step option ticks
// `step`; --help alone has neither.
struct Option {
  std::string name;
  const char* value;  // the value's name in the help, or nullptr for a flag
  std::string help;   // one or more lines
  bool (*set)(cli::Options& options, const char* value);
  const core::LogStep* step = nullptr;
};

// "three" for 3.
std::string countWord(std::size_t count) {
  static const char* const kWords[] = {"no",  "one",   "two",   "three", "four", "five",
                                       "six", "seven", "eight", "nine",  "ten"};
  return count < std::size(kWords) ? kWords[count] : std::to_string(count);
}

// --gps, --out, --map: one per step, in the order the steps run; the last
// says what runs when none is given.
void addStepOptions(std::vector<Option>& options) {
  std::string defaults;
  for (const core::LogStep& step : core::logSteps()) {
    if (!step.onByDefault) continue;
    defaults += (defaults.empty() ? "" : " and ") + std::string(step.work);
  }
  for (const core::LogStep& step : core::logSteps()) {
    std::string help = std::string(step.verb) + " " + step.work + " (\"" + step.caption + "\")";
    if (&step == &core::logSteps().back()) {
      help += "\nwith none of the " + countWord(core::logSteps().size()) + ", only " + defaults +
              " runs";
    }
    options.push_back({std::string("--") + step.name, nullptr, help, nullptr, &step});
  }
}

const std::vector<Option>& allOptions() {
  static const std::vector<Option> options = [] {
    std::vector<Option> list;
    list.push_back({"--home", "DIR",
                    "program folder holding Index_ID_Num_ANSI.txt, BigData.db and\n"
                    "Voltaryn.ini (default: $VOLTARYN_HOME, else the program's folder)",
                    [](cli::Options& o, const char* v) {
                      o.home = v;
                      return true;
                    }});
    addStepOptions(list);
    list.push_back({"--speed", "KMH",
                    "speed threshold of the daily summary and the map pages (default 5)",
                    [](cli::Options& o, const char* v) {
                      o.speed = v;
                      return true;
                    }});
    list.push_back({"--jobs", "N",
                    "analyse N vehicle logs at a time (default: the number of cores);\n"
                    "files and message log are the same for every N (after a failed\n"
                    "log, the files of the logs before it)",
                    [](cli::Options& o, const char* v) {
                      const char* end = v + std::strlen(v);
                      const auto [at, error] = std::from_chars(v, end, o.jobs);
                      return error == std::errc() && at == end && o.jobs >= 1;
                    }});
    list.push_back({"--skip-up-to-date", nullptr,
                    "skip a log whose outputs of the ticked steps were made from its\n"
                    "present log, vehicle index and settings (see doc/run_stamp.md);\n"
                    "logged and counted as skipped",
                    [](cli::Options& o, const char*) { return o.skipUpToDate = true; }});
    list.push_back({"--keep-going", nullptr,
                    "go on past a log whose analysis fails (else the failure ends the\n"
                    "run): each failure is logged and printed on stderr, the summary\n"
                    "names the failed logs, and the exit status is 2",
                    [](cli::Options& o, const char*) { return o.keepGoing = true; }});
    list.push_back({"--help", nullptr, "show this text", nullptr});
    return list;
  }();
  return options;
}

// A command's description starts in this column, or two spaces after a
// longer synopsis.
constexpr std::size_t kDescriptionColumn = 29;

void printCommand(std::FILE* out, const cli::Command& command) {
  std::string head = std::string(command.name) + " " + command.synopsis;
  head.resize(std::max(head.size() + 2, kDescriptionColumn), ' ');
  std::fprintf(out, "  %s%s\n", head.c_str(), command.description);
}

// Each help line after an option's first starts below the first one's text.
constexpr int kOptionColumn = 16;

void printOption(std::FILE* out, const Option& option) {
  std::string head = "  " + option.name;
  if (option.value) head = head + " " + option.value;
  head.resize(std::max<std::size_t>(head.size() + 2, kOptionColumn), ' ');
  std::string_view help = option.help;
  for (;;) {
    const std::string_view line = help.substr(0, help.find('\n'));
    std::fprintf(out, "%s%.*s\n", head.c_str(), static_cast<int>(line.size()), line.data());
    if (line.size() == help.size()) return;
    help.remove_prefix(line.size() + 1);
    head.assign(kOptionColumn, ' ');
  }
}

void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: voltaryn-cli [OPTIONS] COMMAND [ARGS]\n"
               "\n"
               "commands:\n");
  for (const cli::Command& command : cli::commands()) printCommand(out, command);
  std::fprintf(out, "\noptions (before COMMAND):\n");
  for (const Option& option : allOptions()) printOption(out, option);
  std::fprintf(out,
               "\n"
               "The message log goes to stdout, one line each, in UTF-8. Questions and messages\n"
               "go to stderr; a collection list (Auto_Collect.txt) asks before it runs: --yes\n"
               "answers Yes, without it the answer is No. Ctrl+C or SIGTERM stops a run: the\n"
               "step in progress is abandoned (its earlier output stays), no further log\n"
               "starts, the log says where it stopped; a second Ctrl+C ends at once. A run\n"
               "ends with a summary line. A log whose analysis fails ends the run unless\n"
               "--keep-going is given: no further log starts, and stderr shows the failure\n"
               "as \"voltaryn-cli: <file>:<line>: <message>\" (\"<log>: <message>\" when it\n"
               "names no line). The map pages take the map library host and key from\n"
               "Voltaryn.ini, section [Map], keys SdkHost and AppKey, or from the\n"
               "environment variables VOLTARYN_MAP_SDK_HOST and VOLTARYN_MAP_APP_KEY.\n"
               "Exit status: 0 on success, 1 on a failure (its message is on stderr), 2 when\n"
               "part of the work was not done (a log missing, or failed with --keep-going),\n"
               "130 after Ctrl+C, 143 after SIGTERM (see doc/cli.md). While a run goes on,\n"
               "stderr shows its progress on one line when it is a terminal.\n");
}

const Option* findOption(std::string_view name) {
  for (const Option& option : allOptions()) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// Reads the options before the command name; returns the index of the
// command name, or -1 after printing what is wrong.
int readOptions(int argc, char** argv, cli::Options& options, bool& help) {
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    const Option* option = findOption(argv[i]);
    if (option == nullptr) {
      std::fprintf(stderr, "voltaryn-cli: unknown option %s\n", argv[i]);
      return -1;
    }
    if (option->step != nullptr) {
      options.steps.set(*option->step, true);
      continue;
    }
    if (option->set == nullptr) {
      help = true;
      continue;
    }
    if (option->value && i + 1 >= argc) {
      std::fprintf(stderr, "voltaryn-cli: %s needs a value\n", argv[i]);
      return -1;
    }
    const char* value = option->value ? argv[++i] : nullptr;
    if (!option->set(options, value)) {
      std::fprintf(stderr, "voltaryn-cli: %s: bad value %s\n", option->name.c_str(), value);
      return -1;
    }
  }
  return i;
}

}  // namespace

int main(int argc, char** argv) {
  cli::Options options;
  bool help = false;
  const int at = readOptions(argc, argv, options, help);
  if (at < 0) {
    std::fprintf(stderr, "see voltaryn-cli --help\n");
    return 1;
  }
  if (help) {
    usage(stdout);
    return 0;
  }
  if (at >= argc) {
    usage(stderr);  // no command given
    return 1;
  }
  const cli::Command* command = cli::findCommand(argv[at]);
  if (command == nullptr) {
    std::fprintf(stderr, "voltaryn-cli: unknown command %s (see voltaryn-cli --help)\n", argv[at]);
    return 1;
  }
  const std::vector<std::string> args(argv + at + 1, argv + argc);
  try {
    core::initProgramFolder(options.home);
    return command->run(options, args);
  } catch (const core::LogFailed& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "voltaryn-cli: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
