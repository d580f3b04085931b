#include "core/collection/collection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/collection/collection_view.h"
#include "core/collection/program_state.h"
#include "core/records/day_record_format.h"
#include "core/text/paths.h"
#include "tests/fleet_test_util.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::CollectingSink;
using testing_util::expectError;
using testing_util::readFile;
using testing_util::TempDir;
using testing_util::writeFile;
using Lines = std::vector<std::string>;

using Box = CollectionModel::Box;

const LogStep& gpsStep() { return *findLogStep("gps"); }

std::string crlf(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Keeps what the sink is told beyond the lines.
class RecordingSink : public CollectingSink {
 public:
  std::vector<std::pair<int, int>> progress;
  std::function<void(std::string_view)> onLine;

  void line(std::string_view text) override {
    CollectingSink::line(text);
    if (onLine) onLine(text);
  }
  void itemProgress(int item, int items) override { progress.emplace_back(item, items); }
};

class CollectionTest : public ::testing::Test {
 protected:
  CollectionTest() {
    writeFile(dir_.file("Index_ID_Num_ANSI.txt"), "21,101.0021,Seoul,Taxi\r\n");
    std::filesystem::create_directory(dir_.file("m"));
  }
  std::string path(const std::string& name) const { return dir_.file(name); }
  std::string indexLine() const { return "--- ID&NUM : " + path("Index_ID_Num_ANSI.txt"); }
  void expectState(const Lines& items, int selected, bool listEnabled, const std::string& listFile,
                   bool autoEnabled, bool mergeEnabled) const {
    EXPECT_EQ(items, view_.items);
    EXPECT_EQ(selected, view_.selected);
    EXPECT_EQ(listEnabled, view_.listIsEnabled);
    EXPECT_EQ(listFile, view_.listFile);
    EXPECT_EQ(autoEnabled, view_.autoEnabled);
    EXPECT_EQ(mergeEnabled, view_.mergeEnabled);
  }

  TempDir dir_;
  ProgramState state_;
  CollectionModel view_;
  RecordingSink sink_;
  Collection collection_{state_, view_, sink_, dir_.path()};
};

TEST_F(CollectionTest, MonthListThenMergeListThenMonthList) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1", "A2"}));
  writeFile(path("Result_Merge.txt"), crlf({"m\\Idata_1_List_Result.txt"}));

  collection_.Open(path("m/Idata_1_List.csv"));
  expectState({"A1", "A2"}, 0, true, path("m/Idata_1_List.csv"), true, false);
  EXPECT_EQ(Lines{indexLine()}, sink_.lines);
  EXPECT_EQ(1, view_.logClears);
  EXPECT_FALSE(state_.OutHeader.empty());

  collection_.Open(path("Result_Merge.txt"));
  expectState({"m\\Idata_1_List_Result.txt"}, 0, true, path("Result_Merge.txt"), false, true);

  collection_.Open(path("m/Idata_1_List.csv"));
  expectState({"A1", "A2"}, 0, true, path("m/Idata_1_List.csv"), true, false);
  EXPECT_EQ(3, view_.logClears);
}

// A list that cannot be read is an error naming it; the list box is emptied
// and neither Auto nor Merge Static can act on a list loaded before.
TEST_F(CollectionTest, UnreadableListsEmptyTheListBox) {
  std::filesystem::create_directory(path("n"));
  std::filesystem::create_directory(path("x_List"));
  std::filesystem::create_directory(path("Result_Merge.txt.d"));
  struct Case {
    const char* name;
    std::string list;
    std::string message;
  };
  const Case cases[] = {
      {"missing month list", path("m/Idata_7_List.csv"),
       "Cannot open file \"" + path("m/Idata_7_List.csv") + "\". No such file or directory"},
      {"missing merge list", path("n/Result_Merge.txt"),
       "Cannot open file \"" + path("n/Result_Merge.txt") + "\". No such file or directory"},
      {"folder named like a month list", path("x_List"),
       "Cannot open file \"" + path("x_List") + "\". Is a directory"},
  };
  writeFile(path("Result_Merge.txt"), crlf({"a.txt", "b.txt"}));
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    collection_.Open(path("Result_Merge.txt"));
    expectError([&] { collection_.Open(c.list); }, c.message);
    expectState({}, -1, true, "List File", false, false);
    collection_.Open(path("m/Idata_1_List.csv"));
    expectError([&] { collection_.Open(c.list); }, c.message);
    expectState({}, -1, true, "List File", false, false);
  }
}

