#include "core/collection/collection_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "core/collection/time_left.h"
#include "core/collection/up_to_date.h"
#include "core/maps/make_maps.h"
#include "core/progress.h"
#include "core/text/paths.h"
#include "core/vehicles/vehicle_index.h"

namespace core {
namespace {

using TimePoint = std::chrono::steady_clock::time_point;

constexpr auto kCoordinatorTick = std::chrono::milliseconds(40);
constexpr auto kProgressInterval = std::chrono::milliseconds(200);
constexpr std::size_t kNoSlot = std::numeric_limits<std::size_t>::max();

// One vehicle log of the run. The fields above the mark are fixed when the
// run is queued; the rest are written by the log's worker under the run's
// mutex (bytesDone without it).
struct Slot {
  int list = 0;
  int item = 0;
  int listSize = 0;
  std::string fn;
  std::string itemText;
  std::vector<std::string> headings;  // lines logged before the log's own
  std::uint64_t bytes = 0;

  bool started = false;
  bool done = false;
  std::vector<std::string> lines;
  std::vector<std::size_t> warnings;  // the lines that are warnings, in order
  TimePoint begun;                    // when a worker took the log
  LogOutcome outcome = LogOutcome::Analysed;
  const LogStep* step = nullptr;
  LogFailure failure;
  std::int64_t dayRecords = 0;
  bool pagesKnown = false;
  bool mapsRan = false;
  bool mapsDone = false;
  std::vector<std::string> pages;
  std::atomic<std::uint64_t> bytesDone{0};
};

std::uint64_t sizeOf(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// A line, the start or the end of a log, passed on in list order.
struct Event {
  enum class Kind { Line, LogStarted, LogEnded };
  Kind kind = Kind::Line;
  std::string text;
  int item = 0;
  int items = 0;
  int list = 0;
  bool warning = false;  // text goes to the sink's warning()
  LogOutcome outcome = LogOutcome::Analysed;
};

Event lineEvent(std::string text) {
  Event event;
  event.text = std::move(text);
  return event;
}

// The start or the end of the log of slot `s`.
Event logEvent(Event::Kind kind, const Slot& s) {
  Event event;
  event.kind = kind;
  event.item = s.item;
  event.items = s.listSize;
  event.list = s.list;
  event.outcome = s.outcome;
  return event;
}

}  // namespace

std::string summaryLine(const RunSummary& s) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", s.seconds);
  std::string text = "--- Summary : " + std::to_string(s.analysed) + " logs analysed, " +
                     std::to_string(s.notFound) + " not found, " + std::to_string(s.failed) +
                     " failed, " + std::to_string(s.skipped) + " skipped, ";
  if (s.warnings > 0) {
    text += std::to_string(s.warnings) + (s.warnings == 1 ? " warning, " : " warnings, ");
  }
  text += std::to_string(s.dayRecords) + " day records written, " + seconds + " s";
  for (std::size_t i = 0; i < s.failures.size(); ++i) {
    const LogFailure& failure = s.failures[i];
    text += (i == 0 ? "; failed: " : ", ") + failure.log;
    if (!failure.step.empty()) text += " (" + failure.step + ")";
  }
  if (s.stopped) text += "; stopped at " + s.stoppedAt;
  return text;
}

int workerCount(int jobs) {
  if (jobs > 0) return jobs;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

// The pool, the slots and the coordinator's bookkeeping of one run.
class CollectionRun::Engine {
 public:
  Engine(const RunRequest& request, const VehicleIndex& index, const Clock& clock,
         std::atomic<bool>& stop)
      : request_(request), index_(index), clock_(clock), stop_(stop) {
    queueSlots();
    timeLeft_ = TimeLeft(workers());
  }

  RunSummary run(ProgressSink& sink, const LogStarted& logStarted, const LogEnded& logEnded);

 private:
  class SlotSink;

  void queueSlots();
  void work();
  void analyze(int i, ProgressSink& sink);
  void skipOrRedoMaps(int i, ProgressSink& sink);
  bool claimPages(int i, ProgressSink& sink, bool mapsRun);
  void markPagesKnown(int i, std::vector<std::string> pages);
  void waitFor(std::unique_lock<std::mutex>& lock, std::size_t i,
               const std::function<bool()>& ready);
  // Whether a slot before slot i has failed and so ends the run before it.
  bool failedBefore(std::size_t i) const { return failedAt_.load() < i; }
  void collectEvents(std::vector<Event>& events, RunSummary& summary);
  void tally(const Slot& s, std::vector<Event>& events, RunSummary& summary);
  RunProgress progress() const;
  TimePoint now() const { return clock_ ? clock_() : std::chrono::steady_clock::now(); }
  // How many logs are analysed at once.
  int workers() const {
    return std::min<int>(workerCount(request_.jobs), static_cast<int>(slots_.size()));
  }

  const RunRequest& request_;
  const VehicleIndex& index_;
  const Clock& clock_;
  std::atomic<bool>& stop_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<std::string> trailingHeadings_;  // of empty month lists at the end
  std::uint64_t bytesTotal_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;         // next slot a worker takes
  std::size_t knownPrefix_ = 0;  // every slot below it has told its map pages
  std::size_t donePrefix_ = 0;   // every slot below it is done
  // The first failed slot in list order when a failure ends the run; written
  // under the mutex.
  std::atomic<std::size_t> failedAt_{kNoSlot};
  int workersLeft_ = 0;
  std::map<std::string, std::vector<int>> claims_;  // map page -> slots that write it
  TimeLeft timeLeft_{1};                            // measures the logs analysed

  std::size_t head_ = 0;       // slot whose lines the coordinator passes on
  std::size_t headTaken_ = 0;  // lines of the head slot passed on so far
  bool headAnnounced_ = false;
};

// What a worker's steps see as their sink: lines go to the slot, the stop
// question to the run's flag and to a failure before the slot, the file
// progress to the slot's byte count.
class CollectionRun::Engine::SlotSink : public ProgressSink {
 public:
  SlotSink(Engine& engine, std::size_t i, const LogStep* const& step)
      : engine_(engine), i_(i), slot_(*engine.slots_[i]), step_(step) {}

  void line(std::string_view text) override {
    {
      std::lock_guard<std::mutex> lock(engine_.mutex_);
      slot_.lines.emplace_back(text);
    }
    engine_.changed_.notify_all();
  }
  void warning(std::string_view text) override {
    {
      std::lock_guard<std::mutex> lock(engine_.mutex_);
      slot_.warnings.push_back(slot_.lines.size());
      slot_.lines.emplace_back(text);
    }
    engine_.changed_.notify_all();
  }
  bool stopRequested() override {
    return engine_.stop_.load(std::memory_order_relaxed) || engine_.failedBefore(i_);
  }
  void fileProgress(std::uint64_t done, std::uint64_t total) override {
    const StepSet& ticked = engine_.request_.settings.steps;
    const int steps = std::max(1, ticked.count());
    const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0;
    const int before = step_ != nullptr ? ticked.countBefore(*step_) : 0;
    const double fraction = (before + share) / steps;
    slot_.bytesDone.store(static_cast<std::uint64_t>(fraction * static_cast<double>(slot_.bytes)));
  }

 private:
  Engine& engine_;
  std::size_t i_;
  Slot& slot_;
  const LogStep* const& step_;
};

void CollectionRun::Engine::queueSlots() {
  std::vector<std::string> headings;
  for (std::size_t l = 0; l < request_.lists.size(); ++l) {
    const MonthListJob& list = request_.lists[l];
    if (list.announce) headings.push_back("--- Auto Collect : " + list.path);
    const std::string folder = folderOf(list.path);
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      auto slot = std::make_unique<Slot>();
      slot->list = static_cast<int>(l);
      slot->item = static_cast<int>(i);
      slot->listSize = static_cast<int>(list.items.size());
      slot->itemText = list.items[i];
      slot->fn = folder + listNameToPath(list.items[i]) + ".csv";
      slot->headings = std::exchange(headings, {});
      slot->bytes = std::max<std::uint64_t>(1, sizeOf(slot->fn));
      bytesTotal_ += slot->bytes;
      slots_.push_back(std::move(slot));
    }
  }
  trailingHeadings_ = std::move(headings);
}

void CollectionRun::Engine::work() {
  for (;;) {
    std::size_t i;
    const TimePoint begun = now();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_.load() || next_ >= slots_.size() || failedAt_.load() != kNoSlot) break;
      i = next_++;
      slots_[i]->started = true;
      slots_[i]->begun = begun;
    }
    changed_.notify_all();
    Slot& s = *slots_[i];
    AnalysisProgress progress;
    SlotSink sink(*this, i, progress.step);
    LogOutcome outcome = LogOutcome::Analysed;
    LogFailure failure;
    try {
      if (!fileExists(s.fn)) {
        sink.line("File Not Found : " + s.fn);
        outcome = LogOutcome::NotFound;
      } else {
        const StampInputs in{s.fn, s.itemText};
        const auto claim = [&] { claimPages(static_cast<int>(i), sink, true); };
        if (!request_.skipUpToDate) {
          removeStamp(s.fn);
          analyzeLog(s.fn, s.itemText, request_.settings, index_, sink, progress, claim);
        } else if (isUpToDate(in, request_.settings, index_)) {
          outcome = LogOutcome::Skipped;
          progress.step = &mapPagesStep();
          skipOrRedoMaps(static_cast<int>(i), sink);
        } else {
          removeStamp(s.fn);
          // The log's own copy of the index notes the vehicles whose lines
          // its outputs come from; the stamp names them.
          VehicleIndex noting = index_;
          std::set<int> vehicles;
          noting.noteLookupsIn(&vehicles);
          analyzeLog(s.fn, s.itemText, request_.settings, noting, sink, progress, claim);
          writeStamp(in, request_.settings, index_, vehicles);
        }
      }
    } catch (const RunStopped&) {
      outcome = LogOutcome::Stopped;
    } catch (const std::exception& e) {
      outcome = LogOutcome::Failed;
      failure = logFailureOf(s.fn, stepCaption(progress.step), e);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (outcome == LogOutcome::Analysed) {
        const std::chrono::duration<double> work = now() - s.begun;
        timeLeft_.analysed(s.bytes, work.count());
      }
      if (!s.pagesKnown) markPagesKnown(static_cast<int>(i), {});
      s.mapsDone = true;
      s.outcome = outcome;
      s.step = progress.step;
      s.dayRecords = progress.dayRecords;
      s.failure = std::move(failure);
      s.done = true;
      while (donePrefix_ < slots_.size() && slots_[donePrefix_]->done) ++donePrefix_;
      if (outcome == LogOutcome::Failed && !request_.keepGoing && i < failedAt_.load()) {
        failedAt_.store(i);
      }
    }
    changed_.notify_all();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --workersLeft_;
  }
  changed_.notify_all();
}

