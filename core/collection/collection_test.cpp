#include "core/collection/collection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/collection/program_state.h"
#include "core/records/day_record_format.h"
#include "core/text/paths.h"
#include "tests/fleet_test_util.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;
using testing_util::readFile;
using testing_util::TempDir;
using testing_util::writeFile;
using Lines = std::vector<std::string>;

const LogStep& gpsStep() { return *findLogStep("gps"); }

std::string crlf(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Keeps everything a run tells: the lines, the progress and the events.
class RecordingEvents : public RunEvents {
 public:
  Lines lines;
  std::function<void(std::string_view)> onLine;
  int stopAfterQuestions = -1;  // stopRequested() is true after this many (negative: never)
  int questions = 0;
  std::vector<std::pair<int, int>> progress;
  std::vector<OpenedList> opened;
  std::vector<int> started;
  std::vector<std::pair<int, LogOutcome>> ended;

  void line(std::string_view text) override {
    lines.emplace_back(text);
    if (onLine) onLine(text);
  }
  bool stopRequested() override {
    ++questions;
    return stopAfterQuestions >= 0 && questions > stopAfterQuestions;
  }
  void itemProgress(int item, int items) override { progress.emplace_back(item, items); }
  void listOpened(const OpenedList& list) override { opened.push_back(list); }
  void logStarted(int item) override { started.push_back(item); }
  void logEnded(int item, LogOutcome outcome) override { ended.emplace_back(item, outcome); }

  std::vector<std::string> openedPaths() const {
    std::vector<std::string> paths;
    for (const OpenedList& list : opened) paths.push_back(list.path);
    return paths;
  }
};

class CollectionTest : public ::testing::Test {
 protected:
  CollectionTest() {
    writeFile(dir_.file("Index_ID_Num_ANSI.txt"), "21,101.0021,Seoul,Taxi\r\n");
    std::filesystem::create_directory(dir_.file("m"));
  }
  std::string path(const std::string& name) const { return dir_.file(name); }
  std::string indexLine() const { return "--- ID&NUM : " + path("Index_ID_Num_ANSI.txt"); }

  // The month list `fn` as Auto runs it once it is loaded.
  CollectionRequest autoRequest(const std::string& fn) const {
    CollectionRequest request = request_;
    request.lists.resize(1);
    request.lists[0].path = fn;
    request.lists[0].items = openList(ListKind::Month, fn).items;
    return request;
  }
  // The collection list `fn` as it is run once the user has agreed.
  CollectionRequest collectionRequest(const std::string& fn) const {
    CollectionRequest request = request_;
    request.lists = monthListsOf(openList(ListKind::Collection, fn));
    request.fromCollectionList = true;
    return request;
  }

  TempDir dir_;
  ProgramState state_;
  RecordingEvents events_;
  CollectionRequest request_;  // the steps, the speed and the options of the runs
  Collection collection_{state_, dir_.path()};
};

// Which lists a name makes a file: three independent tests.
TEST(ListKinds, FollowTheName) {
  using Kinds = std::vector<ListKind>;
  const std::pair<const char*, Kinds> cases[] = {
      {"/d/m/Idata_1_List.csv", {ListKind::Month}},
      {"/d/Result_Merge.txt", {ListKind::Merge}},
      {"/d/Auto_Collect.txt", {ListKind::Collection}},
      {"/d/runs_List/Auto_Collect.txt", {ListKind::Collection, ListKind::Month}},
      {"/d/m/list.txt", {}},
  };
  for (const auto& [name, kinds] : cases) EXPECT_EQ(kinds, listKindsOf(name)) << name;
}

TEST_F(CollectionTest, OpeningGivesWhatEachListHolds) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1", "A2"}));
  writeFile(path("Result_Merge.txt"), crlf({"m\\Idata_1_List_Result.txt"}));

  EXPECT_EQ(std::vector<ListKind>{ListKind::Month},
            collection_.beginOpen(path("m/Idata_1_List.csv"), events_));
  EXPECT_EQ(Lines{indexLine()}, events_.lines);
  EXPECT_FALSE(state_.OutHeader.empty());
  const OpenedList month = openList(ListKind::Month, path("m/Idata_1_List.csv"));
  EXPECT_EQ((Lines{"A1", "A2"}), month.items);
  EXPECT_EQ(path("m/Idata_1_List.csv"), month.path);
  EXPECT_TRUE(month.enablesAuto());
  EXPECT_FALSE(month.enablesMerge());

  const OpenedList merge = openList(ListKind::Merge, path("Result_Merge.txt"));
  EXPECT_EQ(Lines{"m\\Idata_1_List_Result.txt"}, merge.items);
  EXPECT_FALSE(merge.enablesAuto());
  EXPECT_TRUE(merge.enablesMerge());
}

