#include "core/collection/log_analysis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "core/error.h"
#include "core/progress.h"
#include "core/vehicles/vehicle_index.h"
#include "tests/fleet_test_util.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::TempDir;
using testing_util::writeFile;

// A sink that asks for a stop once it has been given `count` lines that
// start with `prefix` (never for an empty prefix).
class StopAfterPrefix : public testing_util::CollectingSink {
 public:
  StopAfterPrefix(std::string prefix, int count) : prefix_(std::move(prefix)), count_(count) {}
  bool stopRequested() override {
    if (prefix_.empty()) return false;
    int seen = 0;
    for (const std::string& line : lines) seen += line.starts_with(prefix_) ? 1 : 0;
    return seen >= count_;
  }

 private:
  std::string prefix_;
  int count_;
};

// After a stop or a failure, the progress tells the step that ended and the
// day records that the daily summary had written before it.
TEST(AnalyzeLog, ProgressAfterAStopOrAFailure) {
  struct Case {
    const char* name;
    const char* stopAfter;  // a stop once the sink has had `times` such lines
    int times;
    bool pageFolder;  // a folder in the place of the second day's page
    bool stops;       // else fails
    const LogStep* step;
    std::int64_t dayRecords;
  };
  const Case cases[] = {
      {"stop in the daily summary", "--- Read : ", 2, false, true, &daySummaryStep(), 0},
      {"stop in the map step", "--- End Count : ", 1, false, true, &mapPagesStep(), 3},
      {"failure in the map step", "", 0, true, false, &mapPagesStep(), 3},
  };
  const VehicleIndex index = fleet_test::fleetIndex();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string log = dir.file("V1.csv");
    writeFile(log, fleet_test::vehicleLog(1, 3, 20));
    if (c.pageFolder) std::filesystem::create_directory(dir.file("Map_100.0021_2021-03-02.html"));
    StopAfterPrefix sink(c.stopAfter, c.times);
    AnalysisProgress progress;
    bool stopped = false;
    bool failed = false;
    try {
      analyzeLog(log, "V1", fleet_test::allSteps(), index, sink, progress);
    } catch (const RunStopped&) {
      stopped = true;
    } catch (const Error&) {
      failed = true;
    }
    EXPECT_EQ(c.stops, stopped);
    EXPECT_EQ(!c.stops, failed);
    EXPECT_EQ(c.step, progress.step);
    EXPECT_EQ(c.dayRecords, progress.dayRecords);
  }
}

}  // namespace
}  // namespace core