TEST_F(CollectionTest, MissingProgramFolderIsAnError) {
  Collection collection(state_, view_, sink_, path("gone"));
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  expectError([&] { collection.Open(path("m/Idata_1_List.csv")); },
              "Program folder not found: " + path("gone/"));
  EXPECT_TRUE(sink_.lines.empty());
}

TEST_F(CollectionTest, MissingIndexFileIsAnError) {
  std::filesystem::remove(path("Index_ID_Num_ANSI.txt"));
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  expectError(
      [&] { collection_.Open(path("m/Idata_1_List.csv")); },
      "Cannot open file \"" + path("Index_ID_Num_ANSI.txt") + "\". No such file or directory");
  EXPECT_EQ(Lines{"--- File not found : Index_ID_Num_ANSI.txt"}, sink_.lines);
  EXPECT_EQ(1, view_.logClears);
  expectState({}, -1, true, "List File", false, false);
}

TEST_F(CollectionTest, OtherNamesChangeNothing) {
  writeFile(path("m/list.txt"), crlf({"A1"}));
  collection_.Open(path("m/list.txt"));
  EXPECT_EQ(Lines{indexLine()}, sink_.lines);
  expectState({}, -1, true, "List File", false, false);
}

TEST_F(CollectionTest, CollectionListAnsweredNo) {
  writeFile(path("Result_Merge.txt"), crlf({"a.txt"}));
  collection_.Open(path("Result_Merge.txt"));
  writeFile(path("Auto_Collect.txt"), crlf({"m\\Idata_1_List.csv"}));
  view_.confirmAnswer = false;
  sink_.lines.clear();
  collection_.Open(path("Auto_Collect.txt"));
  expectState({"m\\Idata_1_List.csv"}, -1, false, path("Result_Merge.txt"), false, false);
  EXPECT_EQ((std::vector<Box>{Box::CollectionRunQuestion, Box::CollectionRunDeclined}),
            view_.boxes);
  EXPECT_EQ(Lines{indexLine()}, sink_.lines);

  // The disabled list ignores a double click.
  view_.select(0);
  collection_.AnalyzeSelected();
  EXPECT_EQ(Lines{indexLine()}, sink_.lines);
}

// The summary line with its time left out.
std::string summary(int analysed, int notFound, int failed, int skipped, int records) {
  return "--- Summary : " + std::to_string(analysed) + " logs analysed, " +
         std::to_string(notFound) + " not found, " + std::to_string(failed) + " failed, " +
         std::to_string(skipped) + " skipped, " + std::to_string(records) +
         " day records written, T s";
}