// A list that cannot be read is refused as such, naming it, so that the
// caller keeps nothing of a list loaded before.
TEST_F(CollectionTest, UnreadableListsAreRefused) {
  std::filesystem::create_directory(path("n"));
  std::filesystem::create_directory(path("x_List"));
  struct Case {
    const char* name;
    std::function<void()> open;
    std::string file;
    std::string reason;
  };
  const Case cases[] = {
      {"missing month list", [&] { openList(ListKind::Month, path("m/Idata_7_List.csv")); },
       path("m/Idata_7_List.csv"), "No such file or directory"},
      {"missing merge list", [&] { openList(ListKind::Merge, path("n/Result_Merge.txt")); },
       path("n/Result_Merge.txt"), "No such file or directory"},
      {"missing collection list",
       [&] { openList(ListKind::Collection, path("n/Auto_Collect.txt")); },
       path("n/Auto_Collect.txt"), "No such file or directory"},
      {"folder named like a month list", [&] { collection_.beginOpen(path("x_List"), events_); },
       path("x_List"), "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectError([&] { c.open(); }, "Cannot open file \"" + c.file + "\". " + c.reason);
    try {
      c.open();
    } catch (const ListUnreadable& e) {
      EXPECT_EQ(c.file, e.file());
    } catch (const Error&) {
      ADD_FAILURE() << "not ListUnreadable";
    }
  }
  EXPECT_TRUE(events_.lines.empty());
}

TEST_F(CollectionTest, MissingProgramFolderIsAnError) {
  Collection collection(state_, path("gone"));
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  expectError([&] { collection.beginOpen(path("m/Idata_1_List.csv"), events_); },
              "Program folder not found: " + path("gone/"));
  EXPECT_TRUE(events_.lines.empty());
}

TEST_F(CollectionTest, MissingIndexFileIsAnError) {
  std::filesystem::remove(path("Index_ID_Num_ANSI.txt"));
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  const std::string message =
      "Cannot open file \"" + path("Index_ID_Num_ANSI.txt") + "\". No such file or directory";
  try {
    collection_.beginOpen(path("m/Idata_1_List.csv"), events_);
    ADD_FAILURE() << "no error";
  } catch (const IndexNotFound& e) {
    EXPECT_EQ(message, e.what());
    EXPECT_EQ(path("Index_ID_Num_ANSI.txt"), e.file());
  } catch (const Error& e) {
    ADD_FAILURE() << "not IndexNotFound: " << e.what();
  }
  EXPECT_EQ(Lines{"--- File not found : Index_ID_Num_ANSI.txt"}, events_.lines);
}

TEST_F(CollectionTest, OtherNamesOpenNothing) {
  writeFile(path("m/list.txt"), crlf({"A1"}));
  EXPECT_TRUE(collection_.beginOpen(path("m/list.txt"), events_).empty());
  EXPECT_EQ(Lines{indexLine()}, events_.lines);
}

// Opening a collection list runs nothing: the question is the caller's.
TEST_F(CollectionTest, CollectionListOpensWithoutRunning) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  writeFile(path("Auto_Collect.txt"), crlf({"m\\Idata_1_List.csv"}));
  EXPECT_EQ(std::vector<ListKind>{ListKind::Collection},
            collection_.beginOpen(path("Auto_Collect.txt"), events_));
  const OpenedList list = openList(ListKind::Collection, path("Auto_Collect.txt"));
  EXPECT_EQ(Lines{"m\\Idata_1_List.csv"}, list.items);
  EXPECT_FALSE(list.enablesAuto());
  EXPECT_FALSE(list.enablesMerge());
  EXPECT_EQ(Lines{indexLine()}, events_.lines);
}

