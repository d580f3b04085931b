/*
 * Tests for VehicleIndex and InitCarNo. Index numbers 18..218 answer from the slots, and every
 * other number answers with a fixed car code and "-". Lookups by identifier are noted only in the
 * set the index was given, and copies start with no set. Loading a file validates each car number
 * and record text, and a failing line leaves the slots that earlier lines or earlier loads wrote.
 */
#include "core/vehicles/vehicle_index.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/error.h"
#include "core/records/day_record_format.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::CollectingSink;
using testing_util::expectError;
using testing_util::TempDir;
using testing_util::writeFile;

// A vehicle identifier whose characters 10 to 13 are `number`.
std::string vehicleId(const std::string& number) { return "KEV-2021-" + number + "Z"; }

// Cases cover both ends of the slot range and every fixed code. "$012" reads as 18 by the integer
// rule. "ABCDEFGHI12" is ASCII and longer than nine characters, so the index number is its
// substring "12", which has no slot and no fixed code and so gives "999.0000".
TEST(VehicleIndex, AnswersByIndexNumber) {
  VehicleIndex index;
  index.set(18, "118.0018", "R18", "U18");
  index.set(218, "218.0218", "R218", "U218");
  struct Case {
    const char* name;
    std::string id;
    const char* carNo;
    const char* region;
    const char* usage;
  };
  // Slot 100 answers with empty texts because the arrays hold default-constructed strings until a
  // line sets them.
  const Case cases[] = {
      {"first slot 18", vehicleId("0018"), "118.0018", "R18", "U18"},
      {"last slot 218", vehicleId("0218"), "218.0218", "R218", "U218"},
      {"slot no line named", vehicleId("0100"), "", "", ""},
      {"17 below the slots", vehicleId("0017"), "999.0000", "-", "-"},
      {"1", vehicleId("0001"), "999.0000", "-", "-"},
      {"zero", vehicleId("0000"), "900.1234", "-", "-"},
      {"negative", vehicleId("-001"), "999.0000", "-", "-"},
      {"219", vehicleId("0219"), "957.0236", "-", "-"},
      {"220", vehicleId("0220"), "995.0138", "-", "-"},
      {"221", vehicleId("0221"), "957.0207", "-", "-"},
      {"222", vehicleId("0222"), "995.0178", "-", "-"},
      {"223 between codes", vehicleId("0223"), "999.0000", "-", "-"},
      {"250", vehicleId("0250"), "999.9993", "-", "-"},
      {"300", vehicleId("0300"), "999.9993", "-", "-"},
      {"350", vehicleId("0350"), "999.9993", "-", "-"},
      {"9996", vehicleId("9996"), "999.9996", "-", "-"},
      {"9997", vehicleId("9997"), "944.4444", "-", "-"},
      {"9998", vehicleId("9998"), "933.3333", "-", "-"},
      {"9999", vehicleId("9999"), "999.9993", "-", "-"},
      {"hexadecimal $12 is 18", vehicleId("$012"), "118.0018", "R18", "U18"},
      {"identifier of eleven characters", "ABCDEFGHI12", "999.0000", "-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.carNo, index.ToCarNo(c.id));
    EXPECT_EQ(c.region, index.ToCarInfo1(c.id));
    EXPECT_EQ(c.usage, index.ToCarInfo2(c.id));
    // The same answers by index number.
    const int n = VehicleIndex::indexNumber(c.id);
    // ToCarNo is carNoOf(lookUp(id)), so answers by number must match answers by identifier case
    // for case.
    EXPECT_EQ(c.carNo, index.carNoOf(n));
    EXPECT_EQ(c.region, index.regionOf(n));
    EXPECT_EQ(c.usage, index.usageOf(n));
  }
}

// A run stamps each log with the index lines of the vehicles its analysis
// looked up: every lookup is noted, and a copy of the index (each log gets
// one) starts without the notes of the original.
TEST(VehicleIndex, NotesTheIndexNumbersLookedUp) {
  VehicleIndex index;
  index.set(21, "100.0021", "R", "U");
  std::set<int> asked;
  index.noteLookupsIn(&asked);
  // Four lookups note 21, 219, 30 and 21 again; the set keeps each number once, giving three
  // entries.
  index.ToCarNo(vehicleId("0021"));
  index.ToCarInfo1(vehicleId("0219"));
  index.ToCarInfo2(vehicleId("0030"));
  index.ToCarNo(vehicleId("0021"));
  EXPECT_EQ((std::set<int>{21, 30, 219}), asked);

  // The copy constructor copies only the three tables, so the copy's asked_ keeps its default
  // nullptr and looking up 22 touches no set.
  VehicleIndex copy = index;
  copy.ToCarNo(vehicleId("0022"));
  EXPECT_EQ("100.0021", copy.ToCarNo(vehicleId("0021")));
  // Assignment also leaves the target's asked_ as it was, so the copy still notes nothing and 23
  // stays out of `asked`.
  copy = index;
  copy.ToCarNo(vehicleId("0023"));
  EXPECT_EQ((std::set<int>{21, 30, 219}), asked);

  std::set<int> own;
  // Once given its own set, the copy notes into `own` while the original keeps noting into
  // `asked`.
  copy.noteLookupsIn(&own);
  copy.ToCarInfo1(vehicleId("0023"));
  EXPECT_EQ(std::set<int>{23}, own);
  // After nullptr, lookUp skips the insert, so 24 is not added.
  index.noteLookupsIn(nullptr);
  index.ToCarNo(vehicleId("0024"));
  EXPECT_EQ((std::set<int>{21, 30, 219}), asked);
}

// The index number is characters 10 to 13. "ABCDEFGHI" has only nine characters, so an empty text
// is parsed; the other two cases pass "X12Y" and "12 4" to parseInt, which rejects them.
TEST(VehicleIndex, IdentifierWithoutIndexNumberFails) {
  const VehicleIndex index;
  struct Case {
    const char* name;
    const char* id;
    const char* message;
  };
  const Case cases[] = {
      {"nine characters", "ABCDEFGHI", "'' is not a valid integer value"},
      {"letters", "ABCDEFGHIX12Y", "'X12Y' is not a valid integer value"},
      {"blank after the digits", "ABCDEFGHI12 4", "'12 4' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectError([&] { index.ToCarNo(c.id); }, c.message);
  }
}

// The first 13 bytes are not all ASCII, so indexNumber counts characters rather than bytes, and
// "0042" is still found as characters 10 to 13.
TEST(VehicleIndex, NonAsciiIdentifierCountsCharacters) {
  VehicleIndex index;
  index.set(42, "142.0042", "R", "U");
  // Nine two-byte characters before the number: it still starts at the 10th.
  EXPECT_EQ("142.0042", index.ToCarNo("가나다라마바사아자0042"));
}

// One index_ and one sink_ serve every load in a test, so a second load writes over the first
// without clearing it.
class InitCarNoTest : public ::testing::Test {
 protected:
  std::string load(const std::string& bytes) {
    const std::string fn = dir_.file("Index_ID_Num_ANSI.txt");
    writeFile(fn, bytes);
    // If InitCarNo throws, settings_ is not assigned and keeps its earlier value.
    settings_ = InitCarNo(fn, index_, sink_);
    return fn;
  }

  TempDir dir_;
  VehicleIndex index_;
  IndexSettings settings_;
  CollectingSink sink_;
};

// The fifth field "extra" is never read, and the quotes let "New Town" keep its blank.
TEST_F(InitCarNoTest, LoadsTablesAndReturnsTheIndexSettings) {
  const std::string fn = load("20,123.4567,Seoul,Taxi\r\n21,123.9999,\"New Town\",Bus,extra\r\n");
  ASSERT_EQ(std::vector<std::string>{"--- ID&NUM : " + fn}, sink_.lines);
  EXPECT_EQ("123.4567", index_.ToCarNo(vehicleId("0020")));
  EXPECT_EQ("Seoul", index_.ToCarInfo1(vehicleId("0020")));
  EXPECT_EQ("Taxi", index_.ToCarInfo2(vehicleId("0020")));
  EXPECT_EQ("New Town", index_.ToCarInfo1(vehicleId("0021")));
  EXPECT_EQ("Bus", index_.ToCarInfo2(vehicleId("0021")));
  EXPECT_EQ(kOutHeader, settings_.OutHeader);
  EXPECT_EQ(197u, settings_.OutHeader.size());
  // kAllSeconds is 2^60 - 1, which sets bits 0 to 59, one bit for each second of the minute.
  EXPECT_EQ(0x0FFFFFFFFFFFFFFFull, settings_.SampleSeconds);
  EXPECT_EQ(1, settings_.SampleInterval);
}

// The second line for 20 replaces the first. The second load writes only slot 30, so slot 20 keeps
// its value from the first load.
TEST_F(InitCarNoTest, LaterLinesAndLoadsOverwriteButNeverEmpty) {
  load("20,100.0001,A,B\n20,100.0002,C,D\n30,300.0030,E,F\n");
  load("30,300.0031,G,H\n");
  EXPECT_EQ("100.0002", index_.ToCarNo(vehicleId("0020")));
  EXPECT_EQ("C", index_.ToCarInfo1(vehicleId("0020")));
  EXPECT_EQ("300.0031", index_.ToCarNo(vehicleId("0030")));
  EXPECT_EQ("H", index_.ToCarInfo2(vehicleId("0030")));
}

// Without quotes the blank splits the field, so "Town" lands in the usage slot and "Bus" becomes
// an unread fifth field.
TEST_F(InitCarNoTest, BlankInUnquotedRegionShiftsTheUsage) {
  load("20,123.4567,New Town,Bus\n");
  EXPECT_EQ("New", index_.ToCarInfo1(vehicleId("0020")));
  EXPECT_EQ("Town", index_.ToCarInfo2(vehicleId("0020")));
}

// Each car number begins with a digit and holds none of the refused characters, so all three pass.
// The test compares the stored text with UTF-8 literals.
TEST_F(InitCarNoTest, CarNumbersHoldLettersOfAnyScript) {
  // "12가3456", a Latin one and "1 А 2" (Cyrillic, blanks inside quotes) in CP949.
  load(
      "20,12\xB0\xA1"
      "3456,b,c\n21,1AB-99.x,b,c\n22,\"1 \xAC\xA1 2\",b,c\n");
  EXPECT_EQ("12가3456", index_.ToCarNo(vehicleId("0020")));
  EXPECT_EQ("1AB-99.x", index_.ToCarNo(vehicleId("0021")));
  EXPECT_EQ("1 А 2", index_.ToCarNo(vehicleId("0022")));
}

// checkedCarNo checks the first character only when the car number is not empty.
TEST_F(InitCarNoTest, EmptyCarNumberAnswersAsAnUnnamedSlot) {
  load("20,,Seoul,Taxi\n");
  EXPECT_EQ("", index_.ToCarNo(vehicleId("0020")));
  EXPECT_EQ("Seoul", index_.ToCarInfo1(vehicleId("0020")));
}

// The lines "17", "219,x" and "-5" have too few fields, yet raise no error, because loadLine
// returns before reading field 1.
TEST_F(InitCarNoTest, NumbersWithoutSlotAreSkippedUnread) {
  load("17\n219,x\n-5\n20,120.0020,b,c\n");
  EXPECT_EQ("120.0020", index_.ToCarNo(vehicleId("0020")));
  EXPECT_EQ("999.0000", index_.ToCarNo(vehicleId("0017")));
  EXPECT_EQ("957.0236", index_.ToCarNo(vehicleId("0219")));
  EXPECT_EQ(kOutHeader, settings_.OutHeader);
}

TEST_F(InitCarNoTest, KoreanTextsComeFromTheLegacyCodePage) {
  // "서울" and "택시" in CP949.
  load("20,123.4567,\xBC\xAD\xBF\xEF,\xC5\xC3\xBD\xC3\r\n");
  EXPECT_EQ("서울", index_.ToCarInfo1(vehicleId("0020")));
  EXPECT_EQ("택시", index_.ToCarInfo2(vehicleId("0020")));
}

// carNo20 shows which sets ran before the throw. "car number only" stores the car number and then
// fails on field 2. "number alone" fails on field 1 before any set. "comma in a car number" writes
// only slot 21.
TEST_F(InitCarNoTest, FailuresKeepEarlierSlots) {
  struct Case {
    const char* name;
    const char* bytes;
    int line;  // where the fault is
    const char* message;
    const char* carNo20;  // slot 20 after the failure
  };
  const Case cases[] = {
      {"header line", "Index,CarNo,Region,Usage\n20,a,b,c\n", 1,
       "'Index' is not a valid integer value", ""},
      {"empty line", "20,120.0020,b,c\n\n21,d,e,f\n", 2, "List index out of bounds (0)",
       "120.0020"},
      {"car number only", "20,120.0020\n", 1, "List index out of bounds (2)", "120.0020"},
      {"no usage", "20,120.0020,b\n", 1, "List index out of bounds (3)", "120.0020"},
      {"number alone", "20\n", 1, "List index out of bounds (1)", ""},
      {"comma in a region", "20,120.0020,\"Seoul,Gangnam\",c\n", 1,
       "'Seoul,Gangnam' holds a comma or a double quote", "120.0020"},
      {"quote in a usage", "20,120.0020,b,\"big \"\"taxi\"\"\"\n", 1,
       "'big \"taxi\"' holds a comma or a double quote", "120.0020"},
      {"comma in a car number", "21,121.0021,y,z\n20,\"9,1\",b,c\n", 2,
       "'9,1' holds a comma or a double quote", ""},
      {"formula as car number", "20,100.0020,b,c\n20,=1+1,b,c\n", 2,
       "car number '=1+1' does not begin with a digit (its group)", "100.0020"},
      {"car number with a sign", "20,-12.0020,b,c\n", 1,
       "car number '-12.0020' does not begin with a digit (its group)", ""},
      {"car number after a blank", "20,\" 123.0020\",b,c\n", 1,
       "car number ' 123.0020' does not begin with a digit (its group)", ""},
      {"markup in a car number", "20,\"1<img src=x onerror=alert(1)>\",b,c\n", 1,
       "car number '1<img src=x onerror=alert(1)>' holds '<', unsafe in a file name or a page", ""},
      {"closing bracket", "20,1>2,b,c\n", 1,
       "car number '1>2' holds '>', unsafe in a file name or a page", ""},
      {"ampersand", "20,1&amp,b,c\n", 1,
       "car number '1&amp' holds '&', unsafe in a file name or a page", ""},
      {"apostrophe", "20,1'2,b,c\n", 1,
       "car number '1'2' holds ''', unsafe in a file name or a page", ""},
      {"slash", "20,100.0020,b,c\n20,1/../x,b,c\n", 2,
       "car number '1/../x' holds '/', unsafe in a file name or a page", "100.0020"},
      {"backslash", "20,1\\x,b,c\n", 1,
       "car number '1\\x' holds '\\', unsafe in a file name or a page", ""},
      {"tab in a quoted car number", "20,\"1\t2\",b,c\n", 1,
       "car number '1\\x092' holds a control character, unsafe in a file name or a page", ""},
      {"escape in a quoted car number", "20,\"12\x1B\",b,c\n", 1,
       "car number '12\\x1B' holds a control character, unsafe in a file name or a page", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh index and sink for each case keep slots and log lines from one case out of the next.
    VehicleIndex index;
    CollectingSink sink;
    const std::string fn = dir_.file(std::string(c.name) + ".txt");
    writeFile(fn, c.bytes);
    // The expected message is the file, the 1-based line number and the line's own error, joined
    // by colons.
    expectError([&] { InitCarNo(fn, index, sink); },
                fn + ":" + std::to_string(c.line) + ": " + c.message);
    EXPECT_EQ(c.carNo20, index.ToCarNo(vehicleId("0020")));
    // The log line is written before the file is read, so it appears even when loading fails.
    EXPECT_EQ(std::vector<std::string>{"--- ID&NUM : " + fn}, sink.lines);
  }
}

TEST_F(InitCarNoTest, FailedLoadKeepsValuesOfThePreviousLoad) {
  load("20,120.0020,b,c\n");
  settings_.OutHeader = "previous";
  expectError([&] { load("21,121.0021,e,f\nheader\n"); },
              dir_.file("Index_ID_Num_ANSI.txt") + ":2: 'header' is not a valid integer value");
  EXPECT_EQ("previous", settings_.OutHeader);
  EXPECT_EQ("121.0021", index_.ToCarNo(vehicleId("0021")));
}

TEST_F(InitCarNoTest, MissingFileFailsAfterTheLogLine) {
  const std::string fn = dir_.file("missing.txt");
  try {
    InitCarNo(fn, index_, sink_);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    // rfind with position 0 matches only at the start, so this checks that the message begins with
    // the open failure for `fn`.
    EXPECT_EQ(0u, std::string(e.what()).rfind("Cannot open file \"" + fn + "\". ", 0)) << e.what();
  }
  EXPECT_EQ(std::vector<std::string>{"--- ID&NUM : " + fn}, sink_.lines);
}

}  // namespace
}  // namespace core
