#include "core/collection/up_to_date.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/collection/collection_run.h"
#include "core/records/day_record_format.h"
#include "core/records/event_tables.h"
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
// a complete run and names the logs analysed again; the others are skipped.
// V1 is vehicle 21 and V2 vehicle 22 of the index.
TEST_F(UpToDateTest, ChangesThatCallForAnalysis) {
  struct Case {
    const char* name;
    std::function<void(UpToDateTest&)> change;
    std::vector<std::string> analysed;
  };
  const Case cases[] = {
      {"log touched", [](UpToDateTest& t) { touchLater(t.dir_.file("V1.csv")); }, {"V1"}},
      {"log rewritten with other bytes",
       [](UpToDateTest& t) { writeFile(t.dir_.file("V1.csv"), vehicleLog(1, 3, 100)); },
       {"V1"}},
      {"GPS file removed",
       [](UpToDateTest& t) { std::filesystem::remove(t.dir_.file("V1_GPS.csv")); },
       {"V1"}},
      {"map page removed",
       [](UpToDateTest& t) {
         std::filesystem::remove(t.dir_.file("Map_100.0021_2021-03-02.html"));
       },
       {"V1"}},
      {"day summary older than the log",
       [](UpToDateTest& t) {
         touchLater(t.dir_.file("V1.csv"), 2);
         touchLater(t.dir_.file("V1_Out.txt"), 1);
       },
       {"V1"}},
      {"index file rewritten unchanged",
       [](UpToDateTest& t) { touchLater(t.dir_.file("Index_ID_Num_ANSI.txt")); },
       {}},
      {"V1's index line changed", [](UpToDateTest& t) { t.index_.setRegion(21, "R2"); }, {"V1"}},
      {"V2's index line changed", [](UpToDateTest& t) { t.index_.setUsage(22, "U2"); }, {"V2"}},
      {"a line of a vehicle not in the run changed",
       [](UpToDateTest& t) { t.index_.setCarNo(29, "100.0099"); },
       {}},
      {"settings file edited, the map library the same",
       [](UpToDateTest& t) {
         writeFile(t.dir_.file("Voltaryn.ini"), "; map\r\n[Map]\r\nSdkHost=maps.example\r\n");
         touchLater(t.dir_.file("Voltaryn.ini"));
       },
       {}},
      {"day summary header changed",
       [](UpToDateTest& t) { t.settings_.summary.header += " "; },
       {"V1", "V2"}},
      {"seconds sampled changed",
       [](UpToDateTest& t) { t.settings_.summary.sampleSeconds &= ~std::uint64_t{1}; },
       {"V1", "V2"}},
      {"sample interval changed",
       [](UpToDateTest& t) { t.settings_.summary.sampleInterval = 2; },
       {"V1", "V2"}},
      {"speed changed",
       [](UpToDateTest& t) {
         t.settings_.MinSpeed = t.settings_.drivesMinSpeed = minSpeedOfKmh("10");
       },
       {"V1", "V2"}},
      {"map key changed", [](UpToDateTest& t) { t.settings_.map.appKey = "abc123"; }, {"V1", "V2"}},
      {"map host changed",
       [](UpToDateTest& t) { t.settings_.map.sdkHost = "maps2.example"; },
       {"V1", "V2"}},
      {"map step no longer ticked",
       [](UpToDateTest& t) { t.settings_.steps.set(mapPagesStep(), false); },
       {"V1", "V2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Logs that an earlier case moved into the future would stay newer than
    // their outputs.
    writeFile(dir_.file("V1.csv"), vehicleLog(1, 2, 100));
    settings_ = allSteps();
    index_ = fleetIndex();
    run(true);
    c.change(*this);
    run(true);
    std::vector<std::string> analysed;
    for (const char* log : {"V1", "V2"}) {
      const std::string skipped = "--- Up to date, skipped : " + dir_.file(log) + ".csv";
      if (std::find(sink_.lines.begin(), sink_.lines.end(), skipped) == sink_.lines.end()) {
        analysed.emplace_back(log);
      }
    }
    EXPECT_EQ(c.analysed, analysed);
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

// The stamp holds the ticked steps in run order, the index lines of the
// vehicles looked up and, for each step, what its outputs depend on.
TEST(StampText, LinesOfTheTickedSteps) {
  TempDir dir;
  writeFile(dir.file("V1.csv"), "x");
  const StampInputs in{dir.file("V1.csv"), "sub\\V1"};
  const std::string head = "voltaryn run stamp 2\nlog " + stampIdentity(in.log) + "\n";
  const std::string out = "header " + stampFingerprint(kOutHeader) +
                          "\nsamples fffffffffffffff 1\n"
                          "minspeed 1.3888888888888888\nitem sub\\V1\n";
  const std::string map =
      "mapspeed 1.3888888888888888\nlibrary " + stampFingerprint("maps.example\nkey") + "\n";
  const std::string drives =
      "drivespeed 1.3888888888888888\nsessiongap 300\ncolumns " +
      stampFingerprint(headerOf(kDrivesTable) + "\n" + headerOf(kChargesTable) + "\n" +
                       headerOf(kQualityTable) + "\n" + headerOf(kStopsTable) + "\n") +
      "\n";
  VehicleIndex index;
  index.set(21, "100.0021", "광주", "법인 택시");
  struct Case {
    std::vector<const char*> steps;
    std::set<int> vehicles;
    std::string text;
  };
  const Case cases[] = {
      {{"gps"}, {}, head + "steps gps\n"},
      {{"out"}, {21}, head + "steps out\nvehicle 21 100.0021,광주,법인 택시\n" + out},
      {{"map", "gps"}, {}, head + "steps gps map\n" + map},
      // A slot no line named, and a number with a fixed code.
      {{"gps", "out", "map"},
       {22, 9997},
       head + "steps gps out map\nvehicle 22 ,,\nvehicle 9997 944.4444,-,-\n" + out + map},
      {{"out", "drives"},
       {21},
       head + "steps out drives\nvehicle 21 100.0021,광주,법인 택시\n" + out + drives},
      // Without the daily summary the drives name the rows and the item.
      {{"drives"},
       {21},
       head + "steps drives\nvehicle 21 100.0021,광주,법인 택시\nsamples fffffffffffffff 1\n" +
           drives + "item sub\\V1\n"},
  };
  AnalysisSettings settings = allSteps();
  settings.map.sdkHost = "maps.example";
  settings.map.appKey = "key";
  for (const Case& c : cases) {
    settings.steps = StepSet();
    for (const char* name : c.steps) settings.steps.set(*findLogStep(name), true);
    EXPECT_EQ(c.text, stampText(in, settings, index, c.vehicles));
  }
  EXPECT_EQ("cbf29ce484222325", stampFingerprint(""));
  EXPECT_EQ("af63dc4c8601ec8c", stampFingerprint("a"));
  EXPECT_EQ("0.5", stampReal(0.5));
}

// A stamp that a run of today would not write is never taken for current:
// one of the earlier format, which held the index file's size and time, and
// one whose vehicle line does not read as today's.
TEST_F(UpToDateTest, StampsOfOtherFormsAreNotCurrent) {
  run(true);
  const std::string stamp = dir_.file("V1_Done.txt");
  const std::string current = readFile(stamp);
  const StampInputs in{dir_.file("V1.csv"), "V1"};
  ASSERT_TRUE(isUpToDate(in, settings_, index_));
  // The stamp less its lines that begin with one of `prefixes`.
  const auto without = [&](std::initializer_list<std::string_view> prefixes) {
    std::string kept;
    for (std::size_t at = 0, end; at < current.size(); at = end) {
      end = current.find('\n', at) + 1;
      const std::string_view line = std::string_view(current).substr(at, end - at);
      if (std::none_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view p) { return line.starts_with(p); })) {
        kept += line;
      }
    }
    return kept;
  };
  const std::string steps = without({"voltaryn", "log", "vehicle", "header", "samples"});
  const std::string vehicleless = without({"vehicle"});
  const std::size_t vehicle = current.find("vehicle 21 ");
  ASSERT_NE(std::string::npos, vehicle);
  const std::string before = current.substr(0, vehicle);
  const std::string after = current.substr(current.find('\n', vehicle) + 1);
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"earlier format", "voltaryn run stamp 1\nlog " + stampIdentity(in.log) + "\nindex " +
                             stampIdentity(dir_.file("Index_ID_Num_ANSI.txt")) + "\n" + steps},
      {"first line of the earlier format",
       "voltaryn run stamp 1" + current.substr(current.find('\n'))},
      {"vehicle line that does not read", before + "vehicle x21 100.0021,R,U\n" + after},
      {"vehicle number written otherwise", before + "vehicle 021 100.0021,R,U\n" + after},
      {"vehicle line of other texts", before + "vehicle 21 100.0021,R,U2\n" + after},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(stamp, c.text);
    EXPECT_FALSE(isUpToDate(in, settings_, index_));
  }
  writeFile(stamp, current);
  EXPECT_TRUE(isUpToDate(in, settings_, index_));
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