// The summary line with its time left out.
std::string summary(int analysed, int notFound, int failed, int skipped, int records) {
  return "--- Summary : " + std::to_string(analysed) + " logs analysed, " +
         std::to_string(notFound) + " not found, " + std::to_string(failed) + " failed, " +
         std::to_string(skipped) + " skipped, " + std::to_string(records) +
         " day records written, T s";
}

TEST_F(CollectionTest, CollectionRunShowsEachMonthListAsItBegins) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1", "sub\\A2"}));
  std::filesystem::create_directory(path("n"));
  writeFile(path("n/Idata_9_List.csv"), crlf({"B1", "B2"}));
  writeFile(path("Auto_Collect.txt"), crlf({"m\\Idata_1_List.csv", "n\\Idata_9_List.csv"}));
  const RunSummary run = collection_.run(collectionRequest(path("Auto_Collect.txt")), events_);
  EXPECT_EQ((Lines{
                "--- Auto Collect : " + path("m/Idata_1_List.csv"),
                "File Not Found : " + path("m/A1.csv"),
                "File Not Found : " + path("m/sub/A2.csv"),
                "--- Auto Collect : " + path("n/Idata_9_List.csv"),
                "File Not Found : " + path("n/B1.csv"),
                "File Not Found : " + path("n/B2.csv"),
                summary(0, 4, 0, 0, 0),
            }),
            fleet_test::withoutTime(events_.lines));
  EXPECT_EQ((Lines{path("m/Idata_1_List.csv"), path("n/Idata_9_List.csv")}), events_.openedPaths());
  EXPECT_EQ((Lines{"B1", "B2"}), events_.opened.back().items);
  EXPECT_TRUE(events_.opened.back().enablesAuto());
  EXPECT_EQ((std::vector<int>{0, 1, 0, 1}), events_.started);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {0, 2}, {1, 2}}), events_.progress);
  const std::vector<std::pair<int, LogOutcome>> notFound = {{0, LogOutcome::NotFound},
                                                            {1, LogOutcome::NotFound},
                                                            {0, LogOutcome::NotFound},
                                                            {1, LogOutcome::NotFound}};
  EXPECT_EQ(notFound, events_.ended);
  EXPECT_EQ(4, run.notFound);

  // Auto afterwards analyses the last month list of the run again, which is
  // the one shown: no list is opened for it.
  events_ = RecordingEvents();
  collection_.run(autoRequest(path("n/Idata_9_List.csv")), events_);
  EXPECT_EQ((Lines{"File Not Found : " + path("n/B1.csv"), "File Not Found : " + path("n/B2.csv"),
                   summary(0, 2, 0, 0, 0)}),
            fleet_test::withoutTime(events_.lines));
  EXPECT_TRUE(events_.opened.empty());
  EXPECT_EQ((std::vector<int>{0, 1}), events_.started);
}

// A collection list that names a month list that cannot be read analyses
// nothing: it used to analyse the items of the list loaded before.
TEST_F(CollectionTest, CollectionListWithAMissingMonthList) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  writeFile(path("Auto_Collect.txt"), crlf({"m\\Idata_1_List.csv", "n\\Idata_9_List.csv"}));
  const OpenedList list = openList(ListKind::Collection, path("Auto_Collect.txt"));
  expectError([&] { monthListsOf(list); },
              "Cannot open file \"" + path("n/Idata_9_List.csv") + "\". No such file or directory");
  try {
    monthListsOf(list);
  } catch (const ListUnreadable& e) {
    EXPECT_EQ(path("n/Idata_9_List.csv"), e.file());
  } catch (const Error&) {
    ADD_FAILURE() << "not ListUnreadable";
  }
}