// A log that is up to date writes nothing, unless an earlier log of the run
// has just rewritten one of its map pages: then its pages are written again,
// so that the later log wins as it would without skipping.
void CollectionRun::Engine::skipOrRedoMaps(int i, ProgressSink& sink) {
  Slot& s = *slots_[static_cast<std::size_t>(i)];
  sink.line("--- Up to date, skipped : " + s.fn);
  if (!request_.settings.steps.has(mapPagesStep())) return;
  if (claimPages(i, sink, false)) {
    MakeMaps(s.fn, request_.settings.MinSpeed, request_.settings.map, sink);
  }
}

// Before the map step of slot i: tells its pages, waits until every earlier
// slot has told its own, logs each page an earlier slot also writes and
// waits until those slots' map steps are over. Returns whether any of them
// wrote such a page in this run; `mapsRun` says whether slot i's map step
// runs anyway. Throws RunStopped on a stop and on a failure of an earlier
// slot that ends the run.
bool CollectionRun::Engine::claimPages(int i, ProgressSink& sink, bool mapsRun) {
  Slot& s = *slots_[static_cast<std::size_t>(i)];
  std::vector<std::string> pages = mapPagesOf(s.fn);
  std::vector<std::pair<std::string, int>> shared;  // page, latest earlier slot
  bool rewritten = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    markPagesKnown(i, std::move(pages));
    const auto slot = static_cast<std::size_t>(i);
    waitFor(lock, slot, [&] { return knownPrefix_ >= slot; });
    for (const std::string& page : s.pages) {
      int latest = -1;
      for (int j : claims_[page]) {
        if (j < i) latest = std::max(latest, j);
      }
      const bool listed = std::any_of(shared.begin(), shared.end(),
                                      [&](const auto& entry) { return entry.first == page; });
      if (latest >= 0 && !listed) shared.emplace_back(page, latest);
    }
    for (const auto& [page, j] : shared) {
      const Slot& earlier = *slots_[static_cast<std::size_t>(j)];
      waitFor(lock, slot, [&] { return earlier.mapsDone; });
      rewritten = rewritten || earlier.mapsRan;
    }
    // Once an earlier log has failed, the page stays as the logs before it
    // wrote it; so unless the run goes on past failures, it is written only
    // when no log before this one can fail any more.
    if (!shared.empty() && !request_.keepGoing) {
      waitFor(lock, slot, [&] { return donePrefix_ >= slot; });
    }
    s.mapsRan = mapsRun || rewritten;
  }
  changed_.notify_all();
  for (const auto& [page, j] : shared) {
    sink.line("--- Same map page : " + page + " (" + slots_[static_cast<std::size_t>(j)]->fn +
              ", then " + s.fn + ")");
  }
  return rewritten;
}

