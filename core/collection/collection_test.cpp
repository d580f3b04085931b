#include "core/collection/collection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/collection/collection_view.h"
#include "core/collection/program_state.h"
#include "core/text/paths.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::CollectingSink;
using testing_util::expectError;
using testing_util::readFile;
using testing_util::TempDir;
using testing_util::writeFile;
using Lines = std::vector<std::string>;

const char* const kQuestion = "데이터 수집 자동화 (5분이상 소요)";
const char* const kCancelled = "데이터 수집 자동화 취소";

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
    setProgramFolder(dir_.path());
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
  Collection collection_{state_, view_, sink_};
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

TEST_F(CollectionTest, MissingListsKeepTheListButSwitchTheButtons) {
  writeFile(path("Result_Merge.txt"), crlf({"a.txt", "b.txt"}));
  collection_.Open(path("Result_Merge.txt"));
  collection_.Open(path("m/Idata_7_List.csv"));
  expectState({"a.txt", "b.txt"}, 0, true, path("Result_Merge.txt"), true, false);

  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  collection_.Open(path("m/Idata_1_List.csv"));
  collection_.Open(path("n/Result_Merge.txt"));
  expectState({"A1"}, 0, true, path("n/Result_Merge.txt"), false, true);
}

TEST_F(CollectionTest, MissingIndexFileStopsOpen) {
  std::filesystem::remove(path("Index_ID_Num_ANSI.txt"));
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  collection_.Open(path("m/Idata_1_List.csv"));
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
  EXPECT_EQ((Lines{kQuestion, kCancelled}), view_.messages);
  EXPECT_EQ(Lines{indexLine()}, sink_.lines);

  // The disabled list ignores a double click.
  view_.select(0);
  collection_.AnalyzeSelected();
  EXPECT_EQ(Lines{indexLine()}, sink_.lines);
}

TEST_F(CollectionTest, CollectionListAnsweredYes) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1", "sub\\A2"}));
  writeFile(path("Auto_Collect.txt"), crlf({"m\\Idata_1_List.csv", "n\\Idata_9_List.csv"}));
  view_.confirmAnswer = true;
  collection_.Open(path("Auto_Collect.txt"));
  EXPECT_EQ((Lines{
                indexLine(),
                "--- Auto Collect : " + path("m/Idata_1_List.csv"),
                "File Not Found : " + path("m/A1.csv"),
                "File Not Found : " + path("m/sub/A2.csv"),
                // A missing month list keeps the items; they are looked for in its folder.
                "--- Auto Collect : " + path("n/Idata_9_List.csv"),
                "File Not Found : " + path("n/A1.csv"),
                "File Not Found : " + path("n/sub/A2.csv"),
            }),
            sink_.lines);
  EXPECT_EQ(Lines{kQuestion}, view_.messages);
  expectState({"A1", "sub\\A2"}, 1, true, path("m/Idata_1_List.csv"), true, false);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {0, 2}, {1, 2}}), sink_.progress);
  EXPECT_GE(sink_.eventsProcessed, 2);

  // Auto afterwards analyses the last month list of the run again.
  sink_.lines.clear();
  collection_.Auto();
  EXPECT_EQ(
      (Lines{"File Not Found : " + path("m/A1.csv"), "File Not Found : " + path("m/sub/A2.csv")}),
      sink_.lines);
}

TEST_F(CollectionTest, StopBeforeAMonthList) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  writeFile(path("Auto_Collect.txt"), crlf({"m\\Idata_1_List.csv", "m\\Idata_1_List.csv"}));
  view_.confirmAnswer = true;

  sink_.stopAfterQuestions = 0;  // Escape held from the start
  collection_.Open(path("Auto_Collect.txt"));
  EXPECT_EQ(Lines{indexLine()}, sink_.lines);
  expectState({"m\\Idata_1_List.csv", "m\\Idata_1_List.csv"}, -1, false, "List File", false, false);

  sink_.lines.clear();
  sink_.questions = 0;
  sink_.stopAfterQuestions = 1;  // held down before the second month list
  collection_.Open(path("Auto_Collect.txt"));
  EXPECT_EQ((Lines{indexLine(), "--- Auto Collect : " + path("m/Idata_1_List.csv"),
                   "File Not Found : " + path("m/A1.csv")}),
            sink_.lines);
}