// A month-list item whose text would split the GPS-File column of the day
// records stops the run before any log is analysed, naming the list's line.
TEST_F(CollectionTest, MonthListItemWithACommaAnalysesNothing) {
  writeFile(path("Index_ID_Num_ANSI.txt"), fleet_test::indexFile());
  writeFile(path("m/A1.csv"), fleet_test::vehicleLog(1, 1, 20));
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  std::filesystem::create_directory(path("n"));
  writeFile(path("n/Idata_9_List.csv"), crlf({"B1", "B,2"}));
  writeFile(path("Auto_Collect.txt"), crlf({"m\\Idata_1_List.csv", "n\\Idata_9_List.csv"}));
  collection_.beginOpen(path("Auto_Collect.txt"), events_);
  request_.steps = StepSet::all();
  const std::string refusal =
      path("n/Idata_9_List.csv") + ":2: 'B,2' holds a comma or a double quote";
  expectError([&] { collection_.run(collectionRequest(path("Auto_Collect.txt")), events_); },
              refusal);
  expectError([&] { openList(ListKind::Month, path("n/Idata_9_List.csv")); }, refusal);
  EXPECT_THROW(openList(ListKind::Month, path("n/Idata_9_List.csv")), ListUnreadable);
  Lines written;
  for (const auto& entry : std::filesystem::directory_iterator(path("m"))) {
    written.push_back(entry.path().filename().string());
  }
  std::sort(written.begin(), written.end());
  EXPECT_EQ((Lines{"A1.csv", "Idata_1_List.csv"}), written);
}

TEST_F(CollectionTest, StopBeforeAMonthList) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  writeFile(path("Auto_Collect.txt"), crlf({"m\\Idata_1_List.csv", "m\\Idata_1_List.csv"}));
  events_.stopAfterQuestions = 0;  // Escape pressed before the run
  const RunSummary run = collection_.run(collectionRequest(path("Auto_Collect.txt")), events_);
  const std::string where = path("m/A1.csv") + " (not started)";
  EXPECT_EQ((Lines{"--- Stopped : " + where, summary(0, 0, 0, 0, 0) + "; stopped at " + where}),
            fleet_test::withoutTime(events_.lines));
  // The collection list stays shown.
  EXPECT_TRUE(events_.opened.empty());
  EXPECT_TRUE(events_.started.empty());
  EXPECT_TRUE(run.stopped);
}

TEST_F(CollectionTest, EmptyCollectionListLogsOnlyTheSummary) {
  writeFile(path("Auto_Collect.txt"), "");
  collection_.run(collectionRequest(path("Auto_Collect.txt")), events_);
  EXPECT_EQ((Lines{summary(0, 0, 0, 0, 0)}), fleet_test::withoutTime(events_.lines));
  EXPECT_TRUE(events_.opened.empty());
}

// A collection run whose last month lists are empty ends showing the last.
TEST_F(CollectionTest, CollectionRunEndingInEmptyListsShowsTheLast) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  writeFile(path("m/Idata_2_List.csv"), "");
  writeFile(path("Auto_Collect.txt"), crlf({"m\\Idata_1_List.csv", "m\\Idata_2_List.csv"}));
  collection_.run(collectionRequest(path("Auto_Collect.txt")), events_);
  EXPECT_EQ((Lines{path("m/Idata_1_List.csv"), path("m/Idata_2_List.csv")}), events_.openedPaths());
  EXPECT_TRUE(events_.opened.back().items.empty());
}

TEST_F(CollectionTest, CollectionListInAListFolderIsRunThenLoadedAsMonthList) {
  std::filesystem::create_directory(path("runs_List"));
  writeFile(path("runs_List/Auto_Collect.txt"), crlf({"Idata_1_List.csv"}));
  writeFile(path("runs_List/Idata_1_List.csv"), crlf({"A1"}));
  collection_.run(collectionRequest(path("runs_List/Auto_Collect.txt")), events_);
  EXPECT_EQ((Lines{"--- Auto Collect : " + path("runs_List/Idata_1_List.csv"),
                   "File Not Found : " + path("runs_List/A1.csv"), summary(0, 1, 0, 0, 0)}),
            fleet_test::withoutTime(events_.lines));
  // Then loaded as a month list: its lines are the collection list's.
  const OpenedList month = openList(ListKind::Month, path("runs_List/Auto_Collect.txt"));
  EXPECT_EQ(Lines{"Idata_1_List.csv"}, month.items);
  EXPECT_TRUE(month.enablesAuto());
}