// Under the mutex.
void CollectionRun::Engine::markPagesKnown(int i, std::vector<std::string> pages) {
  Slot& s = *slots_[static_cast<std::size_t>(i)];
  s.pages = std::move(pages);
  for (const std::string& page : s.pages) {
    std::vector<int>& claimants = claims_[page];
    if (claimants.empty() || claimants.back() != i) claimants.push_back(i);
  }
  s.pagesKnown = true;
  while (knownPrefix_ < slots_.size() && slots_[knownPrefix_]->pagesKnown) ++knownPrefix_;
  changed_.notify_all();
}

// Waits under `lock` for slot i until `ready`; throws RunStopped when a stop
// or a failure of a slot before slot i comes first. Every slot waited for was
// taken before the waiting one and waits only for slots before itself, so the
// waits always end.
void CollectionRun::Engine::waitFor(std::unique_lock<std::mutex>& lock, std::size_t i,
                                    const std::function<bool()>& ready) {
  changed_.wait(lock, [&] { return ready() || stop_.load() || failedBefore(i); });
  if (!ready() || failedBefore(i)) throw RunStopped();
}

// Under the mutex: the lines of the head slot so far, and of every slot after
// it once the one before is done, up to a failed slot that ends the run.
void CollectionRun::Engine::collectEvents(std::vector<Event>& events, RunSummary& summary) {
  while (head_ < slots_.size() && head_ <= failedAt_.load()) {
    Slot& s = *slots_[head_];
    if (!s.started) return;
    if (!headAnnounced_) {
      for (const std::string& heading : s.headings) events.push_back(lineEvent(heading));
      events.push_back(logEvent(Event::Kind::LogStarted, s));
      headAnnounced_ = true;
      summary.lastList = s.list;
      summary.lastItem = s.item;
    }
    for (; headTaken_ < s.lines.size(); ++headTaken_) {
      events.push_back(lineEvent(std::move(s.lines[headTaken_])));
      events.back().warning = std::binary_search(s.warnings.begin(), s.warnings.end(), headTaken_);
    }
    if (!s.done) return;
    tally(s, events, summary);
    ++head_;
    headTaken_ = 0;
    headAnnounced_ = false;
  }
}