TEST_F(CollectionTest, EmptyCollectionListLogsNothingMore) {
  writeFile(path("Auto_Collect.txt"), "");
  view_.confirmAnswer = true;
  collection_.Open(path("Auto_Collect.txt"));
  EXPECT_EQ(Lines{indexLine()}, sink_.lines);
  expectState({}, -1, false, "List File", false, false);
}

TEST_F(CollectionTest, CollectionListInAListFolderIsRunThenLoadedAsMonthList) {
  std::filesystem::create_directory(path("runs_List"));
  writeFile(path("runs_List/Auto_Collect.txt"), crlf({"none.csv"}));
  view_.confirmAnswer = true;
  collection_.Open(path("runs_List/Auto_Collect.txt"));
  // The missing month list keeps the collection list's lines as its items.
  EXPECT_EQ((Lines{indexLine(), "--- Auto Collect : " + path("runs_List/none.csv"),
                   "File Not Found : " + path("runs_List/none.csv.csv")}),
            sink_.lines);
  expectState({"none.csv"}, 0, true, path("runs_List/Auto_Collect.txt"), true, false);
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
  EXPECT_FALSE(collection_.running());
}

TEST_F(CollectionTest, RunningWhileACommandRuns) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  std::vector<bool> seen;
  sink_.onLine = [&](std::string_view) { seen.push_back(collection_.running()); };
  EXPECT_FALSE(collection_.running());
  collection_.Open(path("m/Idata_1_List.csv"));
  collection_.Auto();
  EXPECT_EQ((std::vector<bool>{true, true}), seen);
  EXPECT_FALSE(collection_.running());
}

TEST_F(CollectionTest, MergeStaticUsesTheLoadedList) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  writeFile(path("m/A1_Out.txt"), crlf({"header", "  1, day one"}));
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

TEST_F(CollectionTest, AnalyzeReadsEachBoxJustBeforeItsStep) {
  writeFile(path("m/A1.csv"), crlf({kLogRecord}));
  view_.gpsFile = true;
  view_.outFile = true;
  // The user unticks "Out File" while the GPS extraction runs.
  sink_.onLine = [&](std::string_view text) {
    if (text.starts_with("--- Write : ")) view_.outFile = false;
  };
  collection_.Analyze(path("m/A1.csv"));
  EXPECT_TRUE(fileExists(path("m/A1_GPS.csv")));
  EXPECT_FALSE(fileExists(path("m/A1_Out.txt")));
}

TEST_F(CollectionTest, AnalyzeRunsTheTickedStepsInOrder) {
  writeFile(path("m/Idata_1_List.csv"), crlf({"A1"}));
  writeFile(path("m/A1.csv"), crlf({kLogRecord}));
  view_.gpsFile = view_.outFile = view_.mapFile = true;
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
  view_.gpsFile = view_.outFile = true;
  view_.speed = "36";
  collection_.Analyze(path("m/A1.csv"));
  EXPECT_DOUBLE_EQ(10, state_.MinSpeed);

  // The map step alone keeps the MinSpeed of the last daily summary.
  view_.gpsFile = view_.outFile = false;
  view_.mapFile = true;
  view_.speed = "72";
  collection_.Analyze(path("m/A1.csv"));
  EXPECT_DOUBLE_EQ(10, state_.MinSpeed);
}

TEST_F(CollectionTest, SpeedBoxNotANumberFailsBeforeTheSummary) {
  writeFile(path("m/A1.csv"), crlf({kLogRecord}));
  writeFile(path("m/A1_GPS.csv"), "");
  state_.MinSpeed = 7;
  view_.speed = "fast";
  expectError([&] { collection_.Analyze(path("m/A1.csv")); },
              "'fast' is not a valid floating point value");
  EXPECT_TRUE(sink_.lines.empty());
  EXPECT_EQ(7, state_.MinSpeed);
  EXPECT_FALSE(fileExists(path("m/A1_Out.txt")));
}

}  // namespace
}  // namespace core
