#include "core/gps/extract_gps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/progress.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::CollectingSink;
using testing_util::expectError;
using testing_util::readFile;
using testing_util::TempDir;
using testing_util::writeFile;

// One vehicle-log record of 30 fields for the given second of 08:00 and
// longitude text.
std::string logLine(int second, const std::string& longitude) {
  std::string line = "KEV-2021-0020Z,2021-03-01,08:00:" + std::string(second < 10 ? "0" : "") +
                     std::to_string(second);
  for (int i = 3; i < 30; ++i) {
    std::string field(1, 'x');
    field += std::to_string(i);
    if (i == 14) field = longitude;
    if (i == 15) field = "37.5";
    if (i == 17) field = "3.14159";
    if (i == 21) field = "80";
    if (i == 22) field = "36";
    if (i == 27) field = "N0";
    line += "," + field;
  }
  return line;
}

// The first `count` comma fields of a line.
std::string firstFields(const std::string& line, int count) {
  std::size_t end = 0;
  for (int i = 0; i < count && end != std::string::npos; ++i) end = line.find(',', end + (i > 0));
  return line.substr(0, end);
}

std::string gpsRow(int second, const std::string& longitude) {
  return "KEV-2021-0020Z,2021-03-01,08:00:" + std::string(second < 10 ? "0" : "") +
         std::to_string(second) + ",37.500," + longitude + ",3.141,80,36,N";
}

