#include "core/merge/merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/places/places.h"
#include "core/places/stops.h"
#include "core/records/event_tables.h"
#include "core/text/paths.h"
#include "core/values/parse.h"
#include "tests/event_rows.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::CollectingSink;
using testing_util::eventRow;
using testing_util::expectError;
using testing_util::readFile;
using testing_util::TempDir;
using testing_util::writeFile;

const std::string kHeader = "Groups, CarNO,      Dates";  // shortened; merging copies it as is

std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A day summary file with `records` day records named <tag>-1, <tag>-2, ...
std::string summary(const std::string& tag, int records) {
  std::vector<std::string> lines = {kHeader};
  for (int i = 1; i <= records; ++i) lines.push_back("  1, " + tag + "-" + std::to_string(i));
  return crlf(lines);
}

TEST(SumOutFiles, TakesEveryLaterFileWithAtLeastOneRecord) {
  TempDir dir;
  writeFile(dir.file("Idata_1_List.csv"), crlf({"V1", "V2", "V3"}));
  writeFile(dir.file("V1_Out.txt"), summary("V1", 1));
  writeFile(dir.file("V2_Out.txt"), summary("V2", 1));
  writeFile(dir.file("V3_Out.txt"), summary("V3", 2));
  CollectingSink sink;
  SumOutFiles(dir.file("Idata_1_List.csv"), kHeader, sink);
  EXPECT_EQ(crlf({kHeader, "  1, V1-1", "  1, V2-1", "  1, V3-1", "  1, V3-2"}),
            readFile(dir.file("Idata_1_List_Result.txt")));
  EXPECT_EQ(std::vector<std::string>{"--- Merged File : " + dir.file("Idata_1_List_Result.txt")},
            sink.lines);
}

TEST(SumOutFiles, HeaderOnlyAndMissingLaterFiles) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("sub"));
  // A name from a list may use '\' between folders.
  writeFile(dir.file("Idata_2_List.csv"), crlf({"sub\\V1", "V2", "V9", "sub\\V3"}));
  writeFile(dir.file("sub/V1_Out.txt"), summary("V1", 0));
  writeFile(dir.file("V2_Out.txt"), summary("V2", 0));
  writeFile(dir.file("sub/V3_Out.txt"), summary("V3", 1));
  CollectingSink sink;
  SumOutFiles(dir.file("Idata_2_List.csv"), kHeader, sink);
  EXPECT_EQ(crlf({kHeader, "  1, V3-1"}), readFile(dir.file("Idata_2_List_Result.txt")));
  EXPECT_EQ((std::vector<std::string>{"--- File not found: " + dir.file("V9_Out.txt"),
                                      "--- Merged File : " + dir.file("Idata_2_List_Result.txt")}),
            sink.lines);
}

TEST(SumOutFiles, OneLineGroupCopiesTheFileWithItsEncoding) {
  TempDir dir;
  writeFile(dir.file("Idata_1_List.csv"), "V1");
  const std::string utf8 = "\xEF\xBB\xBF" + summary("V1", 2);
  writeFile(dir.file("V1_Out.txt"), utf8);
  CollectingSink sink;
  SumOutFiles(dir.file("Idata_1_List.csv"), kHeader, sink);
  EXPECT_EQ(utf8, readFile(dir.file("Idata_1_List_Result.txt")));
}

TEST(SumOutFiles, Errors) {
  TempDir dir;
  CollectingSink sink;
  writeFile(dir.file("Idata_1_List.csv"), "");
  expectError([&] { SumOutFiles(dir.file("Idata_1_List.csv"), kHeader, sink); },
              dir.file("Idata_1_List.csv") + ":1: List index out of bounds (0)");

  writeFile(dir.file("Idata_1_List.csv"), crlf({"V1", "V2"}));
  writeFile(dir.file("V2_Out.txt"), summary("V2", 1));
  try {
    SumOutFiles(dir.file("Idata_1_List.csv"), kHeader, sink);
    ADD_FAILURE() << "a missing first file must fail";
  } catch (const Error& e) {
    EXPECT_EQ(0u,
              std::string(e.what()).find("Cannot open file \"" + dir.file("V1_Out.txt") + "\". "));
  }
  EXPECT_FALSE(fileExists(dir.file("Idata_1_List_Result.txt")));
  EXPECT_TRUE(sink.lines.empty());
}

