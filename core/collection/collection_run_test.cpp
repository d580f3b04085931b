#include "core/collection/collection_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/progress.h"
#include "core/text/paths.h"
#include "core/vehicles/vehicle_index.h"
#include "tests/fleet_test_util.h"
#include "tests/testing.h"

namespace core {
namespace {

using fleet_test::allSteps;
using fleet_test::filesBelow;
using fleet_test::fleetIndex;
using fleet_test::StopAfterLines;
using fleet_test::vehicleLog;
using fleet_test::withoutTime;
using testing_util::readFile;
using testing_util::TempDir;
using testing_util::writeFile;
using Lines = std::vector<std::string>;

// Two month lists in two folders: logs of several sizes, a missing log, a
// log that fails on its fourth line, an empty month list between them.
void writeFleet(const std::string& root) {
  std::filesystem::create_directories(root + "a");
  std::filesystem::create_directories(root + "b");
  writeFile(root + "a/V1.csv", vehicleLog(1, 3, 900));
  writeFile(root + "a/V2.csv", vehicleLog(2, 1, 50));
  writeFile(root + "a/V3.csv", vehicleLog(3, 2, 2000));
  std::string bad = vehicleLog(4, 1, 3) + "short,line\r\n";
  writeFile(root + "a/V4.csv", bad);
  writeFile(root + "b/V5.csv", vehicleLog(5, 4, 300));
  writeFile(root + "b/V6.csv", vehicleLog(6, 1, 10));
}

std::vector<MonthListJob> fleetLists(const std::string& root) {
  return {{root + "a/Idata_1_List.csv", {"V1", "V2", "V9", "V3", "V4"}, true},
          {root + "c/Idata_3_List.csv", {}, true},
          {root + "b/Idata_2_List.csv", {"V5", "V6"}, true},
          {root + "d/Idata_4_List.csv", {}, true}};
}

RunSummary runFleet(const std::string& root, int jobs, ProgressSink& sink, bool keepGoing = true) {
  RunRequest request;
  request.lists = fleetLists(root);
  request.settings = allSteps();
  request.jobs = jobs;
  request.keepGoing = keepGoing;
  const VehicleIndex index = fleetIndex();
  CollectionRun run(request, index);
  return run.run(sink);
}

// The lines with the folder `from` written as `to`.
Lines renamed(Lines lines, const std::string& from, const std::string& to) {
  for (std::string& line : lines) {
    for (std::size_t at; (at = line.find(from)) != std::string::npos;)
      line.replace(at, from.size(), to);
  }
  return lines;
}

// Going on past the failed log.
TEST(CollectionRun, AnyNumberOfJobsWritesWhatOneJobWrites) {
  TempDir one;
  writeFleet(one.path());
  StopAfterLines oneSink;
  const RunSummary oneSummary = runFleet(one.path(), 1, oneSink);
  EXPECT_EQ(5, oneSummary.analysed);
  EXPECT_EQ(1, oneSummary.notFound);
  EXPECT_EQ(1, oneSummary.failed);
  EXPECT_EQ(3 + 1 + 2 + 4 + 1, oneSummary.dayRecords);
  EXPECT_EQ("--- Auto Collect : " + one.path() + "a/Idata_1_List.csv", oneSink.lines.front());
  EXPECT_EQ(
      "--- Summary : 5 logs analysed, 1 not found, 1 failed, 0 skipped, 11 day records "
      "written, T s; failed: " +
          one.path() + "a/V4.csv (GPS file)",
      withoutTime(oneSink.lines).back());
  ASSERT_EQ(1u, oneSummary.failures.size());
  EXPECT_EQ(one.path() + "a/V4.csv", oneSummary.failures[0].log);
  EXPECT_TRUE(oneSummary.failures[0].placed);
  const Lines expectedAround = {"--- Failed : " + one.path() + "a/V4.csv : " + one.path() +
                                    "a/V4.csv:4: List index out of bounds (14)",
                                "--- Auto Collect : " + one.path() + "c/Idata_3_List.csv",
                                "--- Auto Collect : " + one.path() + "b/Idata_2_List.csv"};
  EXPECT_NE(std::search(oneSink.lines.begin(), oneSink.lines.end(), expectedAround.begin(),
                        expectedAround.end()),
            oneSink.lines.end());

  for (int jobs : {2, 3, 8}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    TempDir many;
    writeFleet(many.path());
    StopAfterLines sink;
    const RunSummary summary = runFleet(many.path(), jobs, sink);
    // The same lines with the other folder's name.
    EXPECT_EQ(renamed(withoutTime(oneSink.lines), one.path(), many.path()),
              withoutTime(sink.lines));
    EXPECT_EQ(filesBelow(one.path()), filesBelow(many.path()));
    EXPECT_EQ(oneSummary.dayRecords, summary.dayRecords);
  }
}

// A failed log ends the run: no further log or month list starts, and with
// any number of workers the log, the summary and the files of the logs
// before the failed one are those of one worker, although the logs before it
// may end after it. A log after it that a worker had begun keeps only whole
// files.
TEST(CollectionRun, FailureEndsTheRunAsOneJobWould) {
  TempDir full;
  writeFleet(full.path());
  StopAfterLines fullSink;
  runFleet(full.path(), 1, fullSink);
  const auto fullFiles = filesBelow(full.path());

  TempDir one;
  writeFleet(one.path());
  StopAfterLines oneSink;
  const RunSummary oneSummary = runFleet(one.path(), 1, oneSink, false);
  const Lines oneLines = withoutTime(oneSink.lines);
  ASSERT_GE(oneLines.size(), 2u);
  EXPECT_EQ((Lines{"--- Failed : " + one.path() + "a/V4.csv : " + one.path() +
                       "a/V4.csv:4: List index out of bounds (14)",
                   "--- Summary : 3 logs analysed, 1 not found, 1 failed, 0 skipped, 6 day "
                   "records written, T s; failed: " +
                       one.path() + "a/V4.csv (GPS file)"}),
            Lines(oneLines.end() - 2, oneLines.end()));
  EXPECT_EQ(0, std::count_if(oneLines.begin(), oneLines.end(), [](const std::string& line) {
              return line.find("Idata_3_List") != std::string::npos;
            }));
  EXPECT_FALSE(oneSummary.stopped);
  ASSERT_EQ(1u, oneSummary.failures.size());
  EXPECT_EQ("GPS file", oneSummary.failures[0].step);
  EXPECT_EQ(0, oneSummary.lastList);
  EXPECT_EQ(4, oneSummary.lastItem);
  EXPECT_FALSE(fileExists(one.path() + "b/V5_GPS.csv"));

  const auto inFolder = [](const auto& files, const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> kept;
    for (const auto& file : files) {
      if (file.first.starts_with(folder)) kept.push_back(file);
    }
    return kept;
  };
  for (int jobs : {2, 3, 8}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    TempDir many;
    writeFleet(many.path());
    StopAfterLines sink;
    const RunSummary summary = runFleet(many.path(), jobs, sink, false);
    EXPECT_EQ(renamed(oneLines, one.path(), many.path()), withoutTime(sink.lines));
    EXPECT_EQ(oneSummary.dayRecords, summary.dayRecords);
    const auto files = filesBelow(many.path());
    EXPECT_EQ(inFolder(filesBelow(one.path()), "a/"), inFolder(files, "a/"));
    for (const auto& [name, bytes] : inFolder(files, "b/")) {
      SCOPED_TRACE(name);
      EXPECT_NE(fullFiles.end(),
                std::find(fullFiles.begin(), fullFiles.end(), std::make_pair(name, bytes)));
    }
  }
}

// Two logs of one car that cover the same day, with a log between them that
// fails in its map step, at the last of its 30 pages: the page stays as the
// earlier log wrote it, with any number of workers, although the later log is
// ready to write it long before the failure.
TEST(CollectionRun, PageOfALogAfterTheFailureIsNotWritten) {
  Lines oneLines;
  for (int jobs : {1, 2, 3}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    TempDir dir;
    writeFile(dir.file("EARLIER.csv"), vehicleLog(7, 1, 2000, 36.0));
    writeFile(dir.file("BAD.csv"), vehicleLog(8, 30, 2000));
    std::filesystem::create_directory(dir.file("Map_100.0028_2021-03-30.html"));
    writeFile(dir.file("LATER.csv"), vehicleLog(7, 1, 5, 35.0));
    RunRequest request;
    request.lists = {{dir.file("Idata_1_List.csv"), {"EARLIER", "BAD", "LATER"}, false}};
    request.settings = allSteps();
    request.jobs = jobs;
    const VehicleIndex index = fleetIndex();
    CollectionRun run(request, index);
    StopAfterLines sink;
    const RunSummary summary = run.run(sink);

    EXPECT_EQ(1, summary.failed);
    EXPECT_NE(std::string::npos,
              readFile(dir.file("Map_100.0027_2021-03-01.html")).find("LatLng(36.000"));
    const Lines lines = renamed(withoutTime(sink.lines), dir.path(), "$DIR/");
    if (jobs == 1) oneLines = lines;
    EXPECT_EQ(oneLines, lines);
  }
}

// The day records of a daily summary that was written count also when a
// later step of its log fails.
TEST(CollectionRun, SummaryCountsTheDayRecordsOfALogThatFailsLater) {
  TempDir dir;
  writeFile(dir.file("V1.csv"), vehicleLog(1, 3, 20));
  // A folder in the place of the second day's page.
  std::filesystem::create_directory(dir.file("Map_100.0021_2021-03-02.html"));
  RunRequest request;
  request.lists = {{dir.file("Idata_1_List.csv"), {"V1"}, false}};
  request.settings = allSteps();
  const VehicleIndex index = fleetIndex();
  CollectionRun run(request, index);
  StopAfterLines sink;
  const RunSummary summary = run.run(sink);

  EXPECT_EQ(3, summary.dayRecords);
  ASSERT_FALSE(sink.lines.empty());
  EXPECT_EQ(
      "--- Summary : 0 logs analysed, 0 not found, 1 failed, 0 skipped, 3 day records written, T "
      "s; failed: " +
          dir.file("V1.csv") + " (Map file)",
      withoutTime(sink.lines).back());
  ASSERT_EQ(1u, summary.failures.size());
  EXPECT_FALSE(summary.failures[0].placed);
  EXPECT_EQ(dir.file("V1.csv") + ": " + summary.failures[0].message,
            placedText(summary.failures[0]));
}

TEST(CollectionRun, ProgressCoversTheWholeRun) {
  TempDir dir;
  writeFleet(dir.path());
  StopAfterLines sink;
  runFleet(dir.path(), 2, sink);
  ASSERT_FALSE(sink.progress.empty());
  const RunProgress& last = sink.progress.back();
  EXPECT_EQ(4, last.lists);
  EXPECT_EQ(7, last.logs);
  EXPECT_EQ(7, last.log);
  EXPECT_EQ(last.bytesTotal, last.bytesDone);
  EXPECT_GT(last.bytesTotal, std::filesystem::file_size(dir.path() + "a/V3.csv"));
  for (const RunProgress& p : sink.progress) EXPECT_LE(p.bytesDone, p.bytesTotal);
}

// The time left comes from the run's clock, here a fake one that moves on
// 10 s whenever the worker reads it (as it goes for a log, and as a log
// ends) and stands still for the calling thread. One worker analyses logs of
// b1, b2 and b3 bytes. The time left is unknown until the first log has
// ended after 10 s of work; then it is (b2 + b3) at b1 bytes per 10 s, and
// once the second has ended, b3 at (b1 + b2) bytes per 20 s; at the end 0.
// Before it takes the second and the third log the worker waits until the
// estimate of that moment has been reported, so each one is seen.
TEST(CollectionRun, TimeLeftFromTheLogsAnalysed) {
  TempDir dir;
  writeFile(dir.file("V1.csv"), vehicleLog(1, 1, 100));
  writeFile(dir.file("V2.csv"), vehicleLog(2, 1, 300));
  writeFile(dir.file("V3.csv"), vehicleLog(3, 1, 200));
  const auto bytes = [&](const char* log) {
    return static_cast<double>(std::filesystem::file_size(dir.file(log)));
  };
  const double b1 = bytes("V1.csv"), b2 = bytes("V2.csv"), b3 = bytes("V3.csv");
  const std::vector<double> phases{-1, (b2 + b3) / (b1 / 10), b3 / ((b1 + b2) / 20), 0};
  const auto isPhase = [&](double left, std::size_t phase) {
    return std::abs(left - phases[phase]) < 1e-9;
  };

  struct Sink : StopAfterLines {
    std::mutex mutex;
    std::condition_variable reported;
    void runProgress(const RunProgress& p) override {
      {
        std::lock_guard<std::mutex> lock(mutex);
        StopAfterLines::runProgress(p);
      }
      reported.notify_all();
    }
  } sink;
  // Before tick 3 (the worker goes for V2) and tick 5 (for V3).
  const auto waitForReport = [&](std::size_t phase) {
    std::unique_lock<std::mutex> lock(sink.mutex);
    const bool seen = sink.reported.wait_for(lock, std::chrono::minutes(1), [&] {
      return std::any_of(sink.progress.begin(), sink.progress.end(),
                         [&](const RunProgress& p) { return isPhase(p.secondsLeft, phase); });
    });
    EXPECT_TRUE(seen) << "no time left of phase " << phase << " reported";
  };
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> ticks{0};
  const auto at = [](int tick) {
    return std::chrono::steady_clock::time_point(std::chrono::seconds(10 * tick));
  };
  RunRequest request;
  request.lists = {{dir.file("Idata_1_List.csv"), {"V1", "V2", "V3"}, false}};
  request.settings = allSteps();
  request.jobs = 1;
  const VehicleIndex index = fleetIndex();
  CollectionRun run(request, index, [&] {
    if (std::this_thread::get_id() == caller) return at(ticks.load());
    if (ticks.load() == 2) waitForReport(1);
    if (ticks.load() == 4) waitForReport(2);
    return at(++ticks);
  });
  const RunSummary summary = run.run(sink);

  EXPECT_EQ(3, summary.analysed);
  // The worker's last tick, when it finds no log left, comes before the end.
  EXPECT_DOUBLE_EQ(70, summary.seconds);
  ASSERT_FALSE(sink.progress.empty());
  std::size_t phase = 0;
  for (const RunProgress& p : sink.progress) {
    while (phase < phases.size() && !isPhase(p.secondsLeft, phase)) ++phase;
    ASSERT_LT(phase, phases.size()) << "time left " << p.secondsLeft << " out of order";
  }
  EXPECT_EQ(0, sink.progress.back().secondsLeft);
}

// Two logs of one car that cover the same day: the later item's page
// remains, also when the earlier log is much longer and so ends last.
TEST(CollectionRun, SameMapPageLaterItemWins) {
  for (int jobs : {1, 2}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    TempDir dir;
    writeFile(dir.file("LONG.csv"), vehicleLog(7, 1, 20000, 36.0));
    writeFile(dir.file("SHORT.csv"), vehicleLog(7, 1, 5, 35.0));
    writeFile(dir.file("ALONE.csv"), vehicleLog(8, 1, 5, 34.0));
    RunRequest request;
    request.lists = {{dir.file("Idata_1_List.csv"), {"LONG", "SHORT", "ALONE"}, false}};
    request.settings = allSteps();
    request.jobs = jobs;
    const VehicleIndex index = fleetIndex();
    CollectionRun run(request, index);
    StopAfterLines sink;
    run.run(sink);

    const std::string page = dir.file("Map_100.0027_2021-03-01.html");
    EXPECT_NE(std::string::npos, readFile(page).find("LatLng(35.000"));
    const std::string report = "--- Same map page : " + page + " (" + dir.file("LONG.csv") +
                               ", then " + dir.file("SHORT.csv") + ")";
    EXPECT_EQ(1, std::count(sink.lines.begin(), sink.lines.end(), report));
    EXPECT_EQ(1, std::count_if(sink.lines.begin(), sink.lines.end(), [](const std::string& l) {
                return l.starts_with("--- Same map page");
              }));
  }
}

TEST(CollectionRun, StopBeforeTheRunStartsNothing) {
  TempDir dir;
  writeFleet(dir.path());
  RunRequest request;
  request.lists = fleetLists(dir.path());
  request.settings = allSteps();
  const VehicleIndex index = fleetIndex();
  CollectionRun run(request, index);
  run.requestStop();
  StopAfterLines sink;
  const RunSummary summary = run.run(sink);
  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ((Lines{"--- Stopped : " + dir.path() + "a/V1.csv (not started)",
                   "--- Summary : 0 logs analysed, 0 not found, 0 failed, 0 skipped, 0 day "
                   "records written, T s; stopped at " +
                       dir.path() + "a/V1.csv (not started)"}),
            withoutTime(sink.lines));
  EXPECT_FALSE(fileExists(dir.path() + "a/V1_GPS.csv"));
}

// A stop while logs are analysed: whatever the workers had reached, every
// output is either the earlier file or a whole new one, nothing is staged
// any more, and the log ends with where the run stopped.
TEST(CollectionRun, StopMidRunLeavesWholeFiles) {
  for (int jobs : {1, 2}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    TempDir dir;
    writeFleet(dir.path());
    StopAfterLines complete;
    runFleet(dir.path(), 1, complete);
    const auto after = filesBelow(dir.path());
    // The stop comes from the sink, which sees the lines after the workers
    // wrote them; on a busy machine the workers may finish this small fleet
    // first. Run until a stop has landed mid-run; every run, stopped or not,
    // must leave each file earlier or whole.
    RunSummary summary;
    for (int attempt = 0; attempt < 50 && !summary.stopped; ++attempt) {
      // Earlier outputs that differ from what the run writes.
      for (const auto& [name, bytes] : after) {
        if (!name.ends_with(".csv") || name.ends_with("_GPS.csv"))
          writeFile(dir.path() + name, "x");
        if (name.ends_with("_GPS.csv")) writeFile(dir.path() + name, "earlier\r\n");
      }
      writeFleet(dir.path());
      const auto before = filesBelow(dir.path());

      StopAfterLines sink(3);  // stops once the first log's preview has begun
      summary = runFleet(dir.path(), jobs, sink);
      if (summary.stopped) {
        EXPECT_TRUE(sink.lines.back().find("; stopped at ") != std::string::npos)
            << sink.lines.back();
        EXPECT_LT(summary.analysed, 4);
      }
      for (const auto& [name, bytes] : filesBelow(dir.path())) {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::string::npos, name.find(".tmp"));
        const auto old = std::find_if(before.begin(), before.end(),
                                      [&](const auto& f) { return f.first == name; });
        const auto full = std::find_if(after.begin(), after.end(),
                                       [&](const auto& f) { return f.first == name; });
        const bool earlier = old != before.end() && old->second == bytes;
        const bool whole = full != after.end() && full->second == bytes;
        EXPECT_TRUE(earlier || whole);
      }
    }
    EXPECT_TRUE(summary.stopped);
  }
}

// A sink that fails (the window gone, a full pipe) ends the run with its
// exception once the workers have stopped, instead of ending the program.
TEST(CollectionRun, SinkThatThrowsEndsTheRun) {
  class ThrowingSink : public ProgressSink {
   public:
    void line(std::string_view) override { throw std::runtime_error("sink gone"); }
  };
  TempDir dir;
  writeFleet(dir.path());
  RunRequest request;
  request.lists = fleetLists(dir.path());
  request.settings = allSteps();
  request.jobs = 2;
  const VehicleIndex index = fleetIndex();
  CollectionRun run(request, index);
  ThrowingSink sink;
  EXPECT_THROW(run.run(sink), std::runtime_error);
}

// What a step says in a warning reaches the sink's warning(), in list
// order and with every number of jobs, and the summary counts it; a run
// without warnings keeps its summary as it was (see above).
TEST(CollectionRun, WarningsAreCountedInTheSummary) {
  class WarningSink : public StopAfterLines {
   public:
    void warning(std::string_view text) override {
      warnings.emplace_back(text);
      StopAfterLines::warning(text);
    }
    Lines warnings;
  };
  TempDir dir;
  const std::string folder = dir.path();
  const std::string log = vehicleLog(1, 2, 20);
  const std::size_t cut = log.find("2021-03-02") - std::string("KEVLOGR010021A,").size();
  writeFile(folder + "V1.csv", log.substr(0, cut) + "\x1A" + log.substr(cut));
  writeFile(folder + "V2.csv", vehicleLog(2, 1, 5));
  const std::string day = vehicleLog(3, 1, 5);
  writeFile(folder + "V3.csv", day + "\x1A" + day);
  for (int jobs : {1, 2}) {
    SCOPED_TRACE(jobs);
    RunRequest request;
    request.lists = {{folder + "Idata_1_List.csv", {"V1", "V2", "V3"}, false}};
    request.settings = allSteps();
    request.jobs = jobs;
    const VehicleIndex index = fleetIndex();
    WarningSink sink;
    const RunSummary summary = CollectionRun(request, index).run(sink);
    EXPECT_EQ(2, summary.warnings);
    const std::string notRead = " bytes after it not read";
    EXPECT_EQ((Lines{folder + "V1.csv:21: byte 1A ends the text here; " +
                         std::to_string(log.size() - cut) + notRead,
                     folder + "V3.csv:6: byte 1A ends the text here; " +
                         std::to_string(day.size()) + notRead}),
              sink.warnings);
    EXPECT_EQ(
        "--- Summary : 3 logs analysed, 0 not found, 0 failed, 0 skipped, 2 warnings, 3 day "
        "records written, T s",
        withoutTime(sink.lines).back());
    EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(), "--- Warning : " + sink.warnings[0]),
              sink.lines.end());
  }
}

}  // namespace
}  // namespace core
