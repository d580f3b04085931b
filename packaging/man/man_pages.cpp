#include "packaging/man/man_pages.h"

#include "app/command_line.h"
#include "cli/command_table.h"

namespace man {
namespace {

// A text of several lines as one troff paragraph: troff fills the lines, or
// with `keepLines` breaks them where the text does.
std::string paragraph(std::string_view text, bool keepLines = false) {
  std::string out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    out += escape(text.substr(0, end)) + "\n";
    if (end == std::string_view::npos || end + 1 == text.size()) break;
    if (keepLines) out += ".br\n";
    text.remove_prefix(end + 1);
  }
  return out;
}

std::string header(std::string_view name, std::string_view version, std::string_view what) {
  std::string title(name);
  for (char& c : title) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return ".TH " + escape(title) + " 1 \"\" \"Voltaryn " + std::string(version) +
         "\" \"User Commands\"\n.SH NAME\n" + escape(name) + " \\- " + escape(what) + "\n";
}

// A tagged paragraph: `tag` in bold, `value` in italics after it, and the
// lines of `text` as --help breaks them.
std::string item(std::string_view tag, std::string_view value, std::string_view text) {
  std::string out = ".TP\n.B " + escape(tag);
  if (!value.empty()) out = ".TP\n.BI \"" + escape(tag) + " \" \"" + escape(value) + "\"";
  return out + "\n" + paragraph(text, true);
}

constexpr const char* kProgramFolder =
    "The program folder holds the vehicle index Index_ID_Num_ANSI.txt, the database\n"
    "BigData.db and the settings file Voltaryn.ini. It is the folder given with --home,\n"
    "else the one in the environment variable VOLTARYN_HOME, else the folder of the\n"
    "executable; an installed program cannot write there, so give --home or\n"
    "VOLTARYN_HOME.\n";

constexpr const char* kSeeAlso =
    "The manual in /usr/share/doc/voltaryn/ (README.md and doc/); the offline map\n"
    "stand-in in /usr/share/voltaryn/tools/map_standin/.\n";

}  // namespace

std::string escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string cliPage(std::string_view version) {
  std::string out =
      header("voltaryn-cli", version, "the collection pipeline and the database tools of Voltaryn");
  out += ".SH SYNOPSIS\n.B voltaryn\\-cli\n[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fIARGS\\fR]\n";
  out += ".SH DESCRIPTION\n";
  out += paragraph(
      "Turns the per-second logs of an electric-vehicle fleet into GPS files, one\n"
      "summary line per vehicle-day and route map pages, merges them into one table,\n"
      "loads it into an SQLite database and reads it back, without the window.");
  out += ".PP\n" + paragraph(kProgramFolder);
  out += ".SH COMMANDS\n";
  for (const cli::Command& command : cli::commands()) {
    const std::string usage = command.options ? command.options : command.synopsis;
    out += item(command.name, usage, command.description);
  }
  out += ".SH OPTIONS\nOptions come before the command.\n";
  for (const cli::GlobalOption& option : cli::globalOptions()) {
    out += item(option.name, option.value ? option.value : "", option.help);
  }
  out += ".SH NOTES\n" + paragraph(cli::helpNotes());
  out += ".SH SEE ALSO\n.BR voltaryn (1)\n.PP\n" + paragraph(kSeeAlso);
  return out;
}

std::string appPage(std::string_view version) {
  std::string out = header("voltaryn", version, "the Voltaryn desktop program");
  out += ".SH SYNOPSIS\n.B voltaryn\n[\\fIOPTIONS\\fR]\n";
  out += ".SH DESCRIPTION\n";
  out += paragraph(std::string(kAppDescription) +
                   ": collects the vehicle logs of a fleet into day summaries\n"
                   "and map pages, and browses the merged table of BigData.db with filters,\n"
                   "free SQL, charts and an embedded map browser.");
  out += ".PP\n" + paragraph(kProgramFolder);
  // QCommandLineParser's own options first, in its words, as --help lists them.
  out += ".SH OPTIONS\n";
  out += item("-h, --help", "", "Displays help on commandline options.");
  out += item("--help-all", "", "Displays help including Qt specific options.");
  out += item("-v, --version", "", "Displays version information.");
  for (const AppOption& option : kAppOptions) {
    out += item(std::string("--") + option.name, option.value, option.help);
  }
  out += ".SH SEE ALSO\n.BR voltaryn\\-cli (1)\n.PP\n" + paragraph(kSeeAlso);
  return out;
}

}  // namespace man
