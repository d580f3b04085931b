#include "core/collection/steps.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/testing.h"

namespace core {
namespace {

using Names = std::vector<std::string>;

StepSet stepsNamed(const Names& names) {
  StepSet steps;
  for (const std::string& name : names) steps.set(*findLogStep(name), true);
  return steps;
}

// The captions are the window's boxes and the log's "(GPS file)"; the names
// are the command line's options and the stamp's words. Both are read by
// users and scripts, so their order and spelling are fixed.
TEST(LogSteps, CaptionsAndNamesInRunOrder) {
  Names captions;
  Names names;
  for (const LogStep& step : logSteps()) {
    captions.emplace_back(step.caption);
    names.emplace_back(step.name);
  }
  EXPECT_EQ((Names{"GPS file", "Out File", "Map file", "Drives file"}), captions);
  EXPECT_EQ((Names{"gps", "out", "map", "drives"}), names);
  EXPECT_EQ(&daySummaryStep(), findLogStep("out"));
  EXPECT_EQ(&mapPagesStep(), findLogStep("map"));
  EXPECT_EQ(nullptr, findLogStep("Out File"));
  EXPECT_STREQ("", stepCaption(nullptr));
  EXPECT_STREQ("Map file", stepCaption(&mapPagesStep()));
}

TEST(LogSteps, OutputsOfOneLog) {
  testing_util::TempDir dir;
  const std::string log = dir.file("A1.csv");
  testing_util::writeFile(dir.file("A1_Out.txt"), "header\r\n  1, 101.0021, 2021-03-01,  7\r\n");
  EXPECT_EQ(Names{dir.file("A1_GPS.csv")}, findLogStep("gps")->outputs(log));
  EXPECT_EQ(Names{dir.file("A1_Out.txt")}, daySummaryStep().outputs(log));
  EXPECT_EQ(Names{dir.file("Map_101.0021_2021-03-01.html")}, mapPagesStep().outputs(log));
  EXPECT_EQ((Names{dir.file("A1_Drives.csv"), dir.file("A1_Charges.csv"),
                   dir.file("A1_Quality.csv"), dir.file("A1_Stops.csv")}),
            findLogStep("drives")->outputs(log));
}

// The daily summary alone runs when no step is chosen; counting before a
// step weighs a log's progress.
TEST(StepSet, DefaultsCountsAndEquality) {
  EXPECT_EQ(stepsNamed({"out"}), StepSet::defaults());
  EXPECT_EQ(stepsNamed({"gps", "out", "map", "drives"}), StepSet::all());
  EXPECT_TRUE(StepSet().empty());
  struct Case {
    Names ticked;
    int count;
    int beforeMaps;
  };
  const Case cases[] = {
      {{}, 0, 0}, {{"map"}, 1, 0}, {{"gps", "map"}, 2, 1}, {{"gps", "out", "map"}, 3, 2}};
  for (const Case& c : cases) {
    const StepSet steps = stepsNamed(c.ticked);
    EXPECT_EQ(c.count, steps.count());
    EXPECT_EQ(c.beforeMaps, steps.countBefore(mapPagesStep()));
  }
  StepSet steps = StepSet::all();
  steps.set(daySummaryStep(), false);
  EXPECT_EQ(stepsNamed({"gps", "map", "drives"}), steps);
}

// scripts/slurm/submit keeps its own list of the step names, which must be
// the table's, in the same order.
TEST(LogSteps, SlurmSubmitKnowsEveryStep) {
  const std::string script = testing_util::readFile(VOLTARYN_SOURCE_DIR "/scripts/slurm/submit");
  std::istringstream lines(script);
  std::string listed;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("known_steps=(")) listed = line;
  }
  std::string expected = "known_steps=(";
  for (const LogStep& step : logSteps()) {
    expected += std::string(&step == logSteps().data() ? "" : " ") + step.name;
  }
  EXPECT_EQ(expected + ")", listed);
}

}  // namespace
}  // namespace core