// Every day summary file's first line is dropped as its header, so it has
// to be one: otherwise a day would be lost without a word.
TEST(SumOutFiles, DaySummaryWithoutItsHeaderFails) {
  TempDir dir;
  const std::string expected = ":1: expected the day summary header \"" + kHeader + "\"";
  struct Case {
    const char* name;
    const char* file;  // the faulty one of V1_Out.txt, V2_Out.txt
    std::string bytes;
    std::string message;  // after the file's path
  };
  const Case cases[] = {
      {"first file without header", "V1_Out.txt", crlf({"  1, V1-1", "  1, V1-2"}), expected},
      {"later file without header", "V2_Out.txt", crlf({"  1, V2-1"}), expected},
      {"later file of one byte", "V2_Out.txt", "x", expected},
      {"empty later file", "V2_Out.txt", "", expected + ", found an empty file"},
      {"stray UTF-16 mark", "V2_Out.txt", "\xFF\xFE" + summary("V2", 2),
       expected + "; the file begins with a UTF-16 byte-order mark"},
      {"header with a trailing blank", "V1_Out.txt", crlf({kHeader + " ", "  1, V1-1"}), expected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir.file("Idata_1_List.csv"), crlf({"V1", "V2"}));
    writeFile(dir.file("V1_Out.txt"), summary("V1", 1));
    writeFile(dir.file("V2_Out.txt"), summary("V2", 1));
    writeFile(dir.file(c.file), c.bytes);
    CollectingSink sink;
    expectError([&] { SumOutFiles(dir.file("Idata_1_List.csv"), kHeader, sink); },
                dir.file(c.file) + c.message);
    EXPECT_FALSE(fileExists(dir.file("Idata_1_List_Result.txt")));
  }
}

// A log written after its day summary: the summary is merged as it is, and
// each one is logged and returned.
TEST(SumOutFiles, ReportsSummariesOlderThanTheirLogs) {
  TempDir dir;
  writeFile(dir.file("Idata_1_List.csv"), crlf({"V1", "V2", "V3", "V4"}));
  const auto now = std::filesystem::file_time_type::clock::now();
  const auto setTime = [&](const char* name, std::chrono::seconds age) {
    std::filesystem::last_write_time(dir.file(name), now - age);
  };
  writeFile(dir.file("V1_Out.txt"), summary("V1", 1));
  writeFile(dir.file("V1.csv"), "log");  // changed after its summary
  setTime("V1_Out.txt", std::chrono::seconds(60));
  setTime("V1.csv", std::chrono::seconds(30));
  writeFile(dir.file("V2_Out.txt"), summary("V2", 1));
  writeFile(dir.file("V2.csv"), "log");  // summarised after the log
  setTime("V2.csv", std::chrono::seconds(60));
  setTime("V2_Out.txt", std::chrono::seconds(30));
  writeFile(dir.file("V3_Out.txt"), summary("V3", 0));  // header only, still stale
  writeFile(dir.file("V3.csv"), "log");
  setTime("V3_Out.txt", std::chrono::seconds(60));
  setTime("V3.csv", std::chrono::seconds(59));
  writeFile(dir.file("V4_Out.txt"), summary("V4", 1));  // no log beside it
  CollectingSink sink;
  const std::vector<StaleSummary> stale = SumOutFiles(dir.file("Idata_1_List.csv"), kHeader, sink);
  EXPECT_EQ(crlf({kHeader, "  1, V1-1", "  1, V2-1", "  1, V4-1"}),
            readFile(dir.file("Idata_1_List_Result.txt")));
  ASSERT_EQ(2u, stale.size());
  EXPECT_EQ(dir.file("V1_Out.txt"), stale[0].summary);
  EXPECT_EQ(dir.file("V1.csv"), stale[0].newer);
  EXPECT_EQ(dir.file("V3_Out.txt"), stale[1].summary);
  EXPECT_EQ(dir.file("V3.csv"), stale[1].newer);
  EXPECT_EQ(
      (std::vector<std::string>{
          "--- Stale : " + dir.file("V1_Out.txt") + " (older than " + dir.file("V1.csv") + ")",
          "--- Stale : " + dir.file("V3_Out.txt") + " (older than " + dir.file("V3.csv") + ")",
          "--- Merged File : " + dir.file("Idata_1_List_Result.txt"),
      }),
      sink.lines);
}