void CollectionRun::Engine::tally(const Slot& s, std::vector<Event>& events, RunSummary& summary) {
  summary.dayRecords += s.dayRecords;
  switch (s.outcome) {
    case LogOutcome::Analysed:
      ++summary.analysed;
      break;
    case LogOutcome::NotFound:
      ++summary.notFound;
      break;
    case LogOutcome::Skipped:
      ++summary.skipped;
      break;
    case LogOutcome::Failed:
      ++summary.failed;
      summary.failures.push_back(s.failure);
      events.push_back(lineEvent("--- Failed : " + s.fn + " : " + s.failure.message));
      break;
    case LogOutcome::Stopped: {
      const std::string where = s.fn + " (" + stepCaption(s.step) + ")";
      events.push_back(lineEvent("--- Stopped : " + where));
      if (!summary.stopped) summary.stoppedAt = where;
      summary.stopped = true;
      break;
    }
  }
  events.push_back(logEvent(Event::Kind::LogEnded, s));
}

RunProgress CollectionRun::Engine::progress() const {
  RunProgress p;
  p.lists = static_cast<int>(request_.lists.size());
  p.logs = static_cast<int>(slots_.size());
  p.bytesTotal = bytesTotal_;
  std::vector<TimeLeft::Pending> pending;
  std::lock_guard<std::mutex> lock(mutex_);
  const TimePoint at = now();
  for (const auto& slot : slots_) {
    if (slot->done) {
      p.bytesDone += slot->bytes;
      ++p.log;
      continue;
    }
    TimeLeft::Pending log{slot->bytes, 0};
    if (slot->started) {
      p.bytesDone += std::min(slot->bytes, slot->bytesDone.load());
      log.seconds = std::chrono::duration<double>(at - slot->begun).count();
    }
    pending.push_back(log);
  }
  p.log = std::min(p.logs, p.log + 1);
  if (head_ < slots_.size()) {
    p.list = slots_[head_]->list + 1;
    p.listItem = slots_[head_]->item;
  } else {
    p.list = p.lists;
  }
  p.secondsLeft = timeLeft_.secondsLeft(pending);
  return p;
}

