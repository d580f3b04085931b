/*
 * Tests LikePattern on its own, and Filter parsing and evaluation, each as a table of named cases
 * run under SCOPED_TRACE so a failure names its case. testField is the FieldIndex for every parse:
 * it maps four names, in any case, to positions 0 to 3, and any other name to -1. EvaluatesRows
 * tries each filter on one row of mixed values and on a row of NULLs. MalformedTexts checks the
 * full Error text, including its 1-based position.
 */
#include "core/store/filter.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;

// A row of four fields: No (integer), CarNO (text), GPS-Lat (real), Region (text).
int testField(std::string_view name) {
  const std::string_view names[] = {"NO", "CARNO", "GPS-LAT", "REGION"};
  std::string upper(name);
  // The unsigned char cast keeps toupper's argument in range for bytes above 0x7F.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (int i = 0; i < 4; ++i) {
    if (names[i] == upper) return i;
  }
  return -1;
}

TEST(LikePattern, Matches) {
  struct Case {
    const char* name;
    const char* pattern;
    const char* text;
    bool matches;
  };
  // The Korean case checks that '_' takes all three UTF-8 bytes of 광. The anchor and
  // repeated-piece cases check that the prefix, the suffix and the middle pieces never share text.
  const Case cases[] = {
      {"contains", "%2021-03%", "2021-03-15", true},
      {"contains, absent", "%2021-03%", "2021-04-15", false},
      {"whole text exact", "abc", "abc", true},
      {"whole text, longer text", "abc", "abcd", false},
      {"prefix", "957%", "957.0236", true},
      {"prefix, not at start", "957%", " 957.0236", false},
      {"suffix", "%0236", "957.0236", true},
      {"suffix, not at end", "%0236", "957.02361", false},
      {"underscore one char", "957_0236", "957-0236", true},
      {"underscore needs a char", "957_0236", "9570236", false},
      {"underscore one Korean char", "_주", "광주", true},
      {"underscore at end", "%1_", "x12", true},
      {"underscore at end, too short", "%1_", "x1", false},
      {"only percent", "%", "", true},
      {"empty pattern, empty text", "", "", true},
      {"empty pattern, text", "", "a", false},
      {"case-sensitive", "%abc%", "xABCx", false},
      {"middle pieces in order", "a%b%c", "axxbyyc", true},
      {"middle pieces out of order", "a%c%b", "axxbyyc", false},
      {"anchors must not overlap", "ab%ba", "aba", false},
      {"repeated piece", "%aa%aa%", "aaa", false},
      {"repeated piece fits", "%aa%aa%", "aaaa", true},
      {"middle underscore piece", "%1_3%", "x1x3x", true},
      {"middle underscore piece, first try fails", "%1_3%", "11x3", true},
      {"quote in text", "%O'Neil%", "Mr O'Neil", true},
      {"zero time", "%00:00:00%", " 00:00:00", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.matches, LikePattern(c.pattern).matches(c.text));
  }
}

TEST(Filter, EvaluatesRows) {
  // Positions follow testField: 0 NO as an integer, 1 CarNO as text, 2 GPS-Lat as a real, 3 Region
  // as text.
  const std::vector<Value> row = {std::int64_t{42}, std::string("957.0236"), 37.5,
                                  std::string("광주")};
  // On NULLs every condition fails, NOT LIKE and <> included, so only the empty filter matches
  // this row.
  const std::vector<Value> nullRow = {std::monostate{}, std::monostate{}, std::monostate{},
                                      std::monostate{}};
  struct Case {
    const char* name;
    const char* filter;
    bool matchesRow;
    bool matchesNullRow;
  };
  // "text read as number" holds because "957.0236" reads as 957.0236 < 958; "like on a number"
  // holds because 42 is matched as the text "42" against '4_'.
  const Case cases[] = {
      {"empty text", "", true, true},
      {"less than", "(NO<10000)", true, false},
      {"less than, equal value", "(NO<42)", false, false},
      {"equals", "(No=42)", true, false},
      {"equals other", "(no=41)", false, false},
      {"real compared", "(GPS-Lat<37.6)", true, false},
      {"other comparisons", "(NO<=42) AND (NO>=42) AND (NO>41) AND (NO<>40)", true, false},
      {"negative number", "(NO>-1)", true, false},
      {"text read as number", "(CarNo<958)", true, false},
      {"like", "(CarNo LIKE '%0236%')", true, false},
      {"not like", "(CarNo NOT LIKE '%0236%')", false, false},
      {"like on a number", "(NO LIKE '4_')", true, false},
      {"like on a real", "(GPS-Lat LIKE '37.5')", true, false},
      {"Korean text", "(Region LIKE '%광%')", true, false},
      {"keywords in any case", "(no<100) and (carno not like '%x%')", true, false},
      {"blanks around", "  ( NO < 100 )AND( CarNO LIKE '957%' )  ", true, false},
      {"quoted field name", "(\"GPS-Lat\"=37.5)", true, false},
      {"one false condition", "(NO<10000) AND (CarNo LIKE '%12%')", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Filter filter = Filter::parse(c.filter, testField);
    EXPECT_EQ(c.matchesRow, filter.matches(row));
    EXPECT_EQ(c.matchesNullRow, filter.matches(nullRow));
  }
}

TEST(Filter, MalformedTexts) {
  struct Case {
    const char* name;
    const char* filter;
    const char* why;
  };
  // Positions are 1-based after blanks are skipped. In "(NO 10)" the operator is looked for at the
  // '1', position 5. In "(NO<10" the text ends after 6 characters, hence 7. In "(NO<10) OR (NO>1)"
  // AND is looked for at the 'O', position 9.
  const Case cases[] = {
      {"no parenthesis", "NO<10", "'(' expected at position 1"},
      {"unclosed", "(NO<10", "')' expected at position 7"},
      {"unknown field", "(Speed<10)", "unknown field 'Speed'"},
      {"no field", "(<10)", "field name expected at position 2"},
      {"no operator", "(NO 10)", "comparison or LIKE expected at position 5"},
      {"NOT without LIKE", "(CarNo NOT '%1%')", "LIKE expected after NOT at position 12"},
      {"no number", "(NO<abc)", "number expected at position 5"},
      {"unquoted pattern", "(CarNo LIKE %1%)", "quoted pattern expected at position 13"},
      {"unterminated pattern", "(CarNo LIKE '%1%)", "unterminated pattern"},
      {"missing AND", "(NO<10) (NO>1)", "AND expected at position 9"},
      {"OR is not known", "(NO<10) OR (NO>1)", "AND expected at position 9"},
      {"trailing AND", "(NO<10) AND", "'(' expected at position 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares the whole message, so the quoted filter text is checked as well as the reason.
    expectError([&] { Filter::parse(c.filter, testField); },
                std::string("Invalid filter \"") + c.filter + "\": " + c.why);
  }
}

}  // namespace
}  // namespace core