class MergeStaticTest : public ::testing::Test {
 protected:
  // Two groups in folder m/: group 1 of V1 (2 records) and V2 (1 record),
  // group 2 of V3 (header only).
  MergeStaticTest() {
    std::filesystem::create_directory(dir_.file("m"));
    writeFile(dir_.file("m/Idata_1_List.csv"), crlf({"V1", "V2"}));
    writeFile(dir_.file("m/Idata_2_List.csv"), crlf({"V3"}));
    writeFile(dir_.file("m/V1_Out.txt"), summary("V1", 2));
    writeFile(dir_.file("m/V2_Out.txt"), summary("V2", 1));
    writeFile(dir_.file("m/V3_Out.txt"), summary("V3", 0));
  }
  std::string listFile() const { return dir_.file("Result_Merge.txt"); }
  std::string table() const { return readFile(dir_.file("BigData_ANSI.csv")); }

  TempDir dir_;
  CollectingSink sink_;
};

TEST_F(MergeStaticTest, NumbersAcrossFilesAndLogsRunningTotals) {
  MergeStatic(listFile(), {"m\\Idata_1_List_Result.txt", "m/Idata_2_List_Result.txt"}, kHeader,
              sink_);
  EXPECT_EQ(crlf({"   No," + kHeader, "    1,  1, V1-1", "    2,  1, V1-2", "    3,  1, V2-1"}),
            table());
  EXPECT_EQ((std::vector<std::string>{
                "--- Merged File : " + dir_.file("m/Idata_1_List_Result.txt"),
                "[0] End Count : 3",
                "--- Merged File : " + dir_.file("m/Idata_2_List_Result.txt"),
                "[1] End Count : 3",
                "--- BigData Merged File " + dir_.file("BigData_ANSI.csv"),
            }),
            sink_.lines);
}

TEST_F(MergeStaticTest, LinePositionChoosesTheGroup) {
  MergeStatic(listFile(), {"m/Idata_1_List_Result.txt", "m/Idata_2_List_Result.txt"}, kHeader,
              sink_);
  sink_.lines.clear();
  // Swapped lines: item 0 still rebuilds group 1, then reads group 2's result.
  MergeStatic(listFile(), {"m/Idata_2_List_Result.txt", "m/Idata_1_List_Result.txt"}, kHeader,
              sink_);
  EXPECT_EQ(crlf({"   No," + kHeader, "    1,  1, V1-1", "    2,  1, V1-2", "    3,  1, V2-1"}),
            table());
  EXPECT_EQ((std::vector<std::string>{
                "--- Merged File : " + dir_.file("m/Idata_1_List_Result.txt"),
                "[0] End Count : ",  // a total of 0 is written as nothing
                "--- Merged File : " + dir_.file("m/Idata_2_List_Result.txt"),
                "[1] End Count : 3",
                "--- BigData Merged File " + dir_.file("BigData_ANSI.csv"),
            }),
            sink_.lines);
}

TEST_F(MergeStaticTest, EmptyMergeList) {
  MergeStatic(listFile(), {}, kHeader, sink_);
  EXPECT_EQ(crlf({"   No," + kHeader}), table());
  EXPECT_EQ(std::vector<std::string>{"--- BigData Merged File " + dir_.file("BigData_ANSI.csv")},
            sink_.lines);
}

