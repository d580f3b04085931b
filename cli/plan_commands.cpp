// The plan sub-commands: plan lists the vehicle logs that a month list or a
// collection list analyses, one task per log; analyze-task analyses one task
// of such a plan, so that a job array (one process per log, in any order and
// on any machine with the same file system) writes what auto would.
//
// A plan is UTF-8 text, one task per line ending in LF, three fields
// separated by a tab: the month list's full path, the item number in that
// list (from 0) and the vehicle log's full path. Tasks are numbered from 0 in
// file order, as Slurm numbers the tasks of --array=0-(n-1).

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/stdout_sink.h"
#include "core/collection/collection.h"
#include "core/collection/program_state.h"
#include "core/error.h"
#include "core/maps/map_settings.h"
#include "core/text/paths.h"

namespace cli {
namespace {

// Exit status of analyze-task when its vehicle log or the vehicle index is
// missing: the task did nothing, which a batch system must not count as done.
constexpr int kNothingDone = 2;

struct Task {
  std::string monthList;
  int item = 0;
  std::string log;
};

std::string fullPath(const std::string& path) { return std::filesystem::absolute(path).string(); }

// Throws when a field holds a character that would break the plan's lines.
void checkField(const std::string& text) {
  if (text.find_first_of("\t\r\n") != std::string::npos) {
    throw core::Error("The plan cannot hold a name with a tab or a line break: \"" + text + "\"");
  }
}

void addMonthList(const core::MonthListJob& monthList, std::vector<Task>& tasks) {
  checkField(monthList.path);
  for (std::size_t i = 0; i < monthList.items.size(); ++i) {
    Task task{monthList.path, static_cast<int>(i), core::logOf(monthList.path, monthList.items[i])};
    checkField(task.log);
    tasks.push_back(std::move(task));
  }
}

// Rethrows `e`, a month list that cannot be read, naming one that does not
// exist as such.
[[noreturn]] void throwMonthListError(const core::ListUnreadable& e) {
  if (!core::fileExists(e.file())) throw core::Error("Month list not found: " + e.file());
  throw e;
}

// The month lists that `list` names, read as open --yes (a collection list)
// or auto (a month list) reads them; a collection list in a folder whose
// name holds "_List" is read as the collection list.
std::vector<core::MonthListJob> monthListsOf(const std::string& list) {
  const std::vector<core::ListKind> kinds = core::listKindsOf(list);
  auto is = [&kinds](core::ListKind kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
  };
  if (is(core::ListKind::Collection)) {
    const core::OpenedList collectionList = core::openList(core::ListKind::Collection, list);
    try {
      return core::monthListsOf(collectionList);
    } catch (const core::ListUnreadable& e) {
      throwMonthListError(e);
    }
  }
  if (is(core::ListKind::Month)) {
    try {
      const core::OpenedList monthList = core::openList(core::ListKind::Month, list);
      return {{monthList.path, monthList.items, false}};
    } catch (const core::ListUnreadable& e) {
      throwMonthListError(e);
    }
  }
  throw core::Error("Not a month list (\"_List\") or a collection list (\"Auto_Collect.txt\"): " +
                    list);
}

// The tasks of `list` in the order open --yes or auto analyses them.
std::vector<Task> tasksOf(const std::string& list) {
  std::vector<Task> tasks;
  for (const core::MonthListJob& monthList : monthListsOf(list)) addMonthList(monthList, tasks);
  return tasks;
}

bool parseCount(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && at == end && value >= 0;
}

std::vector<std::string> splitTabs(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1) {
    fields.emplace_back(line.substr(start, tab - start));
  }
  fields.emplace_back(line.substr(start));
  return fields;
}

// Task `number` of the plan file `planFile`.
Task readTask(const std::string& planFile, int number) {
  std::ifstream in(planFile, std::ios::binary);
  if (!in) throw core::Error("Cannot open file \"" + planFile + "\".");
  std::string line;
  int count = 0;
  for (; std::getline(in, line); ++count) {
    if (count != number) continue;
    // A plan saved by an editor that ends lines with CR LF: no name holds a
    // CR (plan refuses one), so it is the line end.
    if (line.ends_with('\r')) line.pop_back();
    const std::vector<std::string> fields = splitTabs(line);
    Task task;
    if (fields.size() != 3 || !parseCount(fields[1], task.item)) {
      throw core::Error("Task " + std::to_string(number) + " of " + planFile +
                        " is not \"month list<TAB>item<TAB>log\": " + line);
    }
    task.monthList = fields[0];
    task.log = fields[2];
    return task;
  }
  throw core::Error("The plan " + planFile + " has " + std::to_string(count) + " tasks (0 to " +
                    std::to_string(count - 1) + "); there is no task " + std::to_string(number));
}

// The item of the task in its month list, loaded as a month list is opened;
// throws when the list no longer names the task's log there.
std::string itemOf(const Task& task) {
  const core::OpenedList list = core::openList(core::ListKind::Month, task.monthList);
  const auto item = static_cast<std::size_t>(task.item);
  if (item >= list.items.size() || core::logOf(task.monthList, list.items[item]) != task.log) {
    throw core::Error("The plan is out of date: item " + std::to_string(task.item) + " of " +
                      task.monthList + " no longer names " + task.log);
  }
  return list.items[item];
}

}  // namespace

int planCommand(const Options&, const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].starts_with("--")) {
    throwUsage("plan");
  }
  std::ostringstream out;
  for (const Task& task : tasksOf(fullPath(args[0]))) {
    out << task.monthList << '\t' << task.item << '\t' << task.log << '\n';
  }
  std::cout << out.str() << std::flush;
  return 0;
}

int analyzeTaskCommand(const Options& options, const std::vector<std::string>& args) {
  int number = 0;
  if (args.size() != 2 || !parseCount(args[1], number)) {
    throwUsage("analyze-task");
  }
  const Task task = readTask(args[0], number);

  core::ProgramState shared;
  StdoutSink sink;
  shared.map = core::loadMapSettings(core::programFolder());
  core::Collection collection(shared, core::programFolder());
  try {
    // The vehicle index, loaded as Open loads it; the task's month list is
    // read as a month list whatever its name.
    collection.beginOpen(task.monthList, sink);
  } catch (const core::IndexNotFound& e) {
    std::fflush(stdout);
    std::cerr << "voltaryn-cli: no vehicle index " << e.file() << "; task " << number
              << " not analysed" << std::endl;
    return kNothingDone;
  }
  const std::string item = itemOf(task);
  if (!core::fileExists(task.log)) {
    sink.line("File Not Found : " + task.log);
    std::fflush(stdout);
    std::cerr << "voltaryn-cli: vehicle log not found: " << task.log << "; task " << number
              << " not analysed" << std::endl;
    return kNothingDone;
  }
  collection.analyze(task.log, item, options.tickedSteps(), options.speed, sink);
  std::fflush(stdout);
  return 0;
}

}  // namespace cli