TEST_F(CollectionTest, CollectionListAnsweredYes) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1", "sub\\A2"}));
  std::filesystem::create_directory(path("n"));
  writeFile(path("n/Idata_9_List.csv"), crlf({"B1", "B2"}));
  writeFile(path("Auto_Collect.txt"), crlf({"m\\Idata_1_List.csv", "n\\Idata_9_List.csv"}));
  view_.confirmAnswer = true;
  collection_.Open(path("Auto_Collect.txt"));
  EXPECT_EQ((Lines{
                indexLine(),
                "--- Auto Collect : " + path("m/Idata_1_List.csv"),
                "File Not Found : " + path("m/A1.csv"),
                "File Not Found : " + path("m/sub/A2.csv"),
                "--- Auto Collect : " + path("n/Idata_9_List.csv"),
                "File Not Found : " + path("n/B1.csv"),
                "File Not Found : " + path("n/B2.csv"),
                summary(0, 4, 0, 0, 0),
            }),
            fleet_test::withoutTime(sink_.lines));
  EXPECT_EQ(std::vector<Box>{Box::CollectionRunQuestion}, view_.boxes);
  expectState({"B1", "B2"}, 1, true, path("n/Idata_9_List.csv"), true, false);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {0, 2}, {1, 2}}), sink_.progress);
  EXPECT_EQ(4, collection_.lastRun().notFound);

  // Auto afterwards analyses the last month list of the run again.
  sink_.lines.clear();
  collection_.Auto();
  EXPECT_EQ((Lines{"File Not Found : " + path("n/B1.csv"), "File Not Found : " + path("n/B2.csv"),
                   summary(0, 2, 0, 0, 0)}),
            fleet_test::withoutTime(sink_.lines));
}

// A collection list that names a month list that cannot be read analyses
// nothing: it used to analyse the items of the list loaded before.
TEST_F(CollectionTest, CollectionListWithAMissingMonthList) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  writeFile(path("Auto_Collect.txt"), crlf({"m\\Idata_1_List.csv", "n\\Idata_9_List.csv"}));
  collection_.Open(path("m/Idata_1_List.csv"));
  view_.confirmAnswer = true;
  sink_.lines.clear();
  expectError([&] { collection_.Open(path("Auto_Collect.txt")); },
              "Cannot open file \"" + path("n/Idata_9_List.csv") + "\". No such file or directory");
  EXPECT_EQ(Lines{indexLine()}, sink_.lines);
  expectState({}, -1, true, "List File", false, false);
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
  view_.steps = StepSet::all();
  view_.confirmAnswer = true;
  const std::string refusal =
      path("n/Idata_9_List.csv") + ":2: 'B,2' holds a comma or a double quote";
  expectError([&] { collection_.Open(path("Auto_Collect.txt")); }, refusal);
  expectState({}, -1, true, "List File", false, false);
  expectError([&] { collection_.Open(path("n/Idata_9_List.csv")); }, refusal);
  expectState({}, -1, true, "List File", false, false);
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
  view_.confirmAnswer = true;

  sink_.stopAfterQuestions = 0;  // Escape pressed before the run
  collection_.Open(path("Auto_Collect.txt"));
  const std::string where = path("m/A1.csv") + " (not started)";
  EXPECT_EQ((Lines{indexLine(), "--- Stopped : " + where,
                   summary(0, 0, 0, 0, 0) + "; stopped at " + where}),
            fleet_test::withoutTime(sink_.lines));
  expectState({"m\\Idata_1_List.csv", "m\\Idata_1_List.csv"}, -1, false, "List File", false, false);
  EXPECT_TRUE(collection_.lastRun().stopped);
}

TEST_F(CollectionTest, EmptyCollectionListLogsOnlyTheSummary) {
  writeFile(path("Auto_Collect.txt"), "");
  view_.confirmAnswer = true;
  collection_.Open(path("Auto_Collect.txt"));
  EXPECT_EQ((Lines{indexLine(), summary(0, 0, 0, 0, 0)}), fleet_test::withoutTime(sink_.lines));
  expectState({}, -1, false, "List File", false, false);
}

