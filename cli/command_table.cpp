/*
 * Holds the table of sub-commands and the table of options given before the command name, and
 * builds the help and usage texts from them. kCommands is a fixed array that findCommand searches
 * one entry at a time. optionList builds the option list once, on its first call, and makes one
 * step option for each entry of core::logSteps(). usageText wraps a command's full argument text,
 * or its synopsis when that is absent, at kUsageWidth. helpText lists the commands, then the
 * options, then the fixed notes.
 */
#include "cli/command_table.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

#include "core/collection/steps.h"
#include "core/error.h"

namespace cli {
namespace {

// An entry that ends in false (plan, publish-maps, route) does not use the program folder, so main
// skips the program-folder advice for it. A nullptr in the fourth field makes usageText print the
// synopsis instead.
const Command kCommands[] = {
    {"open", "PATH [--yes]", "open a list file as the Open button does", nullptr, openCommand},
    {"auto", "PATH", "open a month list, then analyse every log (Auto)", "PATH [--yes]",
     autoCommand},
    {"merge", "PATH", "open a merge list, then build the merged table", "PATH [--yes]",
     mergeCommand},
    {"analyze", "PATH N", "open a month list, then analyse its item N (from 0)", "PATH N [--yes]",
     analyzeCommand},
    {"plan", "LIST", "list the vehicle logs of a month or collection list", nullptr, planCommand,
     false},
    {"analyze-task", "PLANFILE N", "analyse task N (from 0) of a plan", nullptr,
     analyzeTaskCommand},
    {"load-db", "CSVFILE [--db FILE]", "load a merged table file into the database", nullptr,
     loadDbCommand},
    {"publish-maps", "FOLDER MAPROOT", "copy the map pages below FOLDER to the map server", nullptr,
     publishMapsCommand, false},
    {"query", "[--db FILE] [filters] [--sql SQL]",
     "print day records, drives, charges, stops, places, an energy table or an SQL result "
     "(doc/cli.md)",
     "[--db FILE] [--table drives|charges|quality|stops|places] "
     "[--analysis NAME [--by week|month]] [--group N] [--month YYYY-MM] "
     "[--region TEXT] [--usage TEXT] [--charging yes|no] [--car TEXT] [--sort FIELD] [--desc] "
     "[--sql SQL] [--write] [--format csv|tsv|json|xlsx] [-o FILE]",
     queryCommand},
    {"route", "GPSFILE (DATE | --drive N) [-o FILE]", "one day's route, or one drive's",
     "GPSFILE (DATE | --drive N) [--moving] [--simplify METRES] [--format gpx|geojson] "
     "[-o FILE]",
     routeCommand, false},
    {"report", "[--db FILE] [filters] -o FILE", "write the fleet report (doc/charts.md)",
     "[--db FILE] [--group N] [--month YYYY-MM] [--region TEXT] [--usage TEXT] "
     "[--charging yes|no] [--car TEXT] [--lang ko|en] -o FILE",
     reportCommand},
    {"export-gis", "[--db FILE] [filters] -o FILE.gpkg|FILE.fgb",
     "write days, drives, charges, stops and places as GIS layers (doc/gis.md)",
     "[--db FILE] [--group N] [--month YYYY-MM] [--region TEXT] [--usage TEXT] "
     "[--charging yes|no] [--car TEXT] [--layer NAME] [--simplify METRES] "
     "[--gps-folder DIR] -o FILE.gpkg|FILE.fgb",
     exportGisCommand},
    {"publish-db", "[--db FILE] [--schema NAME] [--grant-read ROLE] URL",
     "copy the study into a PostgreSQL/PostGIS server (doc/team_server.md)",
     "[--db FILE] [--schema NAME] [--grant-read ROLE] [--gps-folder DIR] postgresql://...",
     publishDbCommand},
};

// A usage message wraps before this column; its later lines are indented.
constexpr std::size_t kUsageWidth = 80;
constexpr std::string_view kUsageIndent = "         ";

// The words of `text` split at the spaces outside brackets, so that "[--db
// FILE]" stays whole.
std::vector<std::string_view> usageWords(std::string_view text) {
  std::vector<std::string_view> words;
  // depth counts the '[' not yet closed; a space splits words only at depth 0. Example: "[--db
  // FILE] URL" gives "[--db FILE]" and "URL".
  int depth = 0;
  std::size_t start = 0;
  // The loop runs one past the end so that the last word is also pushed.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || (text[i] == ' ' && depth == 0)) {
      // The i > start test drops empty words, so doubled or trailing spaces add nothing.
      if (i > start) words.push_back(text.substr(start, i - start));
      start = i + 1;
    } else if (text[i] == '[') {
      ++depth;
    } else if (text[i] == ']') {
      --depth;
    }
  }
  return words;
}

