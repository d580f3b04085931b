#ifndef VOLTARYN_CLI_COMMAND_TABLE_H_
#define VOLTARYN_CLI_COMMAND_TABLE_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"

namespace core {
struct LogStep;
}  // namespace core

namespace cli {

using CommandFunction = int (*)(const Options&, const std::vector<std::string>&);

// One sub-command: what --help lists, what its usage message says, and the
// function that runs it.
struct Command {
  const char* name;         // "open"
  const char* synopsis;     // its arguments in short, after the name: "PATH [--yes]"
  const char* description;  // one line
  // Every argument and option in full, after the name, for the usage message;
  // nullptr when the synopsis shows them all.
  const char* options;
  CommandFunction run;
  // Whether it reads or writes the program folder (vehicle index, settings,
  // or BigData.db where no --db names another database).
  bool usesProgramFolder = true;
};

// An option before the command name. `set` stores its value (nullptr for a
// flag) and returns false for a value it refuses; a step option ticks
// `step`; --help and --version have neither.
struct GlobalOption {
  std::string name;   // "--jobs"
  const char* value;  // the value's name in the help ("N"), or nullptr for a flag
  std::string help;   // one or more lines
  bool (*set)(Options& options, const char* value);
  const core::LogStep* step = nullptr;
};

// Every option before the command name, in the order --help lists them; the
// step options come from the step table.
std::span<const GlobalOption> globalOptions();

// The option named `name` ("--jobs"), or nullptr.
const GlobalOption* findGlobalOption(std::string_view name);

// What --help prints: the usage line, the commands, the options and the
// notes on output, questions, stops, failures, settings and exit status.
std::string helpText();

// The notes that end helpText(), as lines of at most 80 characters.
const char* helpNotes();

// Every sub-command, in the order --help lists them.
std::span<const Command> commands();

// The command named `name`, or nullptr.
const Command* findCommand(std::string_view name);

// "usage: voltaryn-cli [OPTIONS] <name> <options>", wrapped at 80 columns.
// `name` must be in commands().
std::string usageText(std::string_view name);

// Throws core::Error with usageText(name).
[[noreturn]] void throwUsage(std::string_view name);

// Throws core::Error with "voltaryn-cli: unknown option <option>" and
// usageText(name) on the next line.
[[noreturn]] void throwUnknownOption(std::string_view name, std::string_view option);

}  // namespace cli

#endif  // VOLTARYN_CLI_COMMAND_TABLE_H_