TEST_F(MergeStaticTest, RunningNumberWidths) {
  std::vector<std::string> lines = {kHeader};
  for (int i = 1; i <= 100000; ++i) lines.push_back(std::string("r").append(std::to_string(i)));
  writeFile(dir_.file("m/Big.txt"), crlf(lines));
  MergeStatic(listFile(), {"m/Big.txt"}, kHeader, sink_);
  const std::string text = table();
  EXPECT_EQ(0u, text.find("   No," + kHeader + "\r\n    1,r1\r\n    2,r2\r\n"));
  EXPECT_NE(std::string::npos, text.find("\r\n99999,r99999\r\n100000,r100000\r\n"));
  ASSERT_EQ(3u, sink_.lines.size());
  EXPECT_EQ("[0] End Count : 100,000", sink_.lines[1]);
}

// Stale summaries of every group are returned in order, and only then does
// the log end with a summary line.
TEST_F(MergeStaticTest, CountsStaleSummariesOfEveryGroup) {
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const char* base : {"m/V2", "m/V3"}) {
    writeFile(dir_.file(std::string(base) + ".csv"), "log");
    std::filesystem::last_write_time(dir_.file(std::string(base) + "_Out.txt"),
                                     now - std::chrono::hours(1));
  }
  const MergeSummary merged = MergeStatic(
      listFile(), {"m/Idata_1_List_Result.txt", "m/Idata_2_List_Result.txt"}, kHeader, sink_);
  EXPECT_EQ(crlf({"   No," + kHeader, "    1,  1, V1-1", "    2,  1, V1-2", "    3,  1, V2-1"}),
            table());
  ASSERT_EQ(2u, merged.stale.size());
  EXPECT_EQ(dir_.file("m/V2_Out.txt"), merged.stale[0].summary);
  EXPECT_EQ(dir_.file("m/V3_Out.txt"), merged.stale[1].summary);
  ASSERT_EQ(8u, sink_.lines.size());
  EXPECT_EQ(
      "--- Stale : " + dir_.file("m/V2_Out.txt") + " (older than " + dir_.file("m/V2.csv") + ")",
      sink_.lines[0]);
  EXPECT_EQ(
      "--- Stale : " + dir_.file("m/V3_Out.txt") + " (older than " + dir_.file("m/V3.csv") + ")",
      sink_.lines[3]);
  EXPECT_EQ("--- BigData Merged File " + dir_.file("BigData_ANSI.csv"), sink_.lines[6]);
  EXPECT_EQ("--- Summary : 2 day summaries older than their logs", sink_.lines[7]);

  sink_.lines.clear();
  // Summarised again after its log changed.
  std::filesystem::last_write_time(dir_.file("m/V3_Out.txt"), now + std::chrono::hours(1));
  EXPECT_EQ(1u, MergeStatic(listFile(), {"m/Idata_1_List_Result.txt", "m/Idata_2_List_Result.txt"},
                            kHeader, sink_)
                    .stale.size());
  EXPECT_EQ("--- Summary : 1 day summary older than its log", sink_.lines.back());
}

TEST_F(MergeStaticTest, NamedFileWithoutTheHeaderWritesNoTable) {
  writeFile(dir_.file("m/Other.txt"), crlf({"    1,  1, V1-1", "    2,  1, V1-2"}));
  expectError(
      [&] {
        MergeStatic(listFile(), {"m/Idata_1_List_Result.txt", "m/Other.txt"}, kHeader, sink_);
      },
      dir_.file("m/Other.txt") + ":1: expected the day summary header \"" + kHeader + "\"");
  EXPECT_FALSE(fileExists(dir_.file("BigData_ANSI.csv")));
}

TEST_F(MergeStaticTest, MissingNamedFileWritesNoTable) {
  try {
    MergeStatic(listFile(), {"m/Idata_1_List_Result.txt", "m/None.txt"}, kHeader, sink_);
    ADD_FAILURE() << "a missing named file must fail";
  } catch (const Error& e) {
    EXPECT_EQ(0u,
              std::string(e.what()).find("Cannot open file \"" + dir_.file("m/None.txt") + "\". "));
  }
  EXPECT_TRUE(fileExists(dir_.file("m/Idata_2_List_Result.txt")));  // written before the failure
  EXPECT_FALSE(fileExists(dir_.file("BigData_ANSI.csv")));
}

