/*
 * Checks CommaFields against fixed cases and against referenceSplit, a character-by-character
 * statement of the rule. The pseudo-random lines are built so that both the plain and the general
 * path run, across block edges and past 64 bytes. Table cases share one object, so fields left
 * over from a longer line would show. Other tests cover plainCommas alone, joined views, views
 * into the scratch copy and the bounds check of at().
 */
#include "core/text/comma_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/testing.h"

namespace core {
namespace {

// Copies each view into a string, reading through the unchecked operator[] only up to count(), so
// the result outlives the next split.
std::vector<std::string> fieldsOf(const CommaFields& fields) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < fields.count(); ++i) result.emplace_back(fields[i]);
  return result;
}

struct Case {
  const char* name;
  std::string line;
  std::vector<std::string> fields;
};

void checkCases(const std::vector<Case>& cases) {
  CommaFields fields;  // one object for all rows: reuse must not leak fields
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fields.split(c.line);
    EXPECT_EQ(c.fields, fieldsOf(fields));
  }
}

TEST(CommaFields, PlainFields) {
  // A comma that is the last byte adds an empty field, but a comma followed only by blanks does
  // not, since the blanks are skipped before the end test; a lone comma gives two empty fields.
  checkCases({
      {"three fields", "a,b,c", {"a", "b", "c"}},
      {"blanks around fields", "  a , b  ", {"a", "b"}},
      {"blank inside a field splits it", "a b,c", {"a", "b", "c"}},
      {"two commas", "a,,b", {"a", "", "b"}},
      {"comma blank comma", "a, ,b", {"a", "", "b"}},
      {"leading comma", ",a", {"", "a"}},
      {"trailing comma", "a,", {"a", ""}},
      {"trailing comma and blank", "a, ", {"a"}},
      {"nothing", "", {}},
      {"only blanks", "  \t ", {}},
      {"coordinates", "37.5012,127.0321,0.0", {"37.5012", "127.0321", "0.0"}},
      {"a lone comma", ",", {"", ""}},
      {"tab and control characters are blanks",
       "a\tb\x01"
       "c\x1F"
       "d",
       {"a", "b", "c", "d"}},
      {"NUL ends the line", std::string("a,b\0,c", 6), {"a", "b"}},
      {"code 127 and above are not blanks",
       "a\x7F"
       "b,\xEC\x84\x9C",
       {"a\x7F"
        "b",
        "\xEC\x84\x9C"}},
  });
}

TEST(CommaFields, QuotedFields) {
  // A quote opens a field only at its start. Text right after the closing quote begins a new
  // field, because copyQuoted returns there and the field is ended.
  checkCases({
      {"blank inside quotes", "\"a b\",c", {"a b", "c"}},
      {"doubled quote", "\"\"\"\"", {"\""}},
      {"text right after the closing quote", "\"a\"b", {"a", "b"}},
      {"no closing quote", "\"abc", {"abc"}},
      {"two quotes alone", "\"\"", {""}},
      {"doubled quotes inside", "\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {"doubled quote then no closing quote", "\"a\"\"b", {"a\"b"}},
      {"comma inside quotes", "\"1,5\",2", {"1,5", "2"}},
      {"quoted after blanks", "  \"a\" , \"b\"", {"a", "b"}},
  });
}

