#ifndef VOLTARYN_CLI_STDOUT_SINK_H_
#define VOLTARYN_CLI_STDOUT_SINK_H_

#include <string_view>

#include "core/collection/collection.h"

namespace cli {

// The signal that asked the run to stop (SIGINT or SIGTERM), 0 while none
// did or catchStopSignals was not called.
int stopSignal();

// From now on the first SIGINT or SIGTERM asks the run to stop; it abandons
// the step in progress (whose earlier output stays) and starts nothing more.
// A second one ends the program at once: a staged file that is not yet
// renamed never replaces its target, so no partial file is left in a
// file's place.
void catchStopSignals();

// The message log: one line each on stdout, written out a line at a time.
// A warning is also said on stderr. The progress of a run is shown on one
// line of stderr that updates in place, and only when stderr is a
// terminal; it is cleared before each log line so the two never mix. A
// stop is requested once stopSignal() is set.
class StdoutSink : public core::RunEvents {
 public:
  StdoutSink();
  ~StdoutSink() override;
  StdoutSink(const StdoutSink&) = delete;
  StdoutSink& operator=(const StdoutSink&) = delete;

  void line(std::string_view text) override;
  void warning(std::string_view text) override;
  bool stopRequested() override { return stopSignal() != 0; }
  void runProgress(const core::RunProgress& p) override;

 private:
  void clearProgress();

  bool showProgress_;
  bool shown_ = false;
};

}  // namespace cli

#endif  // VOLTARYN_CLI_STDOUT_SINK_H_