TEST_F(MergeStaticTest, JoinsTheEventFilesOfTheListedLogs) {
  // V1 of group 1 and V3 of group 2 have event files; V2 has none.
  const auto rowOf = [](const EventTable& table, const char* log, const char* usage) {
    return eventRow(table, {{"CarNO", log}, {"Usage", usage}});
  };
  for (const char* log : {"V1", "V3"}) {
    for (const EventTable& table : kEventTables) {
      writeFile(eventFileName(dir_.file("m/") + log, table),
                crlf({headerOf(table), rowOf(table, log, "서울"), rowOf(table, log, "\"b, c\"")}));
    }
  }
  MergeStatic(listFile(), {"m/Idata_1_List_Result.txt", "m/Idata_2_List_Result.txt"}, kHeader,
              sink_);
  std::vector<std::string> expectedLog = {
      "--- Merged File : " + dir_.file("m/Idata_1_List_Result.txt"), "[0] End Count : 3",
      "--- Merged File : " + dir_.file("m/Idata_2_List_Result.txt"), "[1] End Count : 3",
      "--- BigData Merged File " + dir_.file("BigData_ANSI.csv"),
  };
  const auto merged = [&](const EventTable& table) {
    return crlf({headerOf(table), rowOf(table, "V1", "서울"), rowOf(table, "V1", "\"b, c\""),
                 rowOf(table, "V3", "서울"), rowOf(table, "V3", "\"b, c\"")});
  };
  for (const EventTable& table : kEventTables) {
    EXPECT_EQ(merged(table), readFile(dir_.file(std::string(table.merged))));
    expectedLog.push_back("--- File not found: " + eventFileName(dir_.file("m/V2"), table));
    expectedLog.push_back("--- " + std::string(table.table) + " Merged File " +
                          dir_.file(std::string(table.merged)) + " (4 lines)");
  }
  EXPECT_EQ(expectedLog, sink_.lines);

  // A file with another header fails naming it; its merged file stays.
  writeFile(eventFileName(dir_.file("m/V3"), kChargesTable), crlf({"Groups,CarNO", "V3,x"}));
  expectError(
      [&] {
        MergeStatic(listFile(), {"m/Idata_1_List_Result.txt", "m/Idata_2_List_Result.txt"}, kHeader,
                    sink_);
      },
      eventFileName(dir_.file("m/V3"), kChargesTable) +
          ":1: the header is not that of table Charges");
  EXPECT_EQ(merged(kChargesTable), readFile(dir_.file("BigCharges.csv")));
}

