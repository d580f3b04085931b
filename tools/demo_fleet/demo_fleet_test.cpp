/*
 * Checks the demo fleet writers through the files they produce. A vehicle log, written once per
 * suite, is split into CRLF lines and comma fields by the local helpers. It is then checked for
 * one record per second, byte-for-byte repeatability and plausible driving, charging and GPS
 * behaviour. A six-vehicle, two-month data set, also written once, is read back through
 * core::LineList to check the progress lines, the lists, the map settings and the legacy-code-page
 * index. Smaller tests cover the list builders for a two-vehicle fleet and the rejection of
 * out-of-range options before anything is written.
 */
#include "tools/demo_fleet/demo_fleet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/maps/map_settings.h"
#include "core/text/code_page.h"
#include "core/text/line_list.h"
#include "tests/testing.h"
#include "tools/demo_fleet/data_set.h"

namespace demo {
namespace {

using testing_util::TempDir;

// Metres per degree of latitude, used to turn consecutive fixes into metre steps; longitude
// degrees are shortened by the cosine of the latitude below.
constexpr double kMetresPerDegree = 111195.0;

// Splits on CRLF only. A trailing CRLF adds no empty last line, because start jumps past the end;
// a last line without CRLF is still kept. Empty input gives no lines. The views point into
// `bytes`, which must outlive them.
std::vector<std::string_view> splitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Always yields at least one field: "" gives one empty field and "a," gives "a" and "". When no
// comma is left, substr with npos takes the rest of the line.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

// std::stod throws std::invalid_argument on text that does not start with a number, so a malformed
// field fails the test loudly.
double number(std::string_view text) { return std::stod(std::string(text)); }

// Two days of a busy taxi in Gwangju across the end of February, written
// once for all behaviour tests.
class VehicleLogTest : public ::testing::Test {
 protected:
  static constexpr const char* kId = "VLT-EV-C-0042";
  static constexpr int kDays = 2;

  // The log is written once for the whole suite. The fixtures are static, so they are held through
  // pointers created here and freed in TearDownTestSuite. The arguments are start date 2021-02-28,
  // two days and seed 11.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    profile_.centreLat = 35.1595;
    profile_.centreLon = 126.8526;
    profile_.tripsPerDay = 9;
    writeVehicleLog(dir_->file("taxi.csv"), kId, 2021, 2, 28, kDays, 11, profile_);
    bytes_ = new std::string(testing_util::readFile(dir_->file("taxi.csv")));
    lines_ = new std::vector<std::string_view>(splitLines(*bytes_));
  }
  static void TearDownTestSuite() {
    // lines_ holds views into *bytes_, so it goes first.
    delete lines_;
    delete bytes_;
    delete dir_;
  }

  static TempDir* dir_;
  static std::string* bytes_;
  static std::vector<std::string_view>* lines_;
  static VehicleProfile profile_;
};

TempDir* VehicleLogTest::dir_ = nullptr;
std::string* VehicleLogTest::bytes_ = nullptr;
std::vector<std::string_view>* VehicleLogTest::lines_ = nullptr;
VehicleProfile VehicleLogTest::profile_;

TEST_F(VehicleLogTest, OneRecordPerSecondAcrossMidnight) {
  // One line per second: 2 × 86400 = 172800 lines.
  ASSERT_EQ(kDays * 86400u, lines_->size());
  EXPECT_EQ("\r\n", std::string_view(*bytes_).substr(bytes_->size() - 2));
  const char* dates[kDays] = {"2021-02-28", "2021-03-01"};
  char time[16];
  for (std::size_t n = 0; n < lines_->size(); ++n) {
    std::string_view line = (*lines_)[n];
    std::vector<std::string_view> f = splitFields(line);
    // Row n is second n of its day; for example, n = 86399 gives 23:59:59 on dates[0], and n =
    // 86400 gives 00:00:00 on dates[1]. 2021 is not a leap year, so the day after 02-28 is 03-01.
    int second = static_cast<int>(n % 86400);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", second / 3600, second / 60 % 60,
                  second % 60);
    // Every row has at least 28 fields, no spaces, quotes or stray CR/LF, and a non-empty field 27
    // whose first character is one of C, N and -.
    bool ok = f.size() >= 28 && f[0] == kId && f[1] == dates[n / 86400] && f[2] == time &&
              line.find_first_of(" \"\r\n") == std::string_view::npos && !f[27].empty() &&
              std::string_view("CN-").find(f[27][0]) != std::string_view::npos;
    ASSERT_TRUE(ok) << "line " << n + 1 << ": " << line;
  }
  EXPECT_TRUE((*lines_)[86399].starts_with("VLT-EV-C-0042,2021-02-28,23:59:59,"));
  EXPECT_TRUE((*lines_)[86400].starts_with("VLT-EV-C-0042,2021-03-01,00:00:00,"));
}