TEST_F(CollectionTest, DoubleClickAnalysesTheLogTheItemNames) {
  EXPECT_EQ(path("m/sub/A3.csv"), logOf(path("m/Idata_1_List.csv"), "sub\\A3"));
  collection_.analyze(logOf(path("m/Idata_1_List.csv"), "sub\\A3"), "sub\\A3", request_.steps,
                      request_.speed, events_);
  EXPECT_EQ(Lines{"File Not Found : " + path("m/sub/A3.csv")}, events_.lines);
}

TEST_F(CollectionTest, MergeStaticUsesTheLoadedList) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  writeFile(path("m/A1_Out.txt"), crlf({std::string(kOutHeader), "  1, day one"}));
  writeFile(path("Result_Merge.txt"), crlf({"m\\Idata_1_List_Result.txt"}));
  collection_.beginOpen(path("Result_Merge.txt"), events_);
  const OpenedList list = openList(ListKind::Merge, path("Result_Merge.txt"));
  events_.lines.clear();
  collection_.merge(list.path, list.items, events_);
  EXPECT_EQ(crlf({"   No," + state_.OutHeader, "    1,  1, day one"}),
            readFile(path("BigData_ANSI.csv")));
  EXPECT_EQ((Lines{"--- Merged File : " + path("m/Idata_1_List_Result.txt"), "[0] End Count : 1",
                   "--- BigData Merged File " + path("BigData_ANSI.csv")}),
            events_.lines);
}

// A vehicle log of one record with a position.
const char* const kLogRecord =
    "KEVLOGR010021A,2021-03-01,08:00:00,0,0,0,0,0,0,0,0,0,0,0,127.0000,37.5000,0,3.5,0,0,0,80,12,0,"
    "0,0,0,N";

// The steps are taken when the analysis starts: a change to the caller's
// steps while it runs changes nothing.
TEST_F(CollectionTest, AnalyzeTakesTheStepsWhenItStarts) {
  writeFile(path("m/A1.csv"), crlf({kLogRecord}));
  StepSet steps;
  steps.set(gpsStep(), true);
  steps.set(daySummaryStep(), true);
  // The user unticks "Out File" while the GPS extraction runs.
  events_.onLine = [&](std::string_view text) {
    if (text.starts_with("--- Write : ")) steps.set(daySummaryStep(), false);
  };
  collection_.analyze(path("m/A1.csv"), "A1", steps, "5", events_);
  EXPECT_TRUE(fileExists(path("m/A1_GPS.csv")));
  EXPECT_TRUE(fileExists(path("m/A1_Out.txt")));
}

TEST_F(CollectionTest, AnalyzeRunsTheStepsInOrder) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  writeFile(path("m/A1.csv"), crlf({kLogRecord}));
  collection_.beginOpen(path("m/Idata_1_List.csv"), events_);
  EXPECT_EQ("", collection_.analyze(logOf(path("m/Idata_1_List.csv"), "A1"), "A1", StepSet::all(),
                                    "5", events_));
  EXPECT_TRUE(fileExists(path("m/A1_GPS.csv")));
  EXPECT_TRUE(fileExists(path("m/A1_Out.txt")));
  EXPECT_TRUE(fileExists(path("m/Map_101.0021_2021-03-01.html")));
  // The day record carries the item's text.
  EXPECT_NE(std::string::npos, readFile(path("m/A1_Out.txt")).find("              A1,"));
}

