// The collection sub-commands: open, auto, merge and analyze run the
// collection view's commands over a plain model of its controls, with the
// message log on stdout.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "core/collection/collection.h"
#include "core/collection/collection_view.h"
#include "core/collection/program_state.h"
#include "core/error.h"
#include "core/maps/map_settings.h"
#include "core/progress.h"
#include "core/text/paths.h"
#include "core/values/parse.h"

namespace cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int) { interrupted = 1; }

// Ctrl+C asks the run to stop, as Escape held down does in the window; a
// second Ctrl+C ends the program at once.
void catchInterrupt() {
  struct sigaction action = {};
  action.sa_handler = onInterrupt;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

// The message log: one line each on stdout.
class StdoutSink : public core::ProgressSink {
 public:
  void line(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  }
  bool stopRequested() override { return interrupted != 0; }
};

// The controls as plain values; the two boxes of a collection run are shown
// on stderr. The confirmation is answered Yes by --yes and No without it, so
// that no run ever waits for input.
class ConsoleControls : public core::CollectionModel {
 public:
  explicit ConsoleControls(bool assumeYes) : assumeYes_(assumeYes) {}

  bool confirm(std::string_view question) override {
    std::fflush(stdout);
    std::cerr << question << " [y/N] " << (assumeYes_ ? "y" : "n") << std::endl;
    return assumeYes_;
  }

  void showMessage(std::string_view text) override {
    std::fflush(stdout);
    std::cerr << text << std::endl;
  }

 private:
  bool assumeYes_;
};

// One command's program-wide state: the shared values, the controls as the
// view starts with the step boxes of the options, and the message log.
class Session {
 public:
  Session(const Options& options, bool assumeYes)
      : view_(assumeYes), collection_(shared_, view_, sink_) {
    const bool anyStep = options.gps || options.out || options.map;
    view_.gpsFile = options.gps;
    view_.outFile = anyStep ? options.out : true;
    view_.mapFile = options.map;
    view_.speed = options.speed;
    shared_.map = core::loadMapSettings(core::programFolder());
    if (view_.mapFile && shared_.map.appKey.empty()) {
      std::cerr << "voltaryn-cli: no map app key is set (Voltaryn.ini [Map] AppKey or "
                   "VOLTARYN_MAP_APP_KEY); the map pages are written without one"
                << std::endl;
    }
    catchInterrupt();
  }
  ~Session() { std::fflush(stdout); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  core::Collection& collection() { return collection_; }
  core::CollectionModel& view() { return view_; }

 private:
  core::ProgramState shared_;
  ConsoleControls view_;
  StdoutSink sink_;
  core::Collection collection_;
};

// The positional arguments of a command, with "--yes" taken out.
struct Arguments {
  std::vector<std::string> positional;
  bool yes = false;
};

Arguments readArguments(const std::vector<std::string>& args, std::size_t count,
                        const char* usage) {
  Arguments result;
  for (const std::string& arg : args) {
    if (arg == "--yes") {
      result.yes = true;
    } else if (arg.starts_with("--")) {
      throw std::runtime_error("voltaryn-cli: unknown option " + arg + "\nusage: voltaryn-cli " +
                               usage);
    } else {
      result.positional.push_back(arg);
    }
  }
  if (result.positional.size() != count) {
    throw std::runtime_error(std::string("usage: voltaryn-cli [OPTIONS] ") + usage);
  }
  return result;
}

// The dialog hands over full paths; so does the command line.
std::string fullPath(const std::string& path) { return std::filesystem::absolute(path).string(); }

}  // namespace

int openCommand(const Options& options, const std::vector<std::string>& args) {
  const Arguments arguments = readArguments(args, 1, "open PATH [--yes]");
  Session session(options, arguments.yes);
  session.collection().Open(fullPath(arguments.positional[0]));
  return 0;
}

int autoCommand(const Options& options, const std::vector<std::string>& args) {
  const Arguments arguments = readArguments(args, 1, "auto PATH [--yes]");
  Session session(options, arguments.yes);
  const std::string path = fullPath(arguments.positional[0]);
  session.collection().Open(path);
  if (!session.view().autoEnabled) {
    throw core::Error("Auto is not enabled after opening \"" + path +
                      "\" (a month list's path contains \"_List\")");
  }
  session.collection().Auto();
  return 0;
}

int mergeCommand(const Options& options, const std::vector<std::string>& args) {
  const Arguments arguments = readArguments(args, 1, "merge PATH [--yes]");
  Session session(options, arguments.yes);
  const std::string path = fullPath(arguments.positional[0]);
  session.collection().Open(path);
  if (!session.view().mergeEnabled) {
    throw core::Error("Merge Static is not enabled after opening \"" + path +
                      "\" (a merge list's path contains \"Result_Merge.txt\")");
  }
  session.collection().MergeStatic();
  return 0;
}

int analyzeCommand(const Options& options, const std::vector<std::string>& args) {
  const Arguments arguments = readArguments(args, 2, "analyze PATH N [--yes]");
  const int item = core::parseInt(arguments.positional[1]);
  Session session(options, arguments.yes);
  const std::string path = fullPath(arguments.positional[0]);
  session.collection().Open(path);
  if (!session.view().autoEnabled) {
    throw core::Error("No month list is loaded after opening \"" + path +
                      "\" (a month list's path contains \"_List\")");
  }
  // As a double click on item N.
  session.view().select(item);
  session.collection().AnalyzeSelected();
  return 0;
}

}  // namespace cli