TEST_F(CollectionTest, CollectionListInAListFolderIsRunThenLoadedAsMonthList) {
  std::filesystem::create_directory(path("runs_List"));
  writeFile(path("runs_List/Auto_Collect.txt"), crlf({"Idata_1_List.csv"}));
  writeFile(path("runs_List/Idata_1_List.csv"), crlf({"A1"}));
  view_.confirmAnswer = true;
  collection_.Open(path("runs_List/Auto_Collect.txt"));
  EXPECT_EQ((Lines{indexLine(), "--- Auto Collect : " + path("runs_List/Idata_1_List.csv"),
                   "File Not Found : " + path("runs_List/A1.csv"), summary(0, 1, 0, 0, 0)}),
            fleet_test::withoutTime(sink_.lines));
  // Then loaded as a month list: its lines are the collection list's.
  expectState({"Idata_1_List.csv"}, 0, true, path("runs_List/Auto_Collect.txt"), true, false);
}

TEST_F(CollectionTest, DoubleClick) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1", "A2", "sub\\A3"}));
  collection_.Open(path("m/Idata_1_List.csv"));
  sink_.lines.clear();
  view_.select(2);
  collection_.AnalyzeSelected();
  EXPECT_EQ(Lines{"File Not Found : " + path("m/sub/A3.csv")}, sink_.lines);

  writeFile(path("m/Idata_2_List.csv"), "");
  collection_.Open(path("m/Idata_2_List.csv"));
  expectError([&] { collection_.AnalyzeSelected(); }, "List index out of bounds (-1)");
}

TEST_F(CollectionTest, MergeStaticUsesTheLoadedList) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  writeFile(path("m/A1_Out.txt"), crlf({std::string(kOutHeader), "  1, day one"}));
  writeFile(path("Result_Merge.txt"), crlf({"m\\Idata_1_List_Result.txt"}));
  collection_.Open(path("Result_Merge.txt"));
  sink_.lines.clear();
  collection_.MergeStatic();
  EXPECT_EQ(crlf({"   No," + state_.OutHeader, "    1,  1, day one"}),
            readFile(path("BigData_ANSI.csv")));
  EXPECT_EQ((Lines{"--- Merged File : " + path("m/Idata_1_List_Result.txt"), "[0] End Count : 1",
                   "--- BigData Merged File " + path("BigData_ANSI.csv")}),
            sink_.lines);
}

// A vehicle log of one record with a position.
const char* const kLogRecord =
    "KEVLOGR010021A,2021-03-01,08:00:00,0,0,0,0,0,0,0,0,0,0,0,127.0000,37.5000,0,3.5,0,0,0,80,12,0,"
    "0,0,0,N";

// The boxes are read when the analysis starts: the steps never read the
// window while they run.
TEST_F(CollectionTest, AnalyzeReadsTheBoxesWhenItStarts) {
  writeFile(path("m/A1.csv"), crlf({kLogRecord}));
  view_.steps.set(gpsStep(), true);
  view_.steps.set(daySummaryStep(), true);
  // The user unticks "Out File" while the GPS extraction runs.
  sink_.onLine = [&](std::string_view text) {
    if (text.starts_with("--- Write : ")) view_.steps.set(daySummaryStep(), false);
  };
  collection_.Analyze(path("m/A1.csv"));
  EXPECT_TRUE(fileExists(path("m/A1_GPS.csv")));
  EXPECT_TRUE(fileExists(path("m/A1_Out.txt")));
}

TEST_F(CollectionTest, AnalyzeRunsTheTickedStepsInOrder) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  writeFile(path("m/A1.csv"), crlf({kLogRecord}));
  view_.steps = StepSet::all();
  collection_.Open(path("m/Idata_1_List.csv"));
  collection_.AnalyzeSelected();
  EXPECT_TRUE(fileExists(path("m/A1_GPS.csv")));
  EXPECT_TRUE(fileExists(path("m/A1_Out.txt")));
  EXPECT_TRUE(fileExists(path("m/Map_101.0021_2021-03-01.html")));
  // The day record carries the selected item's text.
  EXPECT_NE(std::string::npos, readFile(path("m/A1_Out.txt")).find("              A1,"));
}