// A double click rewrites the outputs with its own speed: the stamp of a
// run at another speed no longer stands for them, so the next run with
// skipping analyses the log again.
TEST_F(CollectionTest, AnalyzeRemovesTheStampOfARun) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  writeFile(path("m/A1.csv"), crlf({kLogRecord}));
  collection_.beginOpen(path("m/Idata_1_List.csv"), events_);
  request_.steps.set(gpsStep(), true);
  request_.skipUpToDate = true;
  const CollectionRequest skipping = autoRequest(path("m/Idata_1_List.csv"));
  EXPECT_EQ(1, collection_.run(skipping, events_).analysed);
  ASSERT_TRUE(fileExists(path("m/A1_Done.txt")));
  EXPECT_EQ(1, collection_.run(skipping, events_).skipped);
  collection_.analyze(path("m/A1.csv"), "A1", request_.steps, "72", events_);
  EXPECT_FALSE(fileExists(path("m/A1_Done.txt")));
  EXPECT_EQ(1, collection_.run(skipping, events_).analysed);
}

TEST_F(CollectionTest, SpeedSetsMinSpeedForTheSummaryAndTheMaps) {
  writeFile(path("m/A1.csv"), crlf({kLogRecord}));
  state_.OutHeader = kOutHeader;  // as the index load of an Open sets it
  StepSet steps;
  steps.set(gpsStep(), true);
  steps.set(daySummaryStep(), true);
  collection_.analyze(path("m/A1.csv"), "A1", steps, "36", events_);
  EXPECT_DOUBLE_EQ(10, state_.MinSpeed);

  // The map step alone keeps the MinSpeed of the last daily summary.
  StepSet maps;
  maps.set(mapPagesStep(), true);
  collection_.analyze(path("m/A1.csv"), "A1", maps, "72", events_);
  EXPECT_DOUBLE_EQ(10, state_.MinSpeed);
}

// A run's summaries use the speed of its request, and the MinSpeed it leaves
// for later map steps is theirs.
TEST_F(CollectionTest, RunTakesMinSpeedFromItsRequest) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  writeFile(path("m/A1.csv"), crlf({kLogRecord}));
  collection_.beginOpen(path("m/Idata_1_List.csv"), events_);
  request_.steps.set(gpsStep(), true);
  request_.speed = "36";
  collection_.run(autoRequest(path("m/Idata_1_List.csv")), events_);
  EXPECT_DOUBLE_EQ(10, state_.MinSpeed);
}

// The speed is checked before any step runs: nothing is rewritten.
TEST_F(CollectionTest, SpeedNotANumberFailsBeforeAnyStep) {
  writeFile(path("m/A1.csv"), crlf({kLogRecord}));
  writeFile(path("m/A1_GPS.csv"), "earlier");
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  collection_.beginOpen(path("m/Idata_1_List.csv"), events_);
  events_.lines.clear();
  state_.MinSpeed = 7;
  request_.steps.set(gpsStep(), true);
  for (const char* speed : {"fast", "", "1e400"}) {
    SCOPED_TRACE(speed);
    request_.speed = speed;
    const std::string message =
        std::string("km/h 이상: '") + speed + "' is not a valid floating point value";
    expectError(
        [&] { collection_.analyze(path("m/A1.csv"), "A1", request_.steps, speed, events_); },
        message);
    expectError([&] { collection_.run(autoRequest(path("m/Idata_1_List.csv")), events_); },
                message);
    EXPECT_TRUE(events_.lines.empty());
    EXPECT_EQ(7, state_.MinSpeed);
    EXPECT_EQ("earlier", readFile(path("m/A1_GPS.csv")));
    EXPECT_FALSE(fileExists(path("m/A1_Out.txt")));
  }
}

// A vehicle log of `days` days with three records each.
std::string threeRecordDays(int days) {
  std::string bytes;
  for (int d = 1; d <= days; ++d) {
    for (int s = 0; s < 3; ++s) {
      std::string line = kLogRecord;
      line.replace(line.find("2021-03-01"), 10, "2021-03-0" + std::to_string(d));
      line.replace(line.find("08:00:00"), 8, "08:00:0" + std::to_string(s));
      bytes += line + "\r\n";
    }
  }
  return bytes;
}

