#ifndef VOLTARYN_CORE_PROGRESS_H_
#define VOLTARYN_CORE_PROGRESS_H_

#include <cstdint>
#include <string_view>

namespace core {

// Where long operations talk back: the message log, the "stop?" question and
// the points at which the window may process its pending events. The window,
// the command line and the tests each give their own.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;

  // Appends one whole line (UTF-8, no line break) to the message log.
  virtual void line(std::string_view text) = 0;

  // True while the user asks the run to stop (the Escape key held down in the
  // window, Ctrl+C on the command line). Asked at the points the operations
  // document, never cached by them.
  virtual bool stopRequested() { return false; }

  // Lets the window process its pending events (repaint, clicks). Called at
  // the points the operations document; it may return without doing anything.
  virtual void processEvents() {}

  // Where a run stands, for a progress display only; never part of the log.
  // itemProgress: vehicle log `item` (from 0) of `items` of the current list.
  // fileProgress: `done` of `total` bytes of the file being read; called
  // every few thousand lines, not on every line.
  virtual void itemProgress(int /*item*/, int /*items*/) {}
  virtual void fileProgress(std::uint64_t /*done*/, std::uint64_t /*total*/) {}
};

}  // namespace core

#endif  // VOLTARYN_CORE_PROGRESS_H_
