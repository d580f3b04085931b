// voltaryn-cli: the collection pipeline and the database tools without the
// window. main reads the common options, looks the sub-command up in a table
// and runs it; a failure prints its message on stderr and exits with 1.

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "core/error.h"
#include "core/text/paths.h"

namespace {

using CommandFunction = int (*)(const cli::Options&, const std::vector<std::string>&);

struct Command {
  const char* name;
  const char* help;
  CommandFunction run;
};

const Command kCommands[] = {
    {"open", "open PATH [--yes]            open a list file as the Open button does",
     cli::openCommand},
    {"auto", "auto PATH                    open a month list, then analyse every log (Auto)",
     cli::autoCommand},
    {"merge", "merge PATH                   open a merge list, then build the merged table",
     cli::mergeCommand},
    {"analyze", "analyze PATH N               open a month list, then analyse its item N (from 0)",
     cli::analyzeCommand},
    {"plan", "plan LIST                    list the vehicle logs of a month or collection list",
     cli::planCommand},
    {"analyze-task", "analyze-task PLANFILE N      analyse task N (from 0) of a plan",
     cli::analyzeTaskCommand},
    {"load-db", "load-db TABLE [--db FILE]    load a merged table into the database",
     cli::loadDbCommand},
    {"publish-maps",
     "publish-maps FOLDER MAPROOT  copy the map pages below FOLDER to the map server",
     cli::publishMapsCommand},
    {"query",
     "query [--db FILE] [filters] [--sql SQL]  print day records or an SQL result (doc/cli.md)",
     cli::queryCommand},
    {"route", "route GPSFILE DATE [--format gpx|geojson] [-o FILE]  one day's route",
     cli::routeCommand},
    {"report", "report [--db FILE] [filters] -o FILE  write the fleet report (doc/charts.md)",
     cli::reportCommand},
};

void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: voltaryn-cli [OPTIONS] COMMAND [ARGS]\n"
               "\n"
               "commands:\n");
  for (const Command& command : kCommands) std::fprintf(out, "  %s\n", command.help);
  std::fprintf(
      out,
      "\n"
      "options (before COMMAND):\n"
      "  --home DIR    program folder holding Index_ID_Num_ANSI.txt, BigData.db and\n"
      "                Voltaryn.ini (default: $VOLTARYN_HOME, else the program's folder)\n"
      "  --gps         run GPS extraction (\"GPS file\")\n"
      "  --out         run the daily summary (\"Out File\")\n"
      "  --map         write the route map pages (\"Map file\")\n"
      "                with none of the three, only the daily summary runs\n"
      "  --speed KMH   speed threshold of the daily summary and the map pages (default 5)\n"
      "  --help        show this text\n"
      "\n"
      "The message log goes to stdout, one line each, in UTF-8. Questions and messages\n"
      "go to stderr; a collection list (Auto_Collect.txt) asks before it runs: --yes\n"
      "answers Yes, without it the answer is No. Ctrl+C asks a running collection to\n"
      "stop, as Escape does in the window. The map pages take the map library host\n"
      "and key from "
      "Voltaryn.ini, section [Map], keys SdkHost and AppKey, or from the\n"
      "environment variables VOLTARYN_MAP_SDK_HOST and VOLTARYN_MAP_APP_KEY.\n"
      "Exit status: 0 on success, 1 on a failure (its message is on stderr).\n");
}

// Reads the options before the command name; returns the index of the
// command name, or -1 after printing what is wrong.
int readOptions(int argc, char** argv, cli::Options& options, bool& help) {
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help") {
      help = true;
    } else if (option == "--gps") {
      options.gps = true;
    } else if (option == "--out") {
      options.out = true;
    } else if (option == "--map") {
      options.map = true;
    } else if (option == "--home" || option == "--speed") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "voltaryn-cli: %s needs a value\n", argv[i]);
        return -1;
      }
      (option == "--home" ? options.home : options.speed) = argv[++i];
    } else {
      std::fprintf(stderr, "voltaryn-cli: unknown option %s\n", argv[i]);
      return -1;
    }
  }
  return i;
}

const Command* findCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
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
  const Command* command = findCommand(argv[at]);
  if (command == nullptr) {
    std::fprintf(stderr, "voltaryn-cli: unknown command %s (see voltaryn-cli --help)\n", argv[at]);
    return 1;
  }
  const std::vector<std::string> args(argv + at + 1, argv + argc);
  try {
    core::initProgramFolder(options.home);
    return command->run(options, args);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