// A stop during any step abandons it: the earlier GPS file, day summary and
// pages stay byte for byte, the later steps do not run, no staged file is
// left, and the log ends with where it stopped. The sink's stop turns true
// once it has been given k lines.
TEST_F(CollectionTest, StopDuringAStepKeepsEarlierOutputs) {
  struct Case {
    const char* name;
    int k;
    const char* step;
    bool newGps;  // the extraction had ended
    bool newOut;  // the daily summary had ended
  };
  // Lines: read, 5 preview, first row, count, write (9); read, header, three
  // records, end count (6).
  collection_.beginOpen(path("m/Idata_1_List.csv"), events_);  // loads the vehicle index
  const Case cases[] = {
      {"during the extraction", 6, "GPS file", false, false},
      {"during the summary", 9 + 2, "Out File", true, false},
      {"during the map pages", 9 + 6, "Map file", true, true},
  };
  StepSet steps = StepSet::all();
  steps.set(*findLogStep("drives"), false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string log = dir.file("A1.csv");
    writeFile(log, threeRecordDays(1));
    collection_.analyze(log, "A1", steps, "5", events_);
    const std::string gps1 = readFile(dir.file("A1_GPS.csv"));
    const std::string out1 = readFile(dir.file("A1_Out.txt"));
    const std::string page1 = readFile(dir.file("Map_101.0021_2021-03-01.html"));

    writeFile(log, threeRecordDays(3));
    fleet_test::StopAfterLines sink(c.k);
    EXPECT_EQ(log + " (" + c.step + ")", collection_.analyze(log, "A1", steps, "5", sink));
    EXPECT_EQ("--- Stopped : " + log + " (" + c.step + ")", sink.lines.back());
    EXPECT_EQ(c.newGps, gps1 != readFile(dir.file("A1_GPS.csv")));
    EXPECT_EQ(c.newOut, out1 != readFile(dir.file("A1_Out.txt")));
    EXPECT_EQ(page1, readFile(dir.file("Map_101.0021_2021-03-01.html")));
    EXPECT_FALSE(fileExists(dir.file("Map_101.0021_2021-03-02.html")));
    EXPECT_EQ(4u, fleet_test::filesBelow(dir.path()).size());  // log, GPS, Out, page
  }
}

// Logs A1 to A3 of vehicles 1 to 3 in month list m, of which A2 fails in the
// GPS extraction on its fourth line; and a second month list n.
class FailingLogTest : public CollectionTest {
 protected:
  FailingLogTest() {
    writeFile(path("Index_ID_Num_ANSI.txt"), fleet_test::indexFile());
    writeFile(path("m/A1.csv"), fleet_test::vehicleLog(1, 1, 20));
    writeFile(path("m/A2.csv"), fleet_test::vehicleLog(2, 1, 3) + "short,line\r\n");
    writeFile(path("m/A3.csv"), fleet_test::vehicleLog(3, 1, 20));
    writeFile(path("m/Idata_1_List.csv"), crlf({"A1", "A2", "A3"}));
    std::filesystem::create_directory(path("n"));
    writeFile(path("n/B1.csv"), fleet_test::vehicleLog(4, 1, 20));
    writeFile(path("n/Idata_2_List.csv"), crlf({"B1"}));
    writeFile(path("Auto_Collect.txt"), crlf({"m\\Idata_1_List.csv", "n\\Idata_2_List.csv"}));
    collection_.beginOpen(path("Auto_Collect.txt"), events_);
    events_.lines.clear();
    request_.steps.set(gpsStep(), true);
  }
  // The message log's last two lines, the time left out.
  Lines lastTwoLines() const {
    const Lines lines = fleet_test::withoutTime(events_.lines);
    return lines.size() < 2 ? lines : Lines(lines.end() - 2, lines.end());
  }

  const std::string failure = path("m/A2.csv") + ":4: List index out of bounds (14)";
  const std::string failedLine = "--- Failed : " + path("m/A2.csv") + " : " + failure;
  const std::string failedLogs = "; failed: " + path("m/A2.csv") + " (GPS file)";
};