TEST_F(VehicleLogTest, SameArgumentsGiveSameBytes) {
  struct Case {
    const char* name;
    const char* id;
    unsigned seed;
    bool same;
  };
  const Case cases[] = {
      {"same arguments", kId, 11, true},
      {"other seed", kId, 12, false},
      {"other vehicle", "VLT-EV-C-0043", 11, false},
  };
  // One day is enough: the first day of the suite's log is its own prefix.
  std::string_view firstDay =
      std::string_view(*bytes_).substr(0, (*lines_)[86400].data() - bytes_->data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir_->file(std::string(c.name) + ".csv");
    writeVehicleLog(path, c.id, 2021, 2, 28, 1, c.seed, profile_);
    // A different seed or a different vehicle identifier must change the bytes, so both feed the
    // generated values.
    EXPECT_EQ(c.same, testing_util::readFile(path) == firstDay);
  }
}

TEST_F(VehicleLogTest, DrivesParksChargesAndLosesGps) {
  int dropouts = 0, risingCharge = 0, drivingRows = 0, acceptedSteps = 0, steps = 0;
  int nightMoves = 0, fallingWhileDriving = 0;
  // The length of one degree of longitude at the profile's centre latitude.
  double lonScale = kMetresPerDegree * std::cos(profile_.centreLat * std::numbers::pi / 180);
  std::vector<std::string_view> previous;
  for (std::string_view line : *lines_) {
    std::vector<std::string_view> f = splitFields(line);
    std::string_view time = f[2];
    // Field 22 must be "0" for every row between 03:00:00 and 04:59:59; the times compare
    // correctly as strings because they are zero-padded.
    if (time >= "03:00:00" && time < "05:00:00" && f[22] != "0") ++nightMoves;
    // A longitude of exactly "0.0" marks a row without a GPS fix.
    bool fix = f[14] != "0.0";
    if (!fix) ++dropouts;
    double speed = number(f[17]);
    EXPECT_LE(speed, 25.0) << line;
    if (fix) {
      EXPECT_NEAR(profile_.centreLat, number(f[15]), 0.1) << line;
      EXPECT_NEAR(profile_.centreLon, number(f[14]), 0.1) << line;
    }
    if (!previous.empty()) {
      double soc = number(f[21]), previousSoc = number(previous[21]);
      if (f[27][0] == 'C' && soc > previousSoc) ++risingCharge;
      if (f[24] == "D" && soc < previousSoc) ++fallingWhileDriving;
      // Steps are measured only between two consecutive fixed rows while the speed is above 1.4
      // m/s, so dropouts and parking jitter are left out.
      if (speed > 1.4 && fix && previous[14] != "0.0") {
        ++drivingRows;
        double north = (number(f[15]) - number(previous[15])) * kMetresPerDegree;
        double east = (number(f[14]) - number(previous[14])) * lonScale;
        double step = std::hypot(north, east);
        ++steps;
        // 200/9 ≈ 22.2 m per one-second step; at least 95 % of driving steps must be positive and
        // below it.
        if (step > 0 && step < 200.0 / 9) ++acceptedSteps;
      }
    }
    previous = std::move(f);
  }
  EXPECT_GT(dropouts, 0);
  EXPECT_GT(risingCharge, 0);
  EXPECT_GT(fallingWhileDriving, 0);
  EXPECT_EQ(0, nightMoves) << "moving between 03:00 and 05:00";
  // More than 7200 driving rows over the two days, that is, over two hours of moving.
  EXPECT_GT(drivingRows, 2 * 3600) << "a taxi drives hours a day";
  EXPECT_GT(acceptedSteps, steps * 95 / 100);
}

// The parent folder does not exist, so creating the file fails. This call leaves out the profile
// and uses the default one.
TEST(VehicleLog, UnwritablePathFails) {
  TempDir dir;
  std::string path = dir.file("missing/x.csv");
  try {
    writeVehicleLog(path, "VLT-EV-A-0018", 2021, 1, 1, 1, 1);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ("Cannot create file \"" + path + "\". No such file or directory",
              std::string(e.what()));
  }
}