TEST_F(CollectionTest, SpeedBoxSetsMinSpeedForTheSummaryAndTheMaps) {
  writeFile(path("m/A1.csv"), crlf({kLogRecord}));
  state_.OutHeader = kOutHeader;  // as the index load of an Open sets it
  view_.steps.set(gpsStep(), true);
  view_.steps.set(daySummaryStep(), true);
  view_.speed = "36";
  collection_.Analyze(path("m/A1.csv"));
  EXPECT_DOUBLE_EQ(10, state_.MinSpeed);

  // The map step alone keeps the MinSpeed of the last daily summary.
  view_.steps = StepSet();
  view_.steps.set(mapPagesStep(), true);
  view_.speed = "72";
  collection_.Analyze(path("m/A1.csv"));
  EXPECT_DOUBLE_EQ(10, state_.MinSpeed);
}

// A speed box that the user changes as the run starts: each read gives the
// next text.
class ChangingSpeed : public CollectionModel {
 public:
  std::string speedText() const override { return reads++ == 0 ? "36" : "72"; }
  mutable int reads = 0;
};

// A run reads the speed box once: the MinSpeed it leaves for later map steps
// is the one its own summaries used.
TEST_F(CollectionTest, SpeedBoxIsReadOncePerRun) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  writeFile(path("m/A1.csv"), crlf({kLogRecord}));
  ChangingSpeed view;
  Collection collection(state_, view, sink_, dir_.path());
  collection.Open(path("m/Idata_1_List.csv"));
  view.steps.set(gpsStep(), true);
  collection.Auto();
  EXPECT_EQ(1, view.reads);
  EXPECT_DOUBLE_EQ(10, state_.MinSpeed);
}

