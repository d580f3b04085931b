#ifndef VOLTARYN_CLI_COMMANDS_H_
#define VOLTARYN_CLI_COMMANDS_H_

#include <string>
#include <vector>

#include "core/collection/steps.h"
#include "core/places/places.h"

namespace cli {

// Options common to every sub-command, read by main before the command name.
struct Options {
  std::string home;         // --home DIR (else VOLTARYN_HOME, else the binary's folder)
  core::StepSet steps;      // the step options given: --gps, --out, --map
  std::string speed = "5";  // --speed KMH
  double placeRadius = core::kDefaultPlaceRadius;  // --place-radius M
  int jobs = 0;                                    // --jobs N (0: the number of cores)
  bool skipUpToDate = false;                       // --skip-up-to-date
  bool keepGoing = false;                          // --keep-going

  // The steps that run: those given, else the default ones.
  core::StepSet tickedSteps() const { return steps.empty() ? core::StepSet::defaults() : steps; }
};

// Each sub-command gets the options and its own arguments and returns the
// process exit code. A core::Error thrown out of it is printed on stderr by
// main, which then returns 1; a core::LogFailed as "voltaryn-cli: <place>:
// <message>".
int openCommand(const Options& options, const std::vector<std::string>& args);
int autoCommand(const Options& options, const std::vector<std::string>& args);
int mergeCommand(const Options& options, const std::vector<std::string>& args);
int analyzeCommand(const Options& options, const std::vector<std::string>& args);
int planCommand(const Options& options, const std::vector<std::string>& args);
int analyzeTaskCommand(const Options& options, const std::vector<std::string>& args);
int loadDbCommand(const Options& options, const std::vector<std::string>& args);
int publishMapsCommand(const Options& options, const std::vector<std::string>& args);
int queryCommand(const Options& options, const std::vector<std::string>& args);
int routeCommand(const Options& options, const std::vector<std::string>& args);
int reportCommand(const Options& options, const std::vector<std::string>& args);
int exportGisCommand(const Options& options, const std::vector<std::string>& args);
int publishDbCommand(const Options& options, const std::vector<std::string>& args);

}  // namespace cli

#endif  // VOLTARYN_CLI_COMMANDS_H_