// Copies each line of the list into its own string.
std::vector<std::string> lineTexts(const core::LineList& list) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < list.count(); ++i) lines.emplace_back(list[i]);
  return lines;
}

// Reads a text file through core::LineList, so the lines come back as LineList decodes them and
// without their line ends.
std::vector<std::string> lineTexts(const std::string& path) {
  core::LineList list;
  list.loadFromFile(path);
  return lineTexts(list);
}

// Six vehicles over two months, one day each: group 1 holds two vehicles.
class DataSetTest : public ::testing::Test {
 protected:
  // Options are folder, 6 vehicles, 2 months, 1 day per log and seed 3. The progress lines go to
  // the collecting sink for the first test.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    sink_ = new testing_util::CollectingSink;
    writeDataSet(DataSetOptions{root(), 6, 2, 1, 3}, *sink_);
  }
  static void TearDownTestSuite() {
    delete sink_;
    delete dir_;
  }
  // A subfolder of the temporary folder, so the writer has to create it.
  static std::string root() { return dir_->path() + "fleet"; }
  static std::string file(const std::string& name) { return root() + "/" + name; }

  static TempDir* dir_;
  static testing_util::CollectingSink* sink_;
};

TempDir* DataSetTest::dir_ = nullptr;
testing_util::CollectingSink* DataSetTest::sink_ = nullptr;

TEST_F(DataSetTest, WritesListsAndSettings) {
  EXPECT_EQ((std::vector<std::string>{"2021-01: 6 vehicle logs of 1 days",
                                      "2021-02: 6 vehicle logs of 1 days",
                                      "Demo fleet written to " + root()}),
            sink_->lines);
  // All five groups appear in each month, even though six vehicles only fill group 1 twice.
  EXPECT_EQ((std::vector<std::string>{"2021-01/Idata_1_List.csv", "2021-01/Idata_2_List.csv",
                                      "2021-01/Idata_3_List.csv", "2021-01/Idata_4_List.csv",
                                      "2021-01/Idata_5_List.csv", "2021-02/Idata_1_List.csv",
                                      "2021-02/Idata_2_List.csv", "2021-02/Idata_3_List.csv",
                                      "2021-02/Idata_4_List.csv", "2021-02/Idata_5_List.csv"}),
            lineTexts(file("Auto_Collect.txt")));
  EXPECT_EQ((std::vector<std::string>{"Idata_1_List_Result.txt", "Idata_2_List_Result.txt",
                                      "Idata_3_List_Result.txt", "Idata_4_List_Result.txt",
                                      "Idata_5_List_Result.txt"}),
            lineTexts(file("Result_Merge.txt")));
  // The top-level group list names the logs of every month with their folder, while a month's own
  // list names them bare.
  EXPECT_EQ((std::vector<std::string>{"2021-01/V0018_202101", "2021-01/V0023_202101",
                                      "2021-02/V0018_202102", "2021-02/V0023_202102"}),
            lineTexts(file("Idata_1_List.csv")));
  EXPECT_EQ((std::vector<std::string>{"V0018_202102", "V0023_202102"}),
            lineTexts(file("2021-02/Idata_1_List.csv")));
  EXPECT_EQ((std::vector<std::string>{"V0019_202101"}),
            lineTexts(file("2021-01/Idata_2_List.csv")));

  core::MapSettings map;
  core::applyMapIni(testing_util::readFile(file("Voltaryn.ini")), map);
  EXPECT_EQ("localhost:8000", map.sdkHost);
  EXPECT_EQ("00000000000000000000000000000000", map.appKey);
  EXPECT_EQ("http://localhost:8000/Map/", map.serverUrl);
}