RunSummary CollectionRun::Engine::run(ProgressSink& sink, const LogStarted& logStarted,
                                      const LogEnded& logEnded) {
  const TimePoint start = now();
  RunSummary summary;
  if (sink.stopRequested()) stop_.store(true);  // held before the run began
  const int workers = this->workers();
  workersLeft_ = workers;
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(workers));
  // Whatever ends this function (a sink that throws included), the workers
  // are told to stop and are joined first.
  struct Joiner {
    Engine& engine;
    std::vector<std::thread>& pool;
    ~Joiner() {
      if (std::none_of(pool.begin(), pool.end(), [](auto& t) { return t.joinable(); })) return;
      engine.stop_.store(true);
      engine.changed_.notify_all();
      for (std::thread& worker : pool) {
        if (worker.joinable()) worker.join();
      }
    }
  } joiner{*this, pool};
  for (int w = 0; w < workers; ++w) pool.emplace_back([this] { work(); });

  TimePoint lastProgress = start;
  std::vector<Event> events;
  for (bool finished = false; !finished;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait_for(lock, kCoordinatorTick);
      collectEvents(events, summary);
      finished = workersLeft_ == 0;
      if (finished) collectEvents(events, summary);
    }
    for (const Event& event : events) {
      if (event.kind == Event::Kind::LogStarted) {
        if (logStarted) logStarted(event.list, event.item);
        sink.itemProgress(event.item, event.items);
      } else if (event.kind == Event::Kind::LogEnded) {
        if (logEnded) logEnded(event.list, event.item, event.outcome);
      } else if (event.warning) {
        ++summary.warnings;
        sink.warning(event.text);
      } else {
        sink.line(event.text);
      }
    }
    events.clear();
    if (!stop_.load() && sink.stopRequested()) {
      stop_.store(true);
      changed_.notify_all();
    }
    if (now() - lastProgress >= kProgressInterval || finished) {
      lastProgress = now();
      sink.runProgress(progress());
    }
  }
  for (std::thread& worker : pool) worker.join();

  if (failedAt_.load() != kNoSlot) {
    // The log ends with the failure that ended the run.
  } else if (head_ < slots_.size() && stop_.load()) {
    const std::string where = slots_[head_]->fn + " (not started)";
    if (!summary.stopped) summary.stoppedAt = where;
    if (summary.stoppedAt == where) sink.line("--- Stopped : " + where);
    summary.stopped = true;
  } else if (!stop_.load()) {
    for (const std::string& heading : trailingHeadings_) sink.line(heading);
  }
  summary.seconds = std::chrono::duration<double>(now() - start).count();
  sink.line(summaryLine(summary));
  return summary;
}

CollectionRun::CollectionRun(RunRequest request, const VehicleIndex& index, Clock clock)
    : request_(std::move(request)), index_(index), clock_(std::move(clock)) {}

CollectionRun::~CollectionRun() = default;

RunSummary CollectionRun::run(ProgressSink& sink, const LogStarted& logStarted,
                              const LogEnded& logEnded) {
  Engine engine(request_, index_, clock_, stop_);
  return engine.run(sink, logStarted, logEnded);
}

}  // namespace core
