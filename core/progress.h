#ifndef VOLTARYN_CORE_PROGRESS_H_
#define VOLTARYN_CORE_PROGRESS_H_

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace core {

// Where a whole run stands, for a progress display only; never part of the
// log. Lists and logs count from 1 once work has begun on them.
struct RunProgress {
  // Month list being analysed, 1 .. lists.
  int list = 0;
  int lists = 0;
  // Vehicle logs begun so far over the whole run, 1 .. logs.
  int log = 0;
  int logs = 0;
  // Item of the current month list being analysed, from 0.
  int listItem = -1;
  // The share of the vehicle logs' bytes analysed, of all their bytes.
  std::uint64_t bytesDone = 0;
  std::uint64_t bytesTotal = 0;
  // Estimated from the throughput of the logs analysed so far, their bytes
  // per second of a worker's work; -1 until the first of them has ended.
  double secondsLeft = -1;
};

// Where long operations talk back: the message log, the "stop?" question and
// the progress. The window (which runs the operations off its own thread),
// the command line and the tests each give their own. A run over many logs
// calls every member from the one thread that runs it (the coordinating
// thread), never from its workers.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;

  // Appends one whole line (UTF-8, no line break) to the message log.
  virtual void line(std::string_view text) = 0;

  // Something of the input was not read as the user may expect, and the
  // step went on: a byte 1A that ends a log before its last byte, CRs that
  // were no line ends. `text` is "<file>:<line>: <what>". Appends the line
  // "--- Warning : <text>"; a command line also says it on stderr.
  virtual void warning(std::string_view text) {
    std::string warningLine = "--- Warning : ";
    warningLine += text;
    line(warningLine);
  }

  // True once the user asks the run to stop (Escape or the Stop button in the
  // window, Ctrl+C or SIGTERM on the command line). Asked at the points the
  // operations document, never cached by them; a step that sees it throws
  // RunStopped.
  virtual bool stopRequested() { return false; }

  // itemProgress: vehicle log `item` (from 0) of `items` of the current list.
  // fileProgress: `done` of `total` bytes of the file being read; called
  // every few thousand lines, not on every line.
  virtual void itemProgress(int /*item*/, int /*items*/) {}
  virtual void fileProgress(std::uint64_t /*done*/, std::uint64_t /*total*/) {}
  // The whole run's progress, a few times a second.
  virtual void runProgress(const RunProgress& /*progress*/) {}
};

// Thrown by a step that found stopRequested() true. It is not a failure: the
// step abandons its work and writes nothing, so its earlier output stays as
// it was; the run that catches it says where it stopped.
class RunStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "Stopped"; }
};

}  // namespace core

#endif  // VOLTARYN_CORE_PROGRESS_H_
