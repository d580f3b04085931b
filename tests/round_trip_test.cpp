// Round trips between the steps of the pipeline: what one step writes, the
// next reads whole. Generated fleets (fixed seeds) run through GPS
// extraction, the daily summary, the map pages, the merge and the load into
// table BigData; every day record that the merge takes must come back as one
// row of the table with its texts intact.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/collection/collection.h"
#include "core/collection/program_state.h"
#include "core/store/load_big_data.h"
#include "core/text/code_page.h"
#include "core/text/csv_record.h"
#include "core/text/line_list.h"
#include "core/text/line_reader.h"
#include "core/text/paths.h"
#include "core/values/parse.h"
#include "tests/log_records.h"
#include "tests/testing.h"
#include "tools/demo_fleet/vehicle_model.h"

namespace core {
namespace {

using testing_util::CollectingSink;
using testing_util::expectError;
using testing_util::TempDir;
using testing_util::writeFile;

constexpr const char* kIndexFile = "Index_ID_Num_ANSI.txt";

struct Vehicle {
  int index = 0;
  std::string carNo, region, usage;  // UTF-8
  std::string id;                    // vehicle identifier of its logs
};

struct Log {
  std::string item;  // as the group list names it: "sub\A 1_202101"
  const Vehicle* vehicle = nullptr;
};

std::string printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

template <class T>
const T& pick(demo::Random& random, const std::vector<T>& choices) {
  return choices[random.next() % choices.size()];
}

// A field of the index file: in double quotes when it holds a blank, as
// the comma-field rule needs; otherwise quoted or not at random.
std::string indexField(demo::Random& random, const std::string& text) {
  if (text.find(' ') != std::string::npos || random.chance(0.5)) return "\"" + text + "\"";
  return text;
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> linesOf(const std::string& path) {
  LineList list;
  list.loadFromFile(path);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < list.count(); ++i) lines.emplace_back(list[i]);
  return lines;
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A day record's fields by the rule it is written with: commas only.
std::vector<std::string> recordFields(const std::string& record) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = record.find(',', start);
    fields.push_back(trimmed(record.substr(start, comma - start)));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

// The rows of table BigData, each as its 22 columns in text, by "No".
std::vector<std::vector<std::string>> tableRows(const std::string& dbPath) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << dbPath;
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT * FROM BigData ORDER BY No", -1, &query, nullptr) !=
      SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db);
  } else {
    while (sqlite3_step(query) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(query); ++i) {
        const unsigned char* text = sqlite3_column_text(query, i);
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "<NULL>");
      }
      rows.push_back(std::move(row));
    }
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  return rows;
}

// One generated study: a vehicle index, a month folder with groups of
// vehicle logs (some in a subfolder, names with blanks), the group lists
// and the merge list.
class Study {
 public:
  Study(std::uint64_t seed, const TempDir& dir) : random_(seed), dir_(dir) {
    makeFleet();
    makeLogs();
  }

  const std::vector<std::vector<Log>>& groups() const { return groups_; }
  std::string groupList(std::size_t g) const {
    return dir_.file(kMonth + "/Idata_" + std::to_string(g + 1) + "_List.csv");
  }
  std::string logBase(const Log& log) const {
    return dir_.file(kMonth + "/") + listNameToPath(log.item);
  }

 private:
  const std::string kMonth = "2021-01";

  void makeFleet() {
    static const std::vector<std::string> regions = {"서울", "경기 수원", "부산 해운대구", "제주",
                                                     "대구 달서구 월성동"};
    static const std::vector<std::string> usages = {"법인 택시", "개인 택시", "렌터카", "관용",
                                                    "화물 운송 1톤"};
    const int count = 1 + static_cast<int>(random_.next() % 4);
    std::vector<std::string> lines;
    for (int k = 0; k < count; ++k) {
      Vehicle v;
      v.index = 18 + k * 50 + static_cast<int>(random_.next() % 50);
      const std::string digit(1, static_cast<char>('1' + random_.next() % 5));
      const int serial = 1000 + static_cast<int>(random_.next() % 9000);
      switch (random_.next() % 3) {
        case 0:  // "101.0021"
          v.carNo = digit + "0" + std::to_string(k) + "." + std::to_string(serial);
          break;
        case 1:  // "12가 3456": a blank inside
          v.carNo = digit + std::to_string(k) + "가 " + std::to_string(serial);
          break;
        default:  // "3 나 12"
          v.carNo = digit + " 나 " + std::to_string(k);
      }
      v.region = pick(random_, regions);
      v.usage = pick(random_, usages);
      char id[32];
      std::snprintf(id, sizeof id, "KEVLOGR01%04dA", v.index);
      v.id = id;
      lines.push_back(std::to_string(v.index) + "," + indexField(random_, v.carNo) + "," +
                      indexField(random_, v.region) + "," + indexField(random_, v.usage));
      fleet_.push_back(v);
    }
    writeFile(dir_.file(kIndexFile), encodeLegacy(crlf(lines)));
  }

