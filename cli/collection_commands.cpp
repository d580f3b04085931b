// The collection sub-commands: open, auto, merge and analyze open a list file
// as the collection view does and run its commands on the list opened, with
// the message log on stdout.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/stdout_sink.h"
#include "core/collection/collection.h"
#include "core/collection/log_failure.h"
#include "core/collection/program_state.h"
#include "core/error.h"
#include "core/maps/map_settings.h"
#include "core/progress.h"
#include "core/text/paths.h"
#include "core/values/parse.h"

namespace cli {
namespace {

// One command's program-wide state: the shared values, the steps and the
// speed of the options, the message log and the list last opened, which the
// commands act on as the view's do on the list it shows.
class CommandState : public StdoutSink {
 public:
  CommandState(const Options& options, bool assumeYes)
      : assumeYes_(assumeYes), collection_(shared_, core::programFolder()) {
    request_.steps = options.tickedSteps();
    request_.speed = options.speed;
    request_.jobs = options.jobs;
    request_.skipUpToDate = options.skipUpToDate;
    request_.keepGoing = options.keepGoing;
    shared_.map = core::loadMapSettings(core::programFolder());
    if (request_.steps.has(core::mapPagesStep()) && shared_.map.appKey.empty()) {
      std::cerr << "voltaryn-cli: no map app key is set (Voltaryn.ini [Map] AppKey or "
                   "VOLTARYN_MAP_APP_KEY); the map pages are written without one"
                << std::endl;
    }
    catchStopSignals();
  }
  ~CommandState() override { std::fflush(stdout); }
  CommandState(const CommandState&) = delete;
  CommandState& operator=(const CommandState&) = delete;

  // Open: the lists that `path`'s name makes it, in order; a collection list
  // is run when the question is answered Yes (--yes), which stderr shows.
  void open(const std::string& path) {
    for (const core::ListKind kind : collection_.beginOpen(path, *this)) {
      const core::OpenedList list = openList(kind, path);
      if (kind == core::ListKind::Collection) runCollectionList(list);
    }
  }

  // Auto over the month list shown, when one is.
  bool canAuto() const { return shown_ && shown_->enablesAuto(); }
  void runAuto() {
    core::CollectionRequest request = request_;
    request.lists.push_back({shown_->path, shown_->items, false});
    run_ = collection_.run(request, *this);
  }

  bool canMerge() const { return shown_ && shown_->enablesMerge(); }
  core::MergeSummary merge(double placeRadius) {
    return collection_.merge(shown_->path, shown_->items, *this, placeRadius);
  }

  // As a double click on item `item` of the month list shown.
  void analyze(int item) {
    if (item < 0 || static_cast<std::size_t>(item) >= shown_->items.size()) {
      core::throwIndexOutOfBounds(item);
    }
    const std::string& text = shown_->items[static_cast<std::size_t>(item)];
    run_.stoppedAt = collection_.analyze(core::logOf(shown_->path, text), text, request_.steps,
                                         request_.speed, *this);
    run_.stopped = !run_.stoppedAt.empty();
  }

  // How the last run ended.
  const core::RunSummary& lastRun() const { return run_; }

  void listOpened(const core::OpenedList& list) override { shown_ = list; }

 private:
  // A list that cannot be read leaves none shown.
  core::OpenedList openList(core::ListKind kind, const std::string& path) {
    shown_.reset();
    shown_ = core::openList(kind, path);
    return *shown_;
  }

  // The confirmation is answered Yes by --yes and No without it, so that no
  // run ever waits for input.
  void runCollectionList(const core::OpenedList& list) {
    std::fflush(stdout);
    std::cerr << "데이터 수집 자동화 (5분이상 소요) [y/N] " << (assumeYes_ ? "y" : "n")
              << std::endl;
    if (!assumeYes_) {
      std::cerr << "데이터 수집 자동화 취소" << std::endl;
      return;
    }
    core::CollectionRequest request = request_;
    request.lists = core::monthListsOf(list);
    request.fromCollectionList = true;
    run_ = collection_.run(request, *this);
  }