TEST_F(DataSetTest, IndexFileInLegacyCodePageMatchesTheLogs) {
  std::string raw = testing_util::readFile(file("Index_ID_Num_ANSI.txt"));
  std::vector<std::string> index = lineTexts(file("Index_ID_Num_ANSI.txt"));
  std::string utf8;
  for (const std::string& line : index) utf8 += line + "\r\n";
  // Lines re-joined with CRLF and re-encoded must reproduce the raw file exactly, so every line,
  // the last one included, ends in CRLF.
  EXPECT_EQ(core::encodeLegacy(utf8), raw) << "written in the legacy code page";
  EXPECT_NE(utf8, raw) << "Korean texts are not left in UTF-8";

  const std::vector<std::string> regions = {"광주", "군산", "김해", "남양주", "당진",
                                            "대전", "목포", "무안", "보령",   "서울",
                                            "순천", "신안", "영광", "제주",   "천안"};
  const std::vector<std::string> usages = {"택시", "자가용", "업무용", "렌터카", "화물"};
  ASSERT_EQ(6u, index.size());
  for (std::size_t k = 0; k < index.size(); ++k) {
    SCOPED_TRACE(index[k]);
    std::vector<std::string_view> f = splitFields(index[k]);
    ASSERT_EQ(4u, f.size());
    // Index numbers start at 18, and vehicles are dealt to groups 1 to 5 in turn: k = 5 gives
    // number 23 in group 1, next to 18.
    int n = 18 + static_cast<int>(k);
    char expectedTail[16];
    std::snprintf(expectedTail, sizeof expectedTail, ".%04d", n);
    int group = static_cast<int>(k % 5) + 1;
    EXPECT_EQ(std::to_string(n), f[0]);
    EXPECT_EQ(8u, f[1].size());
    EXPECT_EQ(static_cast<char>('0' + group), f[1][0]);
    // Characters 3 to 7 of the 8-character code are a dot and the zero-padded index number, and
    // character 0 is the group digit.
    EXPECT_EQ(expectedTail, f[1].substr(3));
    EXPECT_NE(regions.end(), std::find(regions.begin(), regions.end(), f[2]));
    EXPECT_NE(usages.end(), std::find(usages.begin(), usages.end(), f[3]));

    // The vehicle's log is named in its group's list, and its identifier
    // carries the index number in characters 10 to 13.
    char base[24];
    std::snprintf(base, sizeof base, "V%04d_202101", n);
    std::vector<std::string> list =
        lineTexts(file("2021-01/Idata_" + std::to_string(group) + "_List.csv"));
    EXPECT_NE(list.end(), std::find(list.begin(), list.end(), base));
    std::string log = testing_util::readFile(file(std::string("2021-01/") + base + ".csv"));
    std::string_view id = splitFields(std::string_view(log).substr(0, log.find("\r\n")))[0];
    // For an identifier such as VLT-EV-A-0018, id.substr(9, 4) is "0018".
    EXPECT_EQ(n, std::stoi(std::string(id.substr(9, 4)))) << id;
    EXPECT_EQ(86400u, splitLines(log).size());
  }
}

// Every line of the merge list must find its group list, so a fleet of fewer
// than five vehicles names only the groups it has.
TEST(DataSet, FewVehiclesUseOnlyTheirGroups) {
  // Two vehicles, numbers 18 and 19, so groups 1 and 2 only.
  std::vector<FleetVehicle> fleet = makeFleet(2, 1);
  ASSERT_EQ(2, groupCount(fleet));
  EXPECT_EQ((std::vector<std::string>{"Idata_1_List_Result.txt", "Idata_2_List_Result.txt"}),
            lineTexts(mergeListLines(groupCount(fleet))));
  EXPECT_EQ((std::vector<std::string>{"2021-01/Idata_1_List.csv", "2021-01/Idata_2_List.csv",
                                      "2021-02/Idata_1_List.csv", "2021-02/Idata_2_List.csv"}),
            lineTexts(collectionListLines(groupCount(fleet), 2)));
  // Month index 11 counts from 2021-01 and gives 2021-12; index 12 rolls over into the folder
  // 2022-01.
  EXPECT_EQ((std::vector<std::string>{"V0019_202112"}), lineTexts(groupListLines(fleet, 2, 11)));
  EXPECT_EQ("2022-01", monthFolderName(12));
}

TEST(DataSet, RejectsOptionsOutOfRange) {
  struct Case {
    const char* name;
    int vehicles, months, days;
    const char* message;
  };
  const Case cases[] = {
      {"no vehicles", 0, 1, 1, "The number of vehicles must be 1 to 201, not 0"},
      {"more vehicles than index numbers", 202, 1, 1,
       "The number of vehicles must be 1 to 201, not 202"},
      {"no months", 1, 0, 1, "The number of months must be 1 to 120, not 0"},
      {"no days", 1, 1, 0, "The number of days must be 1 to 31, not 0"},
      {"more days than a month", 1, 1, 32, "The number of days must be 1 to 31, not 32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    testing_util::CollectingSink sink;
    DataSetOptions options{dir.path(), c.vehicles, c.months, c.days, 1};
    testing_util::expectError([&] { writeDataSet(options, sink); }, c.message);
    // The index file is absent after each failure, so the options are rejected before any file is
    // written.
    EXPECT_FALSE(std::filesystem::exists(dir.file("Index_ID_Num_ANSI.txt")));
  }
}

}  // namespace
}  // namespace demo
