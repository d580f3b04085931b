// The day records of the fixture fleet (tests/data) against the values that
// tests/data/README.md works out by hand. The golden files hold the same
// records, but VOLTARYN_UPDATE_GOLDEN=1 rewrites them; these values do not
// move with the code.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/gps/extract_gps.h"
#include "core/summary/collect_day.h"
#include "core/text/line_list.h"
#include "core/vehicles/vehicle_index.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::CollectingSink;
using testing_util::sourceDir;
using testing_util::TempDir;

// The columns of each day record of a day summary file, blanks around each
// column taken off, with the header's names as keys.
class DaySummary {
 public:
  explicit DaySummary(const std::string& path) {
    LineList lines;
    lines.loadFromFile(path);
    for (std::size_t i = 0; i < lines.count(); ++i) rows_.push_back(columns(lines[i]));
  }
  std::size_t days() const { return rows_.empty() ? 0 : rows_.size() - 1; }
  // Column `name` of day `day` (from 0); "?" when there is none.
  std::string at(std::size_t day, std::string_view name) const {
    const std::vector<std::string>& header = rows_.at(0);
    for (std::size_t c = 0; c < header.size(); ++c) {
      if (header[c] == name) return rows_.at(day + 1).at(c);
    }
    return "?";
  }

 private:
  static std::vector<std::string> columns(std::string_view line) {
    std::vector<std::string> result;
    for (std::size_t start = 0;;) {
      const std::size_t comma = line.find(',', start);
      std::string_view column = line.substr(start, comma - start);
      column.remove_prefix(std::min(column.size(), column.find_first_not_of(' ')));
      column.remove_suffix(column.size() - (column.find_last_not_of(' ') + 1));
      result.emplace_back(column);
      if (comma == std::string_view::npos) return result;
      start = comma + 1;
    }
  }
  std::vector<std::vector<std::string>> rows_;
};

class FixtureDays : public ::testing::Test {
 protected:
  // Extracts and summarises the fixture log `base` with the speed box at 5
  // km/h, as a collection run does, and reads the day summary file.
  DaySummary summarise(const std::string& base) {
    const std::string data = sourceDir() + "tests/data/";
    std::filesystem::copy_file(data + "2021-03/" + base + ".csv", dir_.file(base + ".csv"));
    CollectingSink sink;
    VehicleIndex index;
    const IndexSettings settings = InitCarNo(data + "Index_ID_Num_ANSI.txt", index, sink);
    ExtractGPS(dir_.file(base + ".csv"), sink);
    DaySummaryOptions options;
    options.header = settings.OutHeader;
    options.sampleSeconds = settings.SampleSeconds;
    options.sampleInterval = settings.SampleInterval;
    options.minSpeed = minSpeedOf("5");
    options.gpsFileText = base;
    CollectDay(dir_.file(base + ".csv"), options, index, sink);
    return DaySummary(dir_.file(base + "_Out.txt"));
  }

  TempDir dir_;
};

struct Expected {
  const char* column;
  const char* value;
};

void expectDay(const DaySummary& summary, std::size_t day, const std::vector<Expected>& expected) {
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.column);
    EXPECT_EQ(e.value, summary.at(day, e.column));
  }
}

TEST_F(FixtureDays, E1DrivesNorthAcrossMidnight) {
  const DaySummary e1 = summarise("E1");
  ASSERT_EQ(2u, e1.days());
  {
    SCOPED_TRACE("2021-03-01");
    expectDay(e1, 0,
              {{"Groups", "1"},
               {"CarNO", "101.0021"},
               {"Dates", "2021-03-01"},
               {"DistGPS", "42"},
               {"DistCan", "55"},
               {"MaxR", "56"},
               {"RunTime", "00:00:04"},
               {"RunStart", "23:59:52"},
               {"fRuntime", "0.00004630"},
               {"SOCstr", "80"},
               {"SOCend", "79"},
               {"GPS-File", "E1"},
               {"GPS-str", "1"},
               {"GPS-end", "9"},
               {"GPS-Lat", "37.500500"},
               {"GPS-Lon", "127.000100"},
               {"Region", "서울"},
               {"Usage", "택시"}});
  }
  {
    SCOPED_TRACE("2021-03-02");
    expectDay(e1, 1,
              {{"Dates", "2021-03-02"},
               {"DistGPS", "26"},
               {"RunTime", "00:00:04"},
               {"DistCan", "28"},
               {"MaxR", "26"},
               {"GPS-str", "10"},
               {"GPS-end", "15"}});
  }
}

TEST_F(FixtureDays, E2ChargesAcrossMidnight) {
  const DaySummary e2 = summarise("E2");
  ASSERT_EQ(2u, e2.days());
  {
    SCOPED_TRACE("2021-03-01");
    expectDay(e2, 0,
              {{"CarNO", "102.0022"},
               {"ChrTime", "00:00:03"},
               {"fChrTime", "0.00003472"},
               {"ChrStart", "23:59:58"},
               {"DistGPS", "0"},
               {"Region", "경기 수원"},
               {"Usage", "화물"}});
  }
  {
    SCOPED_TRACE("2021-03-02");
    expectDay(e2, 1, {{"ChrTime", "00:00:01"}, {"ChrStart", "00:00:01"}, {"SOCend", "52"}});
  }
}

TEST_F(FixtureDays, E3HasAFixedCarCodeAndOneShortDay) {
  const DaySummary e3 = summarise("E3");
  ASSERT_EQ(1u, e3.days());
  expectDay(e3, 0,
            {{"Groups", "9"},
             {"CarNO", "957.0236"},
             {"Dates", "2021-03-02"},
             {"RunStart", "10:00:01"},
             {"DistGPS", "7"},
             {"RunTime", "00:00:02"},
             {"DistCan", "9"},
             {"SOCend", "0"},
             {"Region", "-"},
             {"Usage", "-"}});
}

TEST_F(FixtureDays, E4WithoutPositionsHasOnlyTheHeader) {
  const DaySummary e4 = summarise("E4");
  EXPECT_EQ(0u, e4.days());
}

}  // namespace
}  // namespace core