// A failed log ends Auto with its message: the logs after it are not
// analysed, the message log ends with the failure and the summary, and the
// failed item is the last begun.
TEST_F(FailingLogTest, FailureEndsAuto) {
  for (int jobs : {1, 3}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    events_ = RecordingEvents();
    request_.jobs = jobs;
    expectError([&] { collection_.run(autoRequest(path("m/Idata_1_List.csv")), events_); },
                failure);
    EXPECT_EQ((Lines{failedLine, summary(1, 0, 1, 0, 1) + failedLogs}), lastTwoLines());
    EXPECT_EQ(1, events_.started.back());
    EXPECT_EQ((std::pair<int, LogOutcome>{1, LogOutcome::Failed}), events_.ended.back());
    if (jobs == 1) {
      EXPECT_FALSE(fileExists(path("m/A3_GPS.csv")));
    }
  }
}

// A failed log ends a collection run: the next month list is not begun, and
// the month list with the failed item is the last shown.
// With more jobs a worker may have finished B1 before A2 failed: its files
// are whole, and it is neither logged nor counted.
TEST_F(FailingLogTest, FailureEndsTheCollectionRun) {
  for (int jobs : {1, 2}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    events_ = RecordingEvents();
    request_.jobs = jobs;
    expectError([&] { collection_.run(collectionRequest(path("Auto_Collect.txt")), events_); },
                failure);
    EXPECT_EQ((Lines{failedLine, summary(1, 0, 1, 0, 1) + failedLogs}), lastTwoLines());
    EXPECT_EQ(0, std::count(events_.lines.begin(), events_.lines.end(),
                            "--- Auto Collect : " + path("n/Idata_2_List.csv")));
    EXPECT_EQ(Lines{path("m/Idata_1_List.csv")}, events_.openedPaths());
    EXPECT_EQ(1, events_.started.back());
    if (jobs == 1) {
      EXPECT_FALSE(fileExists(path("n/B1_GPS.csv")));
    }
  }
}

// Keeping going, a run logs each failure and goes on to the end; the summary
// names the failed logs and nothing is thrown.
TEST_F(FailingLogTest, KeepGoingGoesOnPastTheFailure) {
  request_.jobs = 2;
  request_.keepGoing = true;
  const RunSummary run = collection_.run(collectionRequest(path("Auto_Collect.txt")), events_);
  EXPECT_EQ(1, std::count(events_.lines.begin(), events_.lines.end(),
                          "--- Auto Collect : " + path("n/Idata_2_List.csv")));
  EXPECT_EQ(1, std::count(events_.lines.begin(), events_.lines.end(), failedLine));
  EXPECT_EQ(summary(3, 0, 1, 0, 3) + failedLogs, fleet_test::withoutTime(events_.lines).back());
  EXPECT_TRUE(fileExists(path("m/A3_Out.txt")));
  EXPECT_TRUE(fileExists(path("n/B1_Out.txt")));
  ASSERT_EQ(1u, run.failures.size());
  EXPECT_EQ(failure, placedText(run.failures[0]));
  const std::vector<std::pair<int, LogOutcome>> ended = {{0, LogOutcome::Analysed},
                                                         {1, LogOutcome::Failed},
                                                         {2, LogOutcome::Analysed},
                                                         {0, LogOutcome::Analysed}};
  EXPECT_EQ(ended, events_.ended);
}

// A single analysis that fails throws its message with the place it is
// about: the file and line where the failure knows them, else the log.
TEST_F(FailingLogTest, AnalyzeThrowsTheFailureWithItsPlace) {
  StepSet steps = request_.steps;
  expectError([&] { collection_.analyze(path("m/A2.csv"), "A2", steps, "5", events_); }, failure);
  steps.set(gpsStep(), false);
  expectError([&] { collection_.analyze(path("m/A3.csv"), "A3", steps, "5", events_); },
              path("m/A3.csv") + ": File not found");
  try {
    collection_.analyze(path("m/A3.csv"), "A3", steps, "5", events_);
    ADD_FAILURE() << "no failure";
  } catch (const LogFailed& e) {
    EXPECT_EQ(path("m/A3.csv"), e.failure().log);
    EXPECT_EQ("Out File", e.failure().step);
    EXPECT_EQ("File not found", e.failure().message);
  }
}

}  // namespace
}  // namespace core