TEST(CommaFields, LongLines) {
  // Lines longer than 16 bytes, with the interesting byte in a later block.
  const std::string sixteen = "0123456789abcdef";
  // In the tab case the line is 35 bytes: two plain blocks, then the tail read as the last 16
  // bytes, shifted past the 13 already seen, where the tab makes splitPlain give up.
  checkCases({
      {"vehicle log line",
       "VLT-EV-A-0018,2021-03-01,00:00:02,375.9,0.1,127.0018236,37.5778273,P,-,OK",
       {"VLT-EV-A-0018", "2021-03-01", "00:00:02", "375.9", "0.1", "127.0018236", "37.5778273", "P",
        "-", "OK"}},
      {"comma on a block edge",
       sixteen.substr(0, 15) + "," + sixteen + ",x",
       {sixteen.substr(0, 15), sixteen, "x"}},
      {"trailing comma at 32 bytes",
       sixteen + sixteen.substr(0, 15) + ",",
       {sixteen + sixteen.substr(0, 15), ""}},
      {"leading and doubled commas", ",," + sixteen + ",,", {"", "", sixteen, "", ""}},
      {"blank in the second block", sixteen + ",ab cd," + sixteen, {sixteen, "ab", "cd", sixteen}},
      {"quote in the second block", sixteen + ",\"a,b\"," + sixteen, {sixteen, "a,b", sixteen}},
      {"NUL in the second block", sixteen + ",a" + std::string(1, '\0') + ",b", {sixteen, "a"}},
      {"Korean bytes are not blanks",
       "\xEC\x84\x9C\xEC\x9A\xB8,\xED\x83\x9D\xEC\x8B\x9C,\xEC\x84\x9C\xEC\x9A\xB8",
       {"\xEC\x84\x9C\xEC\x9A\xB8", "\xED\x83\x9D\xEC\x8B\x9C", "\xEC\x84\x9C\xEC\x9A\xB8"}},
      {"tab after a plain start", sixteen + sixteen + "\t,z", {sixteen + sixteen, "z"}},
  });
}

