#include "cli/stdout_sink.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace cli {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void onStopSignal(int signal) {
  if (caughtSignal != 0) _exit(128 + signal);
  caughtSignal = signal;
  // A SIGTERM comes from a job system or kill, not from a key.
  static const char kInterrupt[] = "voltaryn-cli: stopping; press Ctrl+C again to end at once\n";
  static const char kTerminate[] =
      "voltaryn-cli: stopping on SIGTERM; a second SIGTERM or Ctrl+C ends at once\n";
  const bool terminate = signal == SIGTERM;
  const ssize_t ignored = ::write(STDERR_FILENO, terminate ? kTerminate : kInterrupt,
                                  (terminate ? sizeof kTerminate : sizeof kInterrupt) - 1);
  (void)ignored;
}

// "1:05" for 65 seconds.
std::string minutesAndSeconds(double seconds) {
  const long whole = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace

int stopSignal() { return caughtSignal; }

void catchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = onStopSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// The message log goes out a line at a time, as the window shows it, so
// that a reader of a pipe or file sees how far a run has come.
StdoutSink::StdoutSink() : showProgress_(::isatty(STDERR_FILENO) == 1) {
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

StdoutSink::~StdoutSink() { clearProgress(); }

void StdoutSink::line(std::string_view text) {
  clearProgress();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

// The message log has the warning line; stderr says it too, for a user who
// sends the log elsewhere.
void StdoutSink::warning(std::string_view text) {
  core::ProgressSink::warning(text);
  std::fflush(stdout);
  std::fprintf(stderr, "voltaryn-cli: warning: %.*s\n", static_cast<int>(text.size()), text.data());
}

void StdoutSink::runProgress(const core::RunProgress& p) {
  if (!showProgress_ || p.logs == 0) return;
  std::fflush(stdout);
  const double share = p.bytesTotal > 0 ? 100.0 * static_cast<double>(p.bytesDone) /
                                              static_cast<double>(p.bytesTotal)
                                        : 0;
  std::string text = "month list " + std::to_string(p.list) + " of " + std::to_string(p.lists) +
                     ", log " + std::to_string(p.log) + " of " + std::to_string(p.logs) + ", " +
                     std::to_string(static_cast<int>(share)) + "% read";
  if (p.secondsLeft >= 0) text += ", " + minutesAndSeconds(p.secondsLeft) + " left";
  std::fprintf(stderr, "\r\033[K%s", text.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void StdoutSink::clearProgress() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace cli
