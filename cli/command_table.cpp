#include "cli/command_table.h"

#include "core/error.h"

namespace cli {
namespace {

const Command kCommands[] = {
    {"open", "PATH [--yes]", "open a list file as the Open button does", nullptr, openCommand},
    {"auto", "PATH", "open a month list, then analyse every log (Auto)", "PATH [--yes]",
     autoCommand},
    {"merge", "PATH", "open a merge list, then build the merged table", "PATH [--yes]",
     mergeCommand},
    {"analyze", "PATH N", "open a month list, then analyse its item N (from 0)", "PATH N [--yes]",
     analyzeCommand},
    {"plan", "LIST", "list the vehicle logs of a month or collection list", nullptr, planCommand},
    {"analyze-task", "PLANFILE N", "analyse task N (from 0) of a plan", nullptr,
     analyzeTaskCommand},
    {"load-db", "CSVFILE [--db FILE]", "load a merged table file into the database", nullptr,
     loadDbCommand},
    {"publish-maps", "FOLDER MAPROOT", "copy the map pages below FOLDER to the map server", nullptr,
     publishMapsCommand},
    {"query", "[--db FILE] [filters] [--sql SQL]",
     "print day records or an SQL result (doc/cli.md)",
     "[--db FILE] [--group N] [--month YYYY-MM] [--region TEXT] [--charging yes|no] [--car TEXT] "
     "[--sort FIELD] [--desc] [--sql SQL] [--write] [--format csv|tsv|json|xlsx] [-o FILE]",
     queryCommand},
    {"route", "GPSFILE DATE [--format gpx|geojson] [-o FILE]", "one day's route", nullptr,
     routeCommand},
    {"report", "[--db FILE] [filters] -o FILE", "write the fleet report (doc/charts.md)",
     "[--db FILE] [--group N] [--month YYYY-MM] [--region TEXT] [--charging yes|no] [--car TEXT] "
     "-o FILE",
     reportCommand},
};

// A usage message wraps before this column; its later lines are indented.
constexpr std::size_t kUsageWidth = 80;
constexpr std::string_view kUsageIndent = "         ";

// The words of `text` split at the spaces outside brackets, so that "[--db
// FILE]" stays whole.
std::vector<std::string_view> usageWords(std::string_view text) {
  std::vector<std::string_view> words;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || (text[i] == ' ' && depth == 0)) {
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

}  // namespace

std::span<const Command> commands() { return kCommands; }

const Command* findCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

std::string usageText(std::string_view name) {
  const Command* command = findCommand(name);
  std::string text = std::string("usage: voltaryn-cli [OPTIONS] ") + command->name;
  std::size_t lineStart = 0;
  for (std::string_view word :
       usageWords(command->options ? command->options : command->synopsis)) {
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
  throw core::Error("voltaryn-cli: unknown option " + std::string(option) + "\n" + usageText(name));
}

}  // namespace cli