  void makeLogs() {
    std::filesystem::create_directories(dir_.file(kMonth + "/sub dir"));
    static const std::vector<std::string> names = {"A 1", "B2", "sub dir\\C 3", "D4 x y",
                                                   "sub dir\\E5"};
    const std::size_t groupCount = 1 + random_.next() % 3;
    int serial = 0;
    std::vector<std::string> mergeList;
    for (std::size_t g = 0; g < groupCount; ++g) {
      std::vector<Log> logs;
      std::vector<std::string> listLines;
      const std::size_t logCount = 1 + random_.next() % 3;
      for (std::size_t l = 0; l < logCount; ++l) {
        Log log;
        log.item = pick(random_, names) + "_" + std::to_string(++serial) + "_202101";
        log.vehicle = &fleet_[random_.next() % fleet_.size()];
        writeFile(logBase(log) + ".csv", encodeLegacy(crlf(logLines(*log.vehicle))));
        listLines.push_back(log.item);
        logs.push_back(log);
      }
      writeFile(groupList(g), crlf(listLines));
      mergeList.push_back(kMonth + "\\Idata_" + std::to_string(g + 1) + "_List_Result.txt");
      groups_.push_back(std::move(logs));
    }
    writeFile(dir_.file("Result_Merge.txt"), crlf(mergeList));
  }

  // Records of a vehicle log: a random walk from a random start through
  // one to three midnights, with GPS drop-outs (longitude "0.0"), charging
  // flags and steps of one second to an hour.
  std::vector<std::string> logLines(const Vehicle& v) {
    std::vector<std::string> lines;
    long long second = static_cast<long long>(random_.next() % 86400);
    const int firstDay = 1 + static_cast<int>(random_.next() % 20);
    const long long end = second + 3600 + static_cast<long long>(random_.next() % (3 * 86400));
    double lat = random_.uniform(37.4, 37.7), lon = random_.uniform(126.8, 127.2);
    double soc = random_.uniform(10, 95);
    static const std::vector<std::string> flags = {"C", "N", "-", "Charging", "N/A", ""};
    while (second < end) {
      const bool moving = random_.chance(0.6);
      if (moving) {
        lat += random_.uniform(-0.0002, 0.0002);
        lon += random_.uniform(-0.0002, 0.0002);
      }
      soc = std::min(100.0, std::max(0.0, soc + random_.uniform(-0.3, 0.4)));
      const int day = firstDay + static_cast<int>(second / 86400);
      const int s = static_cast<int>(second % 86400);
      char stamp[64];
      std::snprintf(stamp, sizeof stamp, "2021-01-%02d,%02d:%02d:%02d", day, s / 3600, s / 60 % 60,
                    s % 60);
      const bool dropOut = random_.chance(0.1);
      testing_util::LogRecord record;
      record.vehicle = v.id;
      record.date = std::string(stamp, 10);
      record.time = std::string(stamp + 11);
      record.lon = dropOut ? "0.0" : printed("%.7f", lon);
      record.lat = dropOut ? "0.0" : printed("%.7f", lat);
      record.gpsSpeed = printed("%.4f", moving ? random_.uniform(0, 30) : 0);
      record.soc = random_.chance(0.5) ? printed("%.0f", soc) : printed("%.1f", soc);
      record.vehicleSpeed = printed("%.0f", moving ? random_.uniform(0, 120) : 0);
      record.charging = pick(random_, flags);
      std::string line = testing_util::logLine(record);
      lines.push_back(line.substr(0, line.size() - 2));  // crlf() ends the lines
      second += random_.chance(0.7) ? 1 + static_cast<long long>(random_.next() % 5)
                                    : static_cast<long long>(random_.next() % 3600);
    }
    return lines;
  }

  demo::Random random_;
  const TempDir& dir_;
  std::vector<Vehicle> fleet_;
  std::vector<std::vector<Log>> groups_;
};

// A run's events, the message log left out.
class QuietEvents : public RunEvents {
 public:
  void line(std::string_view) override {}
};

class IndexRefusalTest : public ::testing::Test {
 protected:
  IndexRefusalTest() { setProgramFolder(dir_.path()); }

  TempDir dir_;
  ProgramState state_;
  CollectingSink sink_;
  Collection collection_{state_, dir_.path()};
};

struct DriveSums {
  double distGps = 0;
  double drives = 0;
};

// The sum of DistGPS over the drives file `path`, and its number of drives.
DriveSums driveSums(const std::string& path) {
  LineReader reader(path, LineEncoding::Utf8);
  std::vector<std::string> fields;
  DriveSums sums;
  bool header = true;
  while (!reader.atEnd()) {
    splitCsvRecord(reader.readLine(), fields);
    if (std::exchange(header, false)) continue;
    sums.distGps += parseReal(fields.at(8));
    sums.drives += 1;
  }
  return sums;
}