// The speed box is checked before any step runs: nothing is rewritten.
TEST_F(CollectionTest, SpeedBoxNotANumberFailsBeforeAnyStep) {
  writeFile(path("m/A1.csv"), crlf({kLogRecord}));
  writeFile(path("m/A1_GPS.csv"), "earlier");
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  collection_.Open(path("m/Idata_1_List.csv"));
  sink_.lines.clear();
  state_.MinSpeed = 7;
  view_.steps.set(gpsStep(), true);
  for (const char* speed : {"fast", "", "1e400"}) {
    SCOPED_TRACE(speed);
    view_.speed = speed;
    const std::string message =
        std::string("km/h 이상: '") + speed + "' is not a valid floating point value";
    expectError([&] { collection_.Analyze(path("m/A1.csv")); }, message);
    expectError([&] { collection_.Auto(); }, message);
    EXPECT_TRUE(sink_.lines.empty());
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
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  collection_.Open(path("m/Idata_1_List.csv"));  // loads the vehicle index
  const Case cases[] = {
      {"during the extraction", 6, "GPS file", false, false},
      {"during the summary", 9 + 2, "Out File", true, false},
      {"during the map pages", 9 + 6, "Map file", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string log = dir.file("A1.csv");
    view_.steps = StepSet::all();
    writeFile(log, threeRecordDays(1));
    collection_.Analyze(log);
    const std::string gps1 = readFile(dir.file("A1_GPS.csv"));
    const std::string out1 = readFile(dir.file("A1_Out.txt"));
    const std::string page1 = readFile(dir.file("Map_101.0021_2021-03-01.html"));

    writeFile(log, threeRecordDays(3));
    fleet_test::StopAfterLines sink(c.k);
    Collection collection(state_, view_, sink, dir_.path());
    collection.Analyze(log);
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
    view_.steps.set(gpsStep(), true);
    view_.confirmAnswer = true;
  }
  // The message log's last two lines, the time left out.
  Lines lastTwoLines() const {
    const Lines lines = fleet_test::withoutTime(sink_.lines);
    return lines.size() < 2 ? lines : Lines(lines.end() - 2, lines.end());
  }

  const std::string failure = path("m/A2.csv") + ":4: List index out of bounds (14)";
  const std::string failedLine = "--- Failed : " + path("m/A2.csv") + " : " + failure;
  const std::string failedLogs = "; failed: " + path("m/A2.csv") + " (GPS file)";
};

// A failed log ends Auto with its message: the logs after it are not
// analysed, the message log ends with the failure and the summary, and the
// failed item stays selected.
TEST_F(FailingLogTest, FailureEndsAuto) {
  collection_.Open(path("m/Idata_1_List.csv"));
  for (int jobs : {1, 3}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    sink_.lines.clear();
    collection_.setRunOptions(jobs, false, false);
    expectError([&] { collection_.Auto(); }, failure);
    EXPECT_EQ((Lines{failedLine, summary(1, 0, 1, 0, 1) + failedLogs}), lastTwoLines());
    EXPECT_EQ(1, view_.selected);
    EXPECT_EQ(1, collection_.lastRun().failed);
    if (jobs == 1) {
      EXPECT_FALSE(fileExists(path("m/A3_GPS.csv")));
    }
  }
}

// A failed log ends a collection run: the next month list is not begun, and
// the list box shows the month list with the failed item selected.
// With more jobs a worker may have finished B1 before A2 failed: its files
// are whole, and it is neither logged nor counted.
TEST_F(FailingLogTest, FailureEndsTheCollectionRun) {
  for (int jobs : {1, 2}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    collection_.setRunOptions(jobs, false, false);
    expectError([&] { collection_.Open(path("Auto_Collect.txt")); }, failure);
    EXPECT_EQ((Lines{failedLine, summary(1, 0, 1, 0, 1) + failedLogs}), lastTwoLines());
    EXPECT_EQ(0, std::count(sink_.lines.begin(), sink_.lines.end(),
                            "--- Auto Collect : " + path("n/Idata_2_List.csv")));
    expectState({"A1", "A2", "A3"}, 1, true, path("m/Idata_1_List.csv"), true, false);
    if (jobs == 1) {
      EXPECT_FALSE(fileExists(path("n/B1_GPS.csv")));
    }
  }
}

// Keeping going, a run logs each failure and goes on to the end; the summary
// names the failed logs and nothing is thrown.
TEST_F(FailingLogTest, KeepGoingGoesOnPastTheFailure) {
  collection_.setRunOptions(2, false, true);
  collection_.Open(path("Auto_Collect.txt"));
  EXPECT_EQ(1, std::count(sink_.lines.begin(), sink_.lines.end(),
                          "--- Auto Collect : " + path("n/Idata_2_List.csv")));
  EXPECT_EQ(1, std::count(sink_.lines.begin(), sink_.lines.end(), failedLine));
  EXPECT_EQ(summary(3, 0, 1, 0, 3) + failedLogs, fleet_test::withoutTime(sink_.lines).back());
  EXPECT_TRUE(fileExists(path("m/A3_Out.txt")));
  EXPECT_TRUE(fileExists(path("n/B1_Out.txt")));
  ASSERT_EQ(1u, collection_.lastRun().failures.size());
  EXPECT_EQ(failure, placedText(collection_.lastRun().failures[0]));
}

// A single analysis that fails throws its message with the place it is
// about: the file and line where the failure knows them, else the log.
TEST_F(FailingLogTest, AnalyzeThrowsTheFailureWithItsPlace) {
  expectError([&] { collection_.Analyze(path("m/A2.csv")); }, failure);
  view_.steps.set(gpsStep(), false);
  expectError([&] { collection_.Analyze(path("m/A3.csv")); },
              path("m/A3.csv") + ": File not found");
  try {
    collection_.Analyze(path("m/A3.csv"));
    ADD_FAILURE() << "no failure";
  } catch (const LogFailed& e) {
    EXPECT_EQ(path("m/A3.csv"), e.failure().log);
    EXPECT_EQ("Out File", e.failure().step);
    EXPECT_EQ("File not found", e.failure().message);
  }
}

}  // namespace
}  // namespace core
