#include "core/collection/up_to_date.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/collection/collection_run.h"
#include "core/text/code_page.h"
#include "core/text/paths.h"
#include "tests/fleet_test_util.h"
#include "tests/testing.h"

namespace core {
namespace {

using fleet_test::allSteps;
using fleet_test::fleetIndex;
using fleet_test::StopAfterLines;
using fleet_test::vehicleLog;
using testing_util::readFile;
using testing_util::TempDir;
using testing_util::writeFile;

// Moves a file's modification time `seconds` into the future, as an edit
// made later would.
void touchLater(const std::string& path, int seconds = 5) {
  const auto now = std::filesystem::last_write_time(path);
  std::filesystem::last_write_time(path, now + std::chrono::seconds(seconds));
}

class UpToDateTest : public ::testing::Test {
 public:
  UpToDateTest() {
    writeFile(dir_.file("Index_ID_Num_ANSI.txt"), fleet_test::indexFile());
    writeFile(dir_.file("Voltaryn.ini"), "[Map]\r\nSdkHost=maps.example\r\n");
    writeFile(dir_.file("V1.csv"), vehicleLog(1, 2, 100));
    writeFile(dir_.file("V2.csv"), vehicleLog(2, 1, 100));
    settings_ = allSteps();
  }

  RunSummary run(bool skip) {
    RunRequest request;
    request.lists = {{dir_.file("Idata_1_List.csv"), {"V1", "V2"}, false}};
    request.settings = settings_;
    request.jobs = 2;
    request.skipUpToDate = skip;
    request.indexFile = dir_.file("Index_ID_Num_ANSI.txt");
    request.settingsFile = dir_.file("Voltaryn.ini");
    CollectionRun collectionRun(request, index_);
    sink_.lines.clear();
    return collectionRun.run(sink_);
  }