// "three" for 3.
std::string countWord(std::size_t count) {
  static const char* const kWords[] = {"no",  "one",   "two",   "three", "four", "five",
                                       "six", "seven", "eight", "nine",  "ten"};
  // Counts 0 to 10 are spelled out; from 11 on the digits are used, e.g. "12".
  return count < std::size(kWords) ? kWords[count] : std::to_string(count);
}

// --gps, --out, --map: one per step, in the order the steps run; the last
// says what runs when none is given.
void addStepOptions(std::vector<GlobalOption>& options) {
  std::string defaults;
  // Joins the names of the steps on by default with " and ", e.g. two such steps give "X and Y".
  for (const core::LogStep& step : core::logSteps()) {
    if (!step.onByDefault) continue;
    defaults += (defaults.empty() ? "" : " and ") + std::string(step.work);
  }
  for (const core::LogStep& step : core::logSteps()) {
    std::string help = std::string(step.verb) + " " + step.work + " (\"" + step.caption + "\")";
    // Finds the last step by its address, so the "with none of the ..." line is added only to the
    // last step option's help.
    if (&step == &core::logSteps().back()) {
      help += "\nwith none of the " + countWord(core::logSteps().size()) + ", only " + defaults +
              " runs";
    }
    // Step options have no set function but do have a step pointer; readOptions checks the step
    // before set, so they take no value.
    options.push_back({std::string("--") + step.name, nullptr, help, nullptr, &step});
  }
}

const std::vector<GlobalOption>& optionList() {
  // The lambda runs once, on the first call; the order of the pushes below is the order --help
  // shows.
  static const std::vector<GlobalOption> options = [] {
    std::vector<GlobalOption> list;
    list.push_back({"--home", "DIR",
                    "program folder holding Index_ID_Num_ANSI.txt, BigData.db and\n"
                    "Voltaryn.ini (default: $VOLTARYN_HOME, else the program's folder)",
                    [](Options& o, const char* v) {
                      o.home = v;
                      return true;
                    }});
    addStepOptions(list);
    list.push_back({"--speed", "KMH",
                    "speed threshold of the daily summary, the map pages and\n"
                    "route --moving (default 5)",
                    [](Options& o, const char* v) {
                      o.speed = v;
                      return true;
                    }});
    list.push_back({"--place-radius", "M",
                    "merge links stops at most M metres apart into one place\n"
                    "(default 100)",
                    [](Options& o, const char* v) {
                      const char* end = v + std::strlen(v);
                      // The whole text must parse: "50m" stops at 'm', so at != end and the value
                      // is refused. Accepted values lie strictly between 0 and 1e7.
                      const auto [at, error] = std::from_chars(v, end, o.placeRadius);
                      return error == std::errc() && at == end && o.placeRadius > 0 &&
                             o.placeRadius < 1e7;
                    }});
    list.push_back({"--jobs", "N",
                    "analyse N vehicle logs at a time (default: the number of cores);\n"
                    "files and message log are the same for every N (after a failed\n"
                    "log, the files of the logs before it)",
                    [](Options& o, const char* v) {
                      const char* end = v + std::strlen(v);
                      const auto [at, error] = std::from_chars(v, end, o.jobs);
                      // An explicit 0 is refused, although the default of 0 in Options means the
                      // number of cores.
                      return error == std::errc() && at == end && o.jobs >= 1;
                    }});
    list.push_back({"--skip-up-to-date", nullptr,
                    "skip a log whose outputs of the ticked steps were made from its\n"
                    "present log, vehicle index and settings (see doc/run_stamp.md);\n"
                    "logged and counted as skipped",
                    [](Options& o, const char*) { return o.skipUpToDate = true; }});
    list.push_back({"--keep-going", nullptr,
                    "go on past a log whose analysis fails (else the failure ends the\n"
                    "run): each failure is logged and printed on stderr, the summary\n"
                    "names the failed logs, and the exit status is 2",
                    [](Options& o, const char*) { return o.keepGoing = true; }});
    // Neither set nor step is given, so readOptions sets the help or the version flag by the
    // option's name.
    list.push_back({"--help", nullptr, "show this text", nullptr});
    list.push_back({"--version", nullptr, "print the version", nullptr});
    return list;
  }();
  return options;
}

// A command's description starts in this column, or two spaces after a
// longer synopsis.
constexpr std::size_t kDescriptionColumn = 29;

void appendCommand(std::string& out, const Command& command) {
  std::string head = std::string(command.name) + " " + command.synopsis;
  // Pads the head to column 29, or to two spaces past a longer head. Example: "open PATH [--yes]"
  // has 17 characters and is padded to 29; a head of 40 gets 42.
  head.resize(std::max(head.size() + 2, kDescriptionColumn), ' ');
  out += "  " + head + command.description + "\n";
}