  bool assumeYes_;
  core::ProgramState shared_;
  core::Collection collection_;
  core::CollectionRequest request_;
  std::optional<core::OpenedList> shown_;
  core::RunSummary run_;
};

// The positional arguments of a command, with "--yes" taken out.
struct Arguments {
  std::vector<std::string> positional;
  bool yes = false;
};

// The positional arguments of command `name`, which takes `count` of them.
Arguments readArguments(const std::vector<std::string>& args, std::size_t count,
                        std::string_view name) {
  Arguments result;
  for (const std::string& arg : args) {
    if (arg == "--yes") {
      result.yes = true;
    } else if (arg.starts_with("--")) {
      throwUnknownOption(name, arg);
    } else {
      result.positional.push_back(arg);
    }
  }
  if (result.positional.size() != count) {
    throwUsage(name);
  }
  return result;
}

// The exit status after a command: 128 + the signal after a stop (130 for
// Ctrl+C, 143 for SIGTERM) with where it stopped on stderr; else 2 when a run
// found a log missing or went on past a failed one; else 0. Each failed log
// is printed on stderr first, with the place its failure is about.
int exitStatus(CommandState& state) {
  const core::RunSummary& run = state.lastRun();
  std::fflush(stdout);
  for (const core::LogFailure& failure : run.failures) {
    std::cerr << "voltaryn-cli: " << core::placedText(failure) << '\n';
  }
  if (stopSignal() != 0) {
    std::cerr << "voltaryn-cli: stopped by " << (stopSignal() == SIGTERM ? "SIGTERM" : "Ctrl+C");
    if (run.stopped) std::cerr << " at " << run.stoppedAt;
    std::cerr << std::endl;
    return 128 + stopSignal();
  }
  if (run.notFound > 0 || run.failed > 0) {
    std::cerr << "voltaryn-cli: logs not found: " << run.notFound << ", failed: " << run.failed
              << std::endl;
    return 2;
  }
  return 0;
}

// The dialog hands over full paths; so does the command line.
std::string fullPath(const std::string& path) { return std::filesystem::absolute(path).string(); }

}  // namespace

int openCommand(const Options& options, const std::vector<std::string>& args) {
  const Arguments arguments = readArguments(args, 1, "open");
  CommandState state(options, arguments.yes);
  state.open(fullPath(arguments.positional[0]));
  return exitStatus(state);
}

int autoCommand(const Options& options, const std::vector<std::string>& args) {
  const Arguments arguments = readArguments(args, 1, "auto");
  CommandState state(options, arguments.yes);
  const std::string path = fullPath(arguments.positional[0]);
  state.open(path);
  if (!state.canAuto()) {
    throw core::Error("Auto is not enabled after opening \"" + path +
                      "\" (a month list's path contains \"_List\")");
  }
  state.runAuto();
  return exitStatus(state);
}

int mergeCommand(const Options& options, const std::vector<std::string>& args) {
  const Arguments arguments = readArguments(args, 1, "merge");
  CommandState state(options, arguments.yes);
  const std::string path = fullPath(arguments.positional[0]);
  state.open(path);
  if (!state.canMerge()) {
    throw core::Error("Merge Static is not enabled after opening \"" + path +
                      "\" (a merge list's path contains \"Result_Merge.txt\")");
  }
  // A stale day summary or event file is merged as it is; stderr names each.
  const core::MergeSummary merged = state.merge(options.placeRadius);
  std::fflush(stdout);
  for (const core::StaleSummary& stale : merged.stale) {
    std::cerr << "voltaryn-cli: " << stale.summary << ": older than " << stale.newer
              << "; merged as it is" << std::endl;
  }
  for (const core::StaleFile& stale : merged.staleEvents) {
    std::cerr << "voltaryn-cli: " << stale.file << ": older than " << stale.newer
              << "; merged as it is" << std::endl;
  }
  return exitStatus(state);
}

int analyzeCommand(const Options& options, const std::vector<std::string>& args) {
  const Arguments arguments = readArguments(args, 2, "analyze");
  const int item = core::parseInt(arguments.positional[1]);
  CommandState state(options, arguments.yes);
  const std::string path = fullPath(arguments.positional[0]);
  state.open(path);
  if (!state.canAuto()) {
    throw core::Error("No month list is loaded after opening \"" + path +
                      "\" (a month list's path contains \"_List\")");
  }
  state.analyze(item);
  return exitStatus(state);
}

}  // namespace cli