  TempDir dir_;
  AnalysisSettings settings_;
  VehicleIndex index_ = fleetIndex();
  StopAfterLines sink_;
};

TEST_F(UpToDateTest, UnchangedRerunIsSkipped) {
  run(true);
  const std::string out = readFile(dir_.file("V1_Out.txt"));
  EXPECT_TRUE(fileExists(dir_.file("V1_Done.txt")));
  const RunSummary again = run(true);
  EXPECT_EQ(2, again.skipped);
  EXPECT_EQ(0, again.analysed);
  EXPECT_EQ("--- Up to date, skipped : " + dir_.file("V1.csv"), sink_.lines[0]);
  EXPECT_EQ(out, readFile(dir_.file("V1_Out.txt")));

  // Without the option every log is analysed.
  const RunSummary all = run(false);
  EXPECT_EQ(2, all.analysed);
  EXPECT_EQ(0, all.skipped);
}

// What makes a log's outputs out of date: each case changes one thing after
// a complete run; V1 is analysed again and V2, untouched, is skipped (unless
// the change concerns both).
TEST_F(UpToDateTest, ChangesThatCallForAnalysis) {
  struct Case {
    const char* name;
    std::function<void(UpToDateTest&)> change;
    int analysed;
  };
  const Case cases[] = {
      {"log touched", [](UpToDateTest& t) { touchLater(t.dir_.file("V1.csv")); }, 1},
      {"log rewritten with other bytes",
       [](UpToDateTest& t) { writeFile(t.dir_.file("V1.csv"), vehicleLog(1, 3, 100)); }, 1},
      {"GPS file removed",
       [](UpToDateTest& t) { std::filesystem::remove(t.dir_.file("V1_GPS.csv")); }, 1},
      {"map page removed",
       [](UpToDateTest& t) {
         std::filesystem::remove(t.dir_.file("Map_100.0021_2021-03-02.html"));
       },
       1},
      {"day summary older than the log",
       [](UpToDateTest& t) {
         touchLater(t.dir_.file("V1.csv"), 2);
         touchLater(t.dir_.file("V1_Out.txt"), 1);
       },
       1},
      {"vehicle index changed",
       [](UpToDateTest& t) { touchLater(t.dir_.file("Index_ID_Num_ANSI.txt")); }, 2},
      {"settings file changed", [](UpToDateTest& t) { touchLater(t.dir_.file("Voltaryn.ini")); },
       2},
      {"speed changed", [](UpToDateTest& t) { t.settings_.MinSpeed = minSpeedOfKmh("10"); }, 2},
      {"map key changed", [](UpToDateTest& t) { t.settings_.map.appKey = "abc123"; }, 2},
      {"map step no longer ticked",
       [](UpToDateTest& t) { t.settings_.steps.set(mapPagesStep(), false); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_ = allSteps();
    run(true);
    c.change(*this);
    const RunSummary summary = run(true);
    EXPECT_EQ(c.analysed, summary.analysed);
    EXPECT_EQ(2 - c.analysed, summary.skipped);
  }
}

// A run cut short removes the stamp of the log it was rewriting, so that
// outputs made with other settings are never taken for current.
TEST_F(UpToDateTest, FailureLeavesNoStampOverChangedOutputs) {
  run(true);
  settings_.MinSpeed = minSpeedOfKmh("30");
  // The first page of V1 cannot be written: the map step fails after the
  // day summary of 30 km/h was written.
  const std::string page = dir_.file("Map_100.0021_2021-03-01.html");
  std::filesystem::remove(page);
  std::filesystem::create_directory(page);
  EXPECT_EQ(1, run(true).failed);
  EXPECT_FALSE(fileExists(dir_.file("V1_Done.txt")));
  std::filesystem::remove(page);
  settings_ = allSteps();
  run(true);
  EXPECT_EQ(sink_.lines.end(), std::find(sink_.lines.begin(), sink_.lines.end(),
                                         "--- Up to date, skipped : " + dir_.file("V1.csv")));
}

// The stamp holds the ticked steps in run order and, for each, what its
// outputs depend on; a stamp written by an earlier build must still match.
TEST(StampText, LinesOfTheTickedSteps) {
  TempDir dir;
  writeFile(dir.file("V1.csv"), "x");
  writeFile(dir.file("Index_ID_Num_ANSI.txt"), "21,100.0021,R,U\r\n");
  const StampInputs in{dir.file("V1.csv"), "sub\\V1", dir.file("Index_ID_Num_ANSI.txt"),
                       dir.file("Voltaryn.ini")};
  const std::string head = "voltaryn run stamp 1\nlog " + stampIdentity(in.log) + "\nindex " +
                           stampIdentity(in.indexFile) + "\n";
  const std::string out = "minspeed 1.3888888888888888\nitem sub\\V1\n";
  const std::string map = "mapspeed 1.3888888888888888\nsettings -\nlibrary " +
                          stampFingerprint("maps.example\nkey") + "\n";
  struct Case {
    std::vector<const char*> steps;
    std::string text;
  };
  const Case cases[] = {
      {{"gps"}, head + "steps gps\n"},
      {{"out"}, head + "steps out\n" + out},
      {{"map", "gps"}, head + "steps gps map\n" + map},
      {{"gps", "out", "map"}, head + "steps gps out map\n" + out + map},
  };
  AnalysisSettings settings = allSteps();
  settings.map.sdkHost = "maps.example";
  settings.map.appKey = "key";
  for (const Case& c : cases) {
    settings.steps = StepSet();
    for (const char* name : c.steps) settings.steps.set(*findLogStep(name), true);
    EXPECT_EQ(c.text, stampText(in, settings));
  }
  EXPECT_EQ("cbf29ce484222325", stampFingerprint(""));
  EXPECT_EQ("af63dc4c8601ec8c", stampFingerprint("a"));
  EXPECT_EQ("0.5", stampReal(0.5));
}

TEST(MapPagesOf, NamesFromTheDaySummary) {
  TempDir dir;
  // Written in the legacy code page, as the daily summary writes it.
  writeFile(
      dir.file("A_Out.txt"),
      encodeLegacy("header\r\n  1, 101.0021, 2021-03-01,  7\r\n  1,법인 택시, 2021-03-02,1\r\n"));
  EXPECT_EQ((std::vector<std::string>{dir.file("Map_101.0021_2021-03-01.html"),
                                      dir.file("Map_법인 택시_2021-03-02.html")}),
            mapPagesOf(dir.file("A.csv")));
  EXPECT_TRUE(mapPagesOf(dir.file("B.csv")).empty());
}

}  // namespace
}  // namespace core