// Each help line after an option's first starts below the first one's text.
constexpr int kOptionColumn = 16;

void appendOption(std::string& out, const GlobalOption& option) {
  std::string head = "  " + option.name;
  if (option.value) head = head + " " + option.value;
  // "  --jobs N" has 10 characters and is padded to 16; "  --skip-up-to-date" has 19 and gets 21,
  // so its help text starts later on that line.
  head.resize(std::max<std::size_t>(head.size() + 2, kOptionColumn), ' ');
  std::string_view help = option.help;
  for (;;) {
    // When no '\n' remains, find returns npos and substr takes the rest, so the line equals help.
    // That is how the last line is detected, and an empty help still prints one line.
    const std::string_view line = help.substr(0, help.find('\n'));
    out += head;
    out += line;
    out += '\n';
    if (line.size() == help.size()) return;
    help.remove_prefix(line.size() + 1);
    // Each continuation line is indented to kOptionColumn, whatever the width of the first line's
    // head.
    head.assign(kOptionColumn, ' ');
  }
}

// What --help says after the options.
constexpr const char* kHelpNotes =
    "The message log goes to stdout, one line each, in UTF-8. Questions and messages\n"
    "go to stderr; a collection list (Auto_Collect.txt) asks before it runs: --yes\n"
    "answers Yes, without it the answer is No. Ctrl+C or SIGTERM stops a run: the\n"
    "step in progress is abandoned (its earlier output stays), no further log\n"
    "starts, the log says where it stopped; a second signal ends at once. A run\n"
    "ends with a summary line. A log whose analysis fails ends the run unless\n"
    "--keep-going is given: no further log starts, and stderr shows the failure\n"
    "as \"voltaryn-cli: <file>:<line>: <message>\" (\"<log>: <message>\" when it\n"
    "names no line). The map pages take the map library host and key from\n"
    "Voltaryn.ini, section [Map], keys SdkHost and AppKey, or from the\n"
    "environment variables VOLTARYN_MAP_SDK_HOST and VOLTARYN_MAP_APP_KEY.\n"
    "Exit status: 0 on success, 1 on a failure (its message is on stderr), 2 when\n"
    "part of the work was not done (a log missing, or failed with --keep-going),\n"
    "130 after Ctrl+C, 143 after SIGTERM (see doc/cli.md). While a run goes on,\n"
    "stderr shows its progress on one line when it is a terminal.\n";

}  // namespace

std::span<const Command> commands() { return kCommands; }

const Command* findCommand(std::string_view name) {
  // Exact match only, so "Open" or a prefix such as "ana" finds nothing.
  for (const Command& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

std::string usageText(std::string_view name) {
  const Command* command = findCommand(name);
  // findCommand's result is used without a check, so `name` must be a command in the table.
  std::string text = std::string("usage: voltaryn-cli [OPTIONS] ") + command->name;
  std::size_t lineStart = 0;
  for (std::string_view word :
       usageWords(command->options ? command->options : command->synopsis)) {
    // Measures the current line from lineStart, plus a space and the word. Example: at 75
    // characters, "[-o FILE]" (9) gives 85 > 80, so it moves to a new indented line. A word longer
    // than 80 still goes on a line of its own.
    if (text.size() - lineStart + 1 + word.size() > kUsageWidth) {
      text += '\n';
      lineStart = text.size();
      text += kUsageIndent;
    } else {
      text += ' ';
    }
    text += word;
  }
  return text;
}

void throwUsage(std::string_view name) { throw core::Error(usageText(name)); }

void throwUnknownOption(std::string_view name, std::string_view option) {
  // The unknown option comes first, with the usage on the next line.
  throw core::Error("voltaryn-cli: unknown option " + std::string(option) + "\n" + usageText(name));
}

std::span<const GlobalOption> globalOptions() { return optionList(); }

const GlobalOption* findGlobalOption(std::string_view name) {
  // Matches the whole argument, so a form such as "--jobs=4" is reported as an unknown option.
  for (const GlobalOption& option : optionList()) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

const char* helpNotes() { return kHelpNotes; }

std::string helpText() {
  // The commands, the options and the notes follow in the same order as --help prints them.
  std::string out = "usage: voltaryn-cli [OPTIONS] COMMAND [ARGS]\n\ncommands:\n";
  for (const Command& command : commands()) appendCommand(out, command);
  out += "\noptions (before COMMAND):\n";
  for (const GlobalOption& option : optionList()) appendOption(out, option);
  out += "\n";
  out += kHelpNotes;
  return out;
}

}  // namespace cli
