#ifndef VOLTARYN_CORE_COLLECTION_COLLECTION_RUN_H_
#define VOLTARYN_CORE_COLLECTION_COLLECTION_RUN_H_

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/collection/log_analysis.h"
#include "core/collection/log_failure.h"

namespace core {

class ProgressSink;
class VehicleIndex;

// How the analysis of one vehicle log of a run ended.
enum class LogOutcome { Analysed, NotFound, Failed, Skipped, Stopped };

// One month list of a run, loaded when the run is queued.
struct MonthListJob {
  std::string path;                // full path; its folder holds the logs
  std::vector<std::string> items;  // the list's lines: log names without ".csv"
  bool announce = false;           // log "--- Auto Collect : <path>" before it
};

// What a run is asked to do; plain values only.
struct RunRequest {
  std::vector<MonthListJob> lists;
  AnalysisSettings settings;
  int jobs = 0;               // workers; 0 or less: the number of cores
  bool skipUpToDate = false;  // skip logs whose stamp says their outputs are current
  bool keepGoing = false;     // go on past a failed log instead of ending the run there
};

// How a run ended.
struct RunSummary {
  int analysed = 0;  // logs whose ticked steps all ran
  int notFound = 0;
  int failed = 0;
  std::vector<LogFailure> failures;  // the failed logs, in list order
  int skipped = 0;                   // up to date
  int warnings = 0;                  // given to the sink's warning(), in every log
  std::int64_t dayRecords = 0;
  double seconds = 0;
  bool stopped = false;
  std::string stoppedAt;  // "<log> (<step>)" or "<log> (not started)"; empty when not stopped
  int lastList = -1;      // list and item of the last log begun, -1 when none
  int lastItem = -1;
};

// "--- Summary : 3 logs analysed, 1 not found, 0 failed, 0 skipped, 6 day
// records written, 0.4 s", with "; failed: <log> (<step>), ..." naming the
// failed logs and "; stopped at <where>" after a stop. After a run with
// warnings, "2 warnings, " (or "1 warning, ") stands before the day records.
std::string summaryLine(const RunSummary& summary);

// The number of workers for `jobs` (0 or less: the number of cores).
int workerCount(int jobs);

// Analyses the vehicle logs of one or more month lists, in parallel on a
// pool of workers, and writes exactly what analysing them one after the
// other writes, message log included: the lines of each log are gathered and
// passed on in list order. A log's failure is logged ("--- Failed : <log> :
// <message>") and counted; unless the request says to keep going, it ends
// the run. Then no further log starts, and the logs after the failed one in
// list order abandon their step in progress as on a stop and are neither
// logged nor counted, while the logs before it end as they would without
// it: the message log, the summary and the files of those logs are what one
// worker writes. (A log after it that a worker had already finished, or a
// step of it, keeps the whole files it wrote.) Two logs that write the same
// map page are logged ("--- Same map page : ") and the later in list order
// writes it last. A stop (requestStop or the sink's stopRequested) abandons
// the steps in progress, starts no further log and ends the log with where
// it stopped. The summary counts the day records of every day summary file
// written, also of a log whose later step was stopped or failed.
class CollectionRun {
 public:
  // The time of a run: the seconds of its summary, and of the work on each
  // log, from which the progress estimates the time left. Called from the
  // workers as well as from the calling thread.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `index` must outlive the run and stay unchanged while it goes on. Without
  // a clock the run reads std::chrono::steady_clock.
  CollectionRun(RunRequest request, const VehicleIndex& index, Clock clock = {});
  ~CollectionRun();
  CollectionRun(const CollectionRun&) = delete;
  CollectionRun& operator=(const CollectionRun&) = delete;

  // Called on the calling thread when the lines of a log begin, with the
  // log's month list and item (both from 0), in list order.
  using LogStarted = std::function<void(int list, int item)>;
  // Called on the calling thread when a log has ended, after its lines (the
  // "--- Failed" or "--- Stopped" line included), in list order. A log that
  // a failure or a stop left unstarted has no end.
  using LogEnded = std::function<void(int list, int item, LogOutcome outcome)>;

  // Runs on the calling thread, which alone calls `sink` (lines, progress,
  // stopRequested), `logStarted` and `logEnded`; the workers never call
  // them. Returns when every worker has ended; the last line given to the
  // sink is the summary.
  RunSummary run(ProgressSink& sink, const LogStarted& logStarted = {},
                 const LogEnded& logEnded = {});

  // Asks the run to stop; callable from any thread, also before run().
  void requestStop() { stop_.store(true); }

 private:
  class Engine;
  RunRequest request_;
  const VehicleIndex& index_;
  Clock clock_;
  std::atomic<bool> stop_{false};
};

}  // namespace core

#endif  // VOLTARYN_CORE_COLLECTION_COLLECTION_RUN_H_