TEST(RoundTrip, LoadDbLoadsEveryRowThatTheMergeWrites) {
  std::size_t allRows = 0;
  std::size_t allDrives = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TempDir dir;
    setProgramFolder(dir.path());
    ProgramState state;
    QuietEvents events;
    Collection collection(state, dir.path());
    const Study study(seed, dir);

    // Every group list is a month list too: analyse its logs with all steps.
    CollectionRequest request;
    request.steps = StepSet::all();
    for (std::size_t g = 0; g < study.groups().size(); ++g) {
      collection.beginOpen(study.groupList(g), events);
      const OpenedList list = openList(ListKind::Month, study.groupList(g));
      request.lists = {{list.path, list.items, false}};
      collection.run(request, events);
    }

    // The merge takes every day record of every day summary file of a group.
    std::vector<std::string> expected;
    std::size_t drives = 0;
    for (const std::vector<Log>& logs : study.groups()) {
      for (std::size_t l = 0; l < logs.size(); ++l) {
        const std::vector<std::string> out = linesOf(study.logBase(logs[l]) + "_Out.txt");
        ASSERT_FALSE(out.empty());
        ASSERT_EQ(state.OutHeader, out[0]);
        // The drives of the log add up to its day records' DistGPS, each
        // day record rounding its sum once and each drive to a millimetre.
        const DriveSums sums = driveSums(study.logBase(logs[l]) + "_Drives.csv");
        double days = 0;
        for (std::size_t i = 1; i < out.size(); ++i) days += parseReal(recordFields(out[i])[3]);
        EXPECT_NEAR(days, sums.distGps,
                    0.5 * static_cast<double>(out.size() - 1) + 0.0005 * sums.drives)
            << study.logBase(logs[l]);
        drives += static_cast<std::size_t>(sums.drives);
        for (std::size_t i = 1; i < out.size(); ++i) {
          expected.push_back(out[i]);
          // The map step read the record too: one page per day.
          const std::vector<std::string> fields = recordFields(out[i]);
          ASSERT_EQ(21u, fields.size()) << out[i];
          const std::string page =
              folderOf(study.logBase(logs[l])) + "Map_" + fields[1] + "_" + fields[2] + ".html";
          EXPECT_TRUE(fileExists(page)) << page;
        }
      }
    }

    collection.beginOpen(dir.file("Result_Merge.txt"), events);
    const OpenedList merge = openList(ListKind::Merge, dir.file("Result_Merge.txt"));
    collection.merge(merge.path, merge.items, events);
    const std::vector<std::string> merged = linesOf(dir.file("BigData_ANSI.csv"));
    ASSERT_EQ(expected.size() + 1, merged.size());

    const std::size_t loaded = loadBigData(dir.file("BigData_ANSI.csv"), dir.file("BigData.db"));
    EXPECT_EQ(expected.size(), loaded);
    const auto rows = tableRows(dir.file("BigData.db"));
    ASSERT_EQ(expected.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::vector<std::string> day = recordFields(expected[r]);
      const std::vector<std::string>& row = rows[r];
      ASSERT_EQ(22u, row.size());
      EXPECT_EQ(std::to_string(r + 1), row[0]);
      EXPECT_EQ(day[0], row[1]) << "Groups of " << expected[r];
      // CarNO, Dates, the four times, GPS-File, Region and Usage come back whole.
      for (std::size_t column : {1u, 2u, 6u, 7u, 8u, 9u, 14u, 19u, 20u}) {
        EXPECT_EQ(day[column], row[column + 1]) << "column " << column + 2 << " of " << expected[r];
      }
    }
    // The drives of every listed log are merged and loaded.
    EXPECT_EQ(std::to_string(drives),
              testing_util::sqlText(dir.file("BigData.db"), "SELECT count(*) FROM Drives"));
    allRows += rows.size();
    allDrives += drives;
  }
  // The generator does make days to carry.
  EXPECT_GT(allRows, 100u);
  EXPECT_GT(allDrives, 100u);
}

// A text that a comma-separated record cannot carry is refused where the
// index file is read, with the file and line.
TEST_F(IndexRefusalTest, IndexTextsThatARecordCannotCarryAreRefused) {
  struct Case {
    const char* name;
    std::string line;  // UTF-8; written in the legacy code page
    std::string text;  // as the message quotes it
  };
  const std::vector<Case> cases = {
      {"comma in the region", "21,\"101.0021\",\"경기,수원\",택시", "경기,수원"},
      {"comma in the usage", "21,101.0021,서울,\"법인, 택시\"", "법인, 택시"},
      {"comma in the car number", "21,\"1,01.0021\",서울,택시", "1,01.0021"},
      {"double quote in the region", "21,101.0021,\"서울\"\"시\",택시", "서울\"시"},
      {"double quote in the car number", "21,\"12가 \"\"3456\",서울,택시", "12가 \"3456"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir_.file(kIndexFile), encodeLegacy(crlf({"18,100.0018,서울,관용", c.line})));
    writeFile(dir_.file("Idata_1_List.csv"), crlf({"A1"}));
    expectError([&] { collection_.beginOpen(dir_.file("Idata_1_List.csv"), sink_); },
                dir_.file(kIndexFile) + ":2: '" + c.text + "' holds a comma or a double quote");
  }
}

}  // namespace
}  // namespace core
