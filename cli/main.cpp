// voltaryn-cli: the collection pipeline and the database tools without the
// window. main reads the common options and looks the sub-command up in the
// tables of command_table.h, then runs it; a failure prints its message on
// stderr and exits with 1 (a failed vehicle log with the place the failure
// is about in front).

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "cli/command_table.h"
#include "cli/commands.h"
#include "core/collection/log_failure.h"
#include "core/collection/steps.h"
#include "core/error.h"
#include "core/text/paths.h"

namespace {

// Reads the options before the command name; returns the index of the
// command name, or -1 after printing what is wrong.
int readOptions(int argc, char** argv, cli::Options& options, bool& help, bool& version) {
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    const cli::GlobalOption* option = cli::findGlobalOption(argv[i]);
    if (option == nullptr) {
      std::fprintf(stderr, "voltaryn-cli: unknown option %s\n", argv[i]);
      return -1;
    }
    if (option->step != nullptr) {
      options.steps.set(*option->step, true);
      continue;
    }
    if (option->set == nullptr) {
      (option->name == "--version" ? version : help) = true;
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

// True when `args` name the database with --db, so that the program folder's
// BigData.db is not used.
bool namesDatabase(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--db") != args.end();
}

}  // namespace

int main(int argc, char** argv) {
  cli::Options options;
  bool help = false;
  bool version = false;
  const int at = readOptions(argc, argv, options, help, version);
  if (at < 0) {
    std::fprintf(stderr, "see voltaryn-cli --help\n");
    return 1;
  }
  if (help) {
    std::fputs(cli::helpText().c_str(), stdout);
    return 0;
  }
  if (version) {
    std::puts("voltaryn-cli " VOLTARYN_VERSION);
    return 0;
  }
  if (at >= argc) {
    std::fputs(cli::helpText().c_str(), stderr);  // no command given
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
    if (command->usesProgramFolder && !namesDatabase(args)) {
      const std::string advice = core::programFolderAdvice();
      if (!advice.empty()) throw core::Error(advice);
    }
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