// The rule followed step by step, one character at a time.
std::vector<std::string> referenceSplit(const std::string& line) {
  // Without a NUL, find returns npos and substr keeps the whole line.
  const std::string text = line.substr(0, line.find('\0'));
  auto blank = [](char c) { return c >= 1 && c <= 32; };
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (i < text.size() && blank(text[i])) ++i;
  while (i < text.size()) {
    std::string field;
    if (text[i] == '"') {
      // A doubled quote adds one quote and steps past both; any other quote closes the field, and
      // the byte after it starts the next.
      for (++i; i < text.size(); ++i) {
        if (text[i] != '"') {
          field += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    } else {
      while (i < text.size() && text[i] != ',' && !blank(text[i])) field += text[i++];
    }
    fields.push_back(field);
    while (i < text.size() && blank(text[i])) ++i;
    // Only a comma at the very end adds the empty field here. An empty field between commas comes
    // from the next turn, where the field loop stops at once on the comma.
    if (i < text.size() && text[i] == ',') {
      if (i + 1 == text.size()) fields.emplace_back();
      ++i;
      while (i < text.size() && blank(text[i])) ++i;
    }
  }
  return fields;
}

TEST(CommaFields, AgreesWithTheRuleOnRandomLines) {
  const char alphabet[] = {'a', 'b', ',', ',', ' ', '\t', '"', '\0', '\xEC'};
  unsigned state = 12345;
  // A fixed seed gives every run the same lines; the shift drops the low bits, which repeat with
  // short periods.
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  CommaFields fields;
  for (int round = 0; round < 5000; ++round) {
    // Lengths run from 0 to 59; the comma appears twice in the alphabet, so it comes up twice as
    // often as each other special byte.
    std::string line(next() % 60, 'x');
    // Mostly plain text with a rare special character, so both paths run.
    for (char& c : line)
      c = next() % 4 == 0 ? alphabet[next() % sizeof alphabet] : 'a' + next() % 3;
    fields.split(line);
    ASSERT_EQ(referenceSplit(line), fieldsOf(fields)) << "line: " << line;
  }
}

TEST(CommaFields, AgreesWithTheRuleOnLongMostlyPlainLines) {
  // Lines of up to 200 bytes, most of them plain: the fast path runs over
  // many blocks and a last partial one, with a special character now and
  // then in any block.
  const char special[] = {' ', '\t', '"', '\0', '\x1F'};
  unsigned state = 777;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  CommaFields fields;
  for (int round = 0; round < 5000; ++round) {
    // Lengths up to 199 cover up to twelve full blocks and a tail.
    std::string line(next() % 200, 'x');
    for (char& c : line) c = next() % 3 == 0 ? ',' : '0' + next() % 10;
    // Digits and commas only, so the line is plain, and splitPlain handles it alone, unless the
    // one special byte is placed, with a chance of one in three.
    if (!line.empty() && next() % 3 == 0) line[next() % line.size()] = special[next() % 5];
    fields.split(line);
    ASSERT_EQ(referenceSplit(line), fieldsOf(fields)) << "line: " << line;
  }
}

// plainCommas, which reads up to four blocks of 16 bytes and a last partial
// one, against the rule: where it answers, the line's fields are the pieces
// between the commas it found.
TEST(CommaFields, PlainCommasAgreeWithTheRule) {
  const char special[] = {' ', '\t', '"', '\0', '\x1F', '\x01'};
  unsigned state = 4242;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  int answered = 0;
  for (int round = 0; round < 5000; ++round) {
    std::string text(next() % 80, 'x');
    // Bytes from '0' up to 127 lie above 32 and are neither quote nor comma, so the text is plain
    // unless a special byte is placed; lengths up to 79 also test the refusal above 64 bytes.
    for (char& c : text) c = next() % 4 == 0 ? ',' : static_cast<char>('0' + next() % 80);
    if (!text.empty() && next() % 4 == 0) text[next() % text.size()] = special[next() % 6];
    // A marker: a refused text must leave `commas` as it was.
    std::uint64_t commas = 0xDEAD;
    const bool plain = plainCommas(text, commas);
    bool expected = text.size() <= 64;
    for (char c : text) expected = expected && static_cast<unsigned char>(c) > 32 && c != '"';
    ASSERT_EQ(expected, plain) << "text: " << text;
    if (!plain) {
      ASSERT_EQ(0xDEADu, commas);
      continue;
    }
    ++answered;
    // Starting with one empty piece, n commas give n + 1 pieces, as a non-empty plain line has; an
    // empty text is skipped below, since the rule gives it no fields.
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
      ASSERT_EQ(text[i] == ',', (commas >> i & 1) != 0) << "byte " << i << " of " << text;
      if (text[i] == ',') {
        pieces.emplace_back();
      } else {
        pieces.back() += text[i];
      }
    }
    if (!text.empty()) {
      ASSERT_EQ(referenceSplit(text), pieces) << "text: " << text;
    }
  }
  // Guards against inputs that are nearly all refused, which would leave the comparison untested.
  EXPECT_GT(answered, 1000);
}

TEST(CommaFields, ManyEscapedFieldsStayValid) {
  // Every field needs the scratch buffer; earlier views must survive later
  // fields being added to it.
  std::string line;
  std::vector<std::string> expected;
  for (int i = 0; i < 200; ++i) {
    const std::string number = std::to_string(i);
    // Each field reads "f<i>""q" in quotes, so the doubled quote forces the copy into the scratch
    // text.
    line.append("\"f").append(number).append("\"\"q\",");
    expected.push_back(std::string("f").append(number).append("\"q"));
  }
  line += "end";
  expected.push_back("end");
  // Created from a quoted line, so the object already holds copied fields. The 200-field split
  // grows the copy, and its base is taken only once the copy is complete.
  CommaFields fields("\"\"\"\"");
  fields.split(line);
  EXPECT_EQ(expected, fieldsOf(fields));
}

TEST(CommaFields, JoinedFields) {
  struct Case {
    const char* name;
    std::string line;
    std::size_t first, last;
    const char* joined;
  };
  // Joined copied fields read the separator bytes of the copy, which are commas, so blanks show as
  // commas and quoted fields appear unescaped.
  const Case cases[] = {
      {"one field", "a,bc,d", 1, 1, "bc"},
      {"plain fields", "a,bc,,d,e", 1, 3, "bc,,d"},
      {"all fields", "a,bc,d", 0, 2, "a,bc,d"},
      {"blanks become commas", " a  b ,c", 0, 2, "a,b,c"},
      {"quoted fields as they read", "\"x,y\",\"say \"\"hi\"\"\",z", 0, 2, "x,y,say \"hi\",z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommaFields fields(c.line);
    EXPECT_EQ(c.joined, fields.joined(c.first, c.last));
  }
}

TEST(CommaFields, IndexOutOfBounds) {
  const CommaFields fields("a,b");
  EXPECT_EQ("b", fields.at(1));
  // Negative indexes, the count itself, and any index on an empty object all throw.
  testing_util::expectError([&] { fields.at(2); }, "List index out of bounds (2)");
  testing_util::expectError([&] { fields.at(-1); }, "List index out of bounds (-1)");
  testing_util::expectError([&] { CommaFields().at(0); }, "List index out of bounds (0)");
}

}  // namespace
}  // namespace core