std::vector<std::string> names(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    found.push_back(entry.path().filename().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

class ExtractGpsTest : public ::testing::Test {
 protected:
  TempDir dir_;
  std::string log_ = dir_.file("A123.csv");
  std::string gps_ = dir_.file("A123_GPS.csv");
  CollectingSink sink_;
};

TEST_F(ExtractGpsTest, WritesRowsAndLogsEveryStep) {
  const std::string lines[] = {logLine(0, "127.0"),   logLine(1, "0.0"),
                               logLine(2, "127.001"), logLine(3, " 0.0"),
                               logLine(4, "0"),       logLine(5, "127.0034567891")};
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\n";  // LF only: read all the same
  writeFile(log_, bytes);

  ExtractGPS(log_, sink_);

  const std::vector<std::string> expected = {
      "--- Read : " + log_, "1 | " + lines[0], "2 | " + lines[1],
      "3 | " + lines[2],    "4 | " + lines[3], "5 | " + lines[4],
      gpsRow(0, "127.000"), "--- Count : 4",   "--- Write : " + gps_};
  EXPECT_EQ(expected, sink_.lines);
  EXPECT_EQ(gpsRow(0, "127.000") + "\r\n" + gpsRow(2, "127.00100") + "\r\n" + gpsRow(4, "000") +
                "\r\n" + gpsRow(5, "127.003456") + "\r\n",
            readFile(gps_));
  EXPECT_EQ((std::vector<std::string>{"A123.csv", "A123_GPS.csv"}), names(dir_.path()));
}

TEST_F(ExtractGpsTest, ShortLogPreviewsEmptyLines) {
  writeFile(log_, logLine(7, "127.5") + "\r\n" + logLine(8, "127.5") + "\r\n");
  ExtractGPS(log_, sink_);
  ASSERT_EQ(9u, sink_.lines.size());
  EXPECT_EQ("3 | ", sink_.lines[3]);
  EXPECT_EQ("5 | ", sink_.lines[5]);
  EXPECT_EQ("--- Count : 2", sink_.lines[7]);
}

TEST_F(ExtractGpsTest, LogWithoutPositionsGivesEmptyFile) {
  writeFile(gps_, "stale\r\n");
  writeFile(log_, logLine(1, "0.0") + "\r\n" + logLine(2, "0.0") + "\r\n");
  ExtractGPS(log_, sink_);
  ASSERT_EQ(8u, sink_.lines.size());
  EXPECT_EQ("--- Count : 0", sink_.lines[6]);
  EXPECT_EQ("--- Write : " + gps_, sink_.lines[7]);
  EXPECT_EQ("", readFile(gps_));
}

TEST_F(ExtractGpsTest, EmptyLogGivesEmptyFile) {
  writeFile(log_, "");
  ExtractGPS(log_, sink_);
  EXPECT_EQ((std::vector<std::string>{"--- Read : " + log_, "1 | ", "2 | ", "3 | ", "4 | ", "5 | ",
                                      "--- Count : 0", "--- Write : " + gps_}),
            sink_.lines);
  EXPECT_EQ("", readFile(gps_));
}

TEST_F(ExtractGpsTest, MissingLogDoesNothing) {
  ExtractGPS(log_, sink_);
  EXPECT_TRUE(sink_.lines.empty());
  EXPECT_TRUE(names(dir_.path()).empty());
}

// A stop abandons the extraction: the earlier GPS file stays byte for byte
// (it used to be replaced by the rows read so far), no staged file is left
// and no count or write line is logged.
TEST_F(ExtractGpsTest, StopKeepsTheEarlierFile) {
  struct Case {
    const char* name;
    int stopAfterQuestions;
  };
  const Case cases[] = {
      {"before the first record", 0}, {"after three records", 3}, {"before the last record", 9}};
  std::string bytes;
  for (int s = 0; s < 10; ++s) bytes += logLine(s, "127.1") + "\r\n";
  writeFile(log_, bytes);
  const std::string earlier = "earlier GPS file\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(gps_, earlier);
    CollectingSink sink;
    sink.stopAfterQuestions = c.stopAfterQuestions;
    EXPECT_THROW(ExtractGPS(log_, sink), RunStopped);
    EXPECT_EQ(earlier, readFile(gps_));
    EXPECT_EQ((std::vector<std::string>{"A123.csv", "A123_GPS.csv"}), names(dir_.path()));
    ASSERT_EQ(6u, sink.lines.size());  // the read line and the preview
    EXPECT_EQ(c.stopAfterQuestions + 1, sink.questions);
  }
}

TEST_F(ExtractGpsTest, CountUsesThousandsSeparator) {
  std::string bytes;
  for (int i = 0; i < 1234; ++i) bytes += logLine(i % 60, "127.1") + "\r\n";
  writeFile(log_, bytes);
  ExtractGPS(log_, sink_);
  EXPECT_EQ("--- Count : 1,234", sink_.lines[7]);
}

TEST_F(ExtractGpsTest, LegacyBytesComeThroughUnchanged) {
  // A CP949 region name in field 0, "서울", and a lone CR that the reader drops.
  const std::string line = "\xBC\xAD\xBF\xEF" + logLine(1, "127.2").substr(4);
  writeFile(log_, line + "\r\r\n");
  ExtractGPS(log_, sink_);
  EXPECT_EQ("\xBC\xAD\xBF\xEF" + gpsRow(1, "127.200").substr(4) + "\r\n", readFile(gps_));
  EXPECT_EQ("서울" + gpsRow(1, "127.200").substr(4), sink_.lines[6]);
}

TEST_F(ExtractGpsTest, WhatTheLogHoldsBeyondItsLinesIsAWarning) {
  // A 1A at the start of line 3 ends the log there, and lines ended by lone
  // CRs read as one: the rows read are extracted, and the log tells what
  // was not read, before the first row.
  struct Case {
    const char* name;
    std::string bytes;
    const char* count;
    std::string warning;  // after "--- Warning : <log>:"
  };
  const std::string tail = logLine(3, "127.3") + "\r\n" + logLine(4, "127.4") + "\r\n";
  const Case cases[] = {
      {"1A at the start of a line",
       logLine(1, "127.1") + "\r\n" + logLine(2, "127.2") + "\r\n\x1A" + tail, "--- Count : 2",
       "3: byte 1A ends the text here; " + std::to_string(tail.size()) +
           " bytes after it not read"},
      {"lines ended by lone CRs",
       logLine(1, "127.1") + "\r" + logLine(2, "127.2") + "\r" + logLine(3, "127.3") + "\r",
       "--- Count : 1",
       "1: 2 CRs not followed by LF dropped from this line; only LF and CR LF end a line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(log_, c.bytes);
    sink_.lines.clear();
    ExtractGPS(log_, sink_);
    ASSERT_EQ(10u, sink_.lines.size());
    EXPECT_EQ("--- Warning : " + log_ + ":" + c.warning, sink_.lines[6]);
    EXPECT_EQ(0u, sink_.lines[7].find("KEV-2021-0020Z,2021-03-01,08:00:01,")) << sink_.lines[7];
    EXPECT_EQ(c.count, sink_.lines[8]);
  }
}

TEST_F(ExtractGpsTest, PathWithLongExtensionLosesFourCharacters) {
  const std::string log = dir_.file("x.data");
  writeFile(log, logLine(1, "127.2") + "\r\n");
  ExtractGPS(log, sink_);
  EXPECT_EQ("--- Write : " + dir_.file("x._GPS.csv"), sink_.lines.back());
  EXPECT_EQ(gpsRow(1, "127.200") + "\r\n", readFile(dir_.file("x._GPS.csv")));
}

TEST_F(ExtractGpsTest, ShortRecordKeepsEarlierFileAndLeavesNoTemporary) {
  writeFile(gps_, "earlier run\r\n");
  writeFile(log_, logLine(1, "127.2") + "\r\n" + firstFields(logLine(2, "127.2"), 10) + "\r\n");
  expectError([&] { ExtractGPS(log_, sink_); }, log_ + ":2: List index out of bounds (14)");
  EXPECT_EQ("earlier run\r\n", readFile(gps_));
  EXPECT_EQ((std::vector<std::string>{"A123.csv", "A123_GPS.csv"}), names(dir_.path()));
  EXPECT_EQ(6u, sink_.lines.size());  // the read line and the preview only
}

TEST_F(ExtractGpsTest, RecordCutByA1AFailsAsWhatItIs) {
  // The 1A ends the text: the record before it lacks fields, and the
  // message says why rather than which field is missing.
  struct Case {
    const char* name;
    int fields;  // of record 2 before the 1A
  };
  const Case cases[] = {
      {"after the time", 3},
      {"before the latitude", 14},
      {"before the charging state", 27},
  };
  const std::string tail = "1,2,3\r\n" + logLine(3, "127.3") + "\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(gps_, "earlier run\r\n");
    writeFile(log_, logLine(1, "127.1") + "\r\n" + firstFields(logLine(2, "127.2"), c.fields) +
                        "\x1A" + tail);
    expectError([&] { ExtractGPS(log_, sink_); },
                log_ + ":2: byte 1A (end of text) inside this line; " +
                    std::to_string(tail.size()) + " bytes after it not read");
    EXPECT_EQ("earlier run\r\n", readFile(gps_));
  }
}

TEST_F(ExtractGpsTest, RecordMissingLaterFieldNamesIt) {
  struct Case {
    const char* name;
    int fields;
    const char* message;
  };
  const Case cases[] = {
      {"no latitude", 15, "List index out of bounds (15)"},
      {"no GPS speed", 17, "List index out of bounds (17)"},
      {"no state of charge", 20, "List index out of bounds (21)"},
      {"no vehicle speed", 22, "List index out of bounds (22)"},
      {"no charging state", 27, "List index out of bounds (27)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(log_, firstFields(logLine(1, "127.2"), c.fields) + "\r\n");
    expectError([&] { ExtractGPS(log_, sink_); }, log_ + ":1: " + c.message);
    EXPECT_FALSE(std::filesystem::exists(gps_));
  }
}

// Field `index` of a log line replaced by `text`.
std::string withField(const std::string& line, int index, const std::string& text) {
  const std::string start = firstFields(line, index);
  const std::string rest = line.substr(firstFields(line, index + 1).size());
  return start + (index > 0 ? "," : "") + text + rest;
}

TEST_F(ExtractGpsTest, OnlyNumbersTheDayRecordCannotCarryFailAtTheirLogLine) {
  // A number that no double holds, or a charge that SOCstr cannot print as
  // a 32-bit integer, is refused at the log's line, and no GPS file is
  // written. Every other value is written as the cut rule gives it, a text
  // that is no number included.
  struct Case {
    const char* name;
    int field;
    const char* text;
    const char* result;  // the message, or the GPS row's field when written
    bool refused;
  };
  const Case cases[] = {
      {"latitude 1e308", 15, "1e308", "'1e30800' is not a finite number", true},
      {"charge -1e308", 21, "-1e308",
       "'-1e308' is out of range for the state of charge (-2147483648 to 2147483647)", true},
      {"vehicle speed beyond a double", 22, "1e999", "'1e999' is not a finite number", true},
      {"longitude logged as 127", 14, "127", ",12700,", false},
      {"latitude logged as 37", 15, "37", ",3700,", false},
      {"GPS speed 1e308", 17, "1e308", ",1e308,", false},
      {"GPS speed that is a letter", 17, "D", ",D00,", false},
      {"vehicle speed inf", 22, "inf", ",inf,", false},
      {"charge nan", 21, "nan", ",nan,", false},
      {"vehicle speed 1e308", 22, "1e308", ",1e308,", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(gps_, "earlier run\r\n");
    const std::string bad = withField(logLine(2, "127.2"), c.field, c.text);
    writeFile(log_, logLine(1, "127.2") + "\r\n" + bad + "\r\n" + logLine(3, "127.2") + "\r\n");
    sink_.lines.clear();
    if (c.refused) {
      expectError([&] { ExtractGPS(log_, sink_); }, log_ + ":2: " + c.result);
      EXPECT_EQ("earlier run\r\n", readFile(gps_));
      EXPECT_EQ((std::vector<std::string>{"A123.csv", "A123_GPS.csv"}), names(dir_.path()));
    } else {
      ExtractGPS(log_, sink_);
      EXPECT_EQ("--- Count : 3", sink_.lines[sink_.lines.size() - 2]);
      const std::string bytes = readFile(gps_);
      const std::size_t second = bytes.find("\r\n") + 2;
      EXPECT_NE(std::string::npos,
                bytes.substr(second, bytes.find("\r\n", second) - second).find(c.result))
          << bytes;
    }
  }
}

TEST_F(ExtractGpsTest, UnwritableGpsFileFailsAfterTheLoop) {
  std::filesystem::create_directory(gps_);  // a folder where the file belongs
  writeFile(log_, logLine(1, "127.2") + "\r\n");
  try {
    ExtractGPS(log_, sink_);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(0u, std::string(e.what()).rfind("Cannot create file \"" + gps_ + "\". ", 0))
        << e.what();
  }
  ASSERT_EQ(7u, sink_.lines.size());  // read, preview and the first row; no count, no write
  EXPECT_EQ(gpsRow(1, "127.200"), sink_.lines[6]);
  EXPECT_EQ((std::vector<std::string>{"A123.csv", "A123_GPS.csv"}), names(dir_.path()));
}

}  // namespace
}  // namespace core