// A line that load-db would refuse fails the merge already, naming the log's
// own file and line, and the merged file stays as it was.
TEST_F(MergeStaticTest, ADamagedEventLineNamesTheLogsFile) {
  const std::string v3 = eventFileName(dir_.file("m/V3"), kDrivesTable);
  const std::string row = eventRow(kDrivesTable);
  const std::string columns = std::to_string(kDrivesTable.columns.size());
  writeFile(eventFileName(dir_.file("m/V1"), kDrivesTable), crlf({headerOf(kDrivesTable), row}));
  writeFile(v3, crlf({headerOf(kDrivesTable), row}));
  const std::vector<std::string> items = {"m/Idata_1_List_Result.txt", "m/Idata_2_List_Result.txt"};
  MergeStatic(listFile(), items, kHeader, sink_);
  const std::string before = readFile(dir_.file("BigDrives.csv"));
  struct Case {
    const char* name;
    std::string bytes;    // of V3_Drives.csv
    std::string message;  // after "<V3_Drives.csv>:"
  };
  std::vector<std::string> many(96, row);
  many.insert(many.begin(), headerOf(kDrivesTable));
  const std::string rows96 = crlf(many);
  const std::size_t at = rows96.find(row, rows96.size() * 2 / 3);
  const Case cases[] = {
      {"a field short", crlf({headerOf(kDrivesTable), row, row.substr(0, row.rfind(','))}),
       "3: " + columns + " fields expected, found " +
           std::to_string(kDrivesTable.columns.size() - 1)},
      {"not a number", crlf({headerOf(kDrivesTable), eventRow(kDrivesTable, {{"Seconds", "3O2"}})}),
       "2: '3O2' is not a valid integer value"},
      {"a quote not closed",
       crlf({headerOf(kDrivesTable), eventRow(kDrivesTable, {{"GPS-File", "\"A1"}})}),
       "2: a quoted field is not closed"},
      {"1A two thirds in", rows96.substr(0, at + 5) + "\x1A" + rows96.substr(at + 5),
       std::to_string(std::count(rows96.begin(), rows96.begin() + at, '\n') + 1) +
           ": byte 1A (end of text) inside the table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(v3, c.bytes);
    expectError([&] { MergeStatic(listFile(), items, kHeader, sink_); }, v3 + ":" + c.message);
    EXPECT_EQ(before, readFile(dir_.file("BigDrives.csv")));
  }
}

// A drives, charges or quality file older than its log is merged as it is,
// and logged and returned as a stale day summary is.
TEST_F(MergeStaticTest, ReportsEventFilesOlderThanTheirLogs) {
  const auto now = std::filesystem::file_time_type::clock::now();
  const auto age = [&](const std::string& path, int seconds) {
    std::filesystem::last_write_time(path, now - std::chrono::seconds(seconds));
  };
  for (const char* log : {"V1", "V2"}) {
    writeFile(dir_.file("m/") + log + ".csv", "log");
    age(dir_.file("m/") + log + ".csv", 30);
    for (const EventTable& table : kEventTables) {
      const std::string file = eventFileName(dir_.file("m/") + log, table);
      writeFile(file, crlf({headerOf(table), eventRow(table)}));
      age(file, 10);
    }
  }
  // V1's drives and quality files are from before its log changed.
  const std::string drives = eventFileName(dir_.file("m/V1"), kDrivesTable);
  const std::string quality = eventFileName(dir_.file("m/V1"), kQualityTable);
  age(drives, 60);
  age(quality, 60);
  const MergeSummary merged =
      MergeStatic(listFile(), {"m/Idata_1_List_Result.txt"}, kHeader, sink_);
  EXPECT_TRUE(merged.stale.empty());
  ASSERT_EQ(2u, merged.staleEvents.size());
  EXPECT_EQ(drives, merged.staleEvents[0].file);
  EXPECT_EQ(dir_.file("m/V1.csv"), merged.staleEvents[0].newer);
  EXPECT_EQ(quality, merged.staleEvents[1].file);
  EXPECT_EQ(crlf({headerOf(kDrivesTable), eventRow(kDrivesTable), eventRow(kDrivesTable)}),
            readFile(dir_.file("BigDrives.csv")));
  const std::vector<std::string> tail(sink_.lines.end() - 6, sink_.lines.end());
  EXPECT_EQ((std::vector<std::string>{
                "--- Stale : " + drives + " (older than " + dir_.file("m/V1.csv") + ")",
                "--- Drives Merged File " + dir_.file("BigDrives.csv") + " (2 lines)",
                "--- Charges Merged File " + dir_.file("BigCharges.csv") + " (2 lines)",
                "--- Stale : " + quality + " (older than " + dir_.file("m/V1.csv") + ")",
                "--- DayQuality Merged File " + dir_.file("BigQuality.csv") + " (2 lines)",
                "--- Summary : 2 drives, charges, day quality or stops files older than their logs",
            }),
            tail);
}

TEST_F(MergeStaticTest, NoEventFilesNoMergedEventFiles) {
  MergeStatic(listFile(), {"m/Idata_1_List_Result.txt"}, kHeader, sink_);
  for (const EventTable& table : kEventTables) {
    EXPECT_FALSE(std::filesystem::exists(dir_.file(std::string(table.merged)))) << table.merged;
  }
}

// The stops of every listed log become the fleet's places, at the radius
// given: V1's two stops lie together, V3's about 150 m from them. A stale
// stops file is named as the other event files are.
TEST_F(MergeStaticTest, MakesPlacesOfTheStopsOfTheListedLogs) {
  const auto stopAt = [](const char* carNo, double lat, std::int32_t line) {
    Stop stop;
    stop.vehicle = {carNo, "서울", "택시"};
    stop.startDate = parseDate("2021-03-01");
    stop.startTime = parseTime("10:00:00");
    stop.endDate = stop.startDate;
    stop.endTime = parseTime("11:00:00");
    stop.seconds = 3600;
    stop.lat = lat;
    stop.lon = 127;
    stop.socStart = stop.socEnd = 50;
    stop.firstLine = line;
    stop.lastLine = line + 3600;
    return stop;
  };
  const std::vector<std::pair<const char*, std::vector<Stop>>> logs = {
      {"V1", {stopAt("101.0001", 37.5, 1), stopAt("101.0001", 37.5001, 9000)}},
      {"V3", {stopAt("101.0003", 37.50135, 1)}}};
  for (const auto& [log, stops] : logs) {
    std::vector<std::string> lines = {stopsHeader()};
    for (const Stop& stop : stops) lines.push_back(stopLine(stop, log));
    writeFile(eventFileName(dir_.file("m/") + log, kStopsTable), crlf(lines));
  }
  const auto merge = [&](double radius) {
    sink_.lines.clear();
    return MergeStatic(listFile(), {"m/Idata_1_List_Result.txt", "m/Idata_2_List_Result.txt"},
                       kHeader, sink_, radius);
  };
  const auto bigStops = [&](std::vector<StopPlace> places) {
    std::vector<std::string> lines = {stopsHeader()};
    std::size_t i = 0;
    for (const auto& [log, stops] : logs) {
      for (const Stop& stop : stops) lines.push_back(stopLine(stop, log, places[i++]));
    }
    return crlf(lines);
  };

  merge(kDefaultPlaceRadius);
  EXPECT_EQ(bigStops({{1, true}, {1, true}, {2, true}}), readFile(dir_.file("BigStops.csv")));
  const std::string places = readFile(dir_.file("BigPlaces.csv"));
  EXPECT_EQ(3, std::count(places.begin(), places.end(), '\n'));  // the header and two places
  ASSERT_GE(sink_.lines.size(), 2u);
  EXPECT_EQ("--- Stops Merged File " + dir_.file("BigStops.csv") + " (3 lines)",
            sink_.lines[sink_.lines.size() - 2]);
  EXPECT_EQ(
      "--- Places Merged File " + dir_.file("BigPlaces.csv") + " (2 lines, PlaceRadius 100 m)",
      sink_.lines.back());

  // Another radius shows in the log and joins the places.
  merge(200.5);
  EXPECT_EQ(bigStops({{1, true}, {1, true}, {1, true}}), readFile(dir_.file("BigStops.csv")));
  EXPECT_EQ(
      "--- Places Merged File " + dir_.file("BigPlaces.csv") + " (1 lines, PlaceRadius 200.5 m)",
      sink_.lines.back());

  // A stops file older than its log.
  writeFile(dir_.file("m/V3.csv"), "log");
  std::filesystem::last_write_time(
      eventFileName(dir_.file("m/V3"), kStopsTable),
      std::filesystem::last_write_time(dir_.file("m/V3.csv")) - std::chrono::hours(1));
  const MergeSummary merged = merge(kDefaultPlaceRadius);
  ASSERT_EQ(1u, merged.staleEvents.size());
  EXPECT_EQ(eventFileName(dir_.file("m/V3"), kStopsTable), merged.staleEvents[0].file);
  EXPECT_NE(sink_.lines.end(), std::find(sink_.lines.begin(), sink_.lines.end(),
                                         "--- Stale : " + merged.staleEvents[0].file +
                                             " (older than " + dir_.file("m/V3.csv") + ")"));
  EXPECT_EQ("--- Summary : 1 drives, charges, day quality or stops file older than its log",
            sink_.lines.back());
}

}  // namespace
}  // namespace core
