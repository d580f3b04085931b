#include "core/text/strings.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(Strings, Utf16Length) {
  struct Case {
    const char* name;
    const char* text;
    std::size_t units;
  };
  const Case cases[] = {
      {"empty", "", 0},
      {"ASCII", "A123", 4},
      {"Korean counts one each", "\xEC\x84\x9C\xEC\x9A\xB8", 2},
      {"emoji counts two", "a\xF0\x9F\x98\x80", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.units, utf16Length(c.text));
  }
}

TEST(Strings, AppendMarkupEscaped) {
  std::string out = "x";
  appendMarkupEscaped(out, "a<b>&\"c' 차");
  EXPECT_EQ("xa&lt;b&gt;&amp;&quot;c' 차", out);
}

TEST(Strings, EqualsIgnoringCase) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"same", "CarNO", "CarNO", true},
      {"other case", "carno", "CARNO", true},
      {"other length", "CarNO", "CarN", false},
      {"letter next to the range", "@", "`", false},
      {"non-ASCII bytes match exactly", "\xC3\xA9", "\xC3\x89", false},
      {"both empty", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.equal, equalsIgnoringCase(c.a, c.b));
  }
}

TEST(Strings, ContainsIgnoringCase) {
  EXPECT_TRUE(containsIgnoringCase("varchar(20)", "CHAR"));
  EXPECT_TRUE(containsIgnoringCase("INT", "int"));
  EXPECT_FALSE(containsIgnoringCase("IN", "INT"));
  EXPECT_TRUE(containsIgnoringCase("", ""));
}

TEST(Strings, Contains) {
  EXPECT_TRUE(contains("/data/Idata_1_List.csv", "_List"));
  EXPECT_FALSE(contains("/data/Idata_1_list.csv", "_List"));  // case-sensitive
  EXPECT_FALSE(contains("_Li", "_List"));
  EXPECT_TRUE(contains("\xEC\x84\x9C\xEC\x9A\xB8", "\xEC\x9A\xB8"));
}

TEST(Strings, Substring) {
  struct Case {
    const char* name;
    const char* text;
    long long start, count;
    const char* result;
  };
  const Case cases[] = {
      {"middle", "2021-03-15", 6, 2, "03"},
      {"from the start", "2021-03-15", 1, 4, "2021"},
      {"runs past the end", "abc", 2, 10, "bc"},
      {"start at the last character", "abc", 3, 1, "c"},
      {"start beyond the end", "abc", 4, 1, ""},
      {"zero count", "abc", 1, 0, ""},
      {"negative count", "abc", 1, -2, ""},
      {"start before 1 counts from 1", "abc", 0, 2, "ab"},
      {"Korean characters", "\xEC\x84\x9C\xEC\x9A\xB8\xED\x83\x9D\xEC\x8B\x9C", 3, 2,
       "\xED\x83\x9D\xEC\x8B\x9C"},
      {"emoji is two units",
       "a\xF0\x9F\x98\x80"
       "b",
       4, 1, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result, substring(c.text, c.start, c.count));
  }
}

TEST(Strings, HasShape) {
  struct Case {
    const char* text;
    const char* shape;
    bool result;
  };
  const Case cases[] = {
      {"2021-03-01", "9999-99-99", true},
      {"2021-3-01", "9999-99-99", false},
      {"2021/03/01", "9999-99-99", false},
      {"2021-03-0a", "9999-99-99", false},
      {"12:34:56", "99:99:99", true},
      {"12:34:5", "99:99:99", false},
      {"", "", true},
      {"9", "9", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " ~ " + c.shape);
    EXPECT_EQ(c.result, hasShape(c.text, c.shape));
  }
}

TEST(Strings, JsonString) {
  struct Case {
    const char* name;
    std::string text;
    const char* json;
  };
  const Case cases[] = {
      {"plain", "abc", R"("abc")"},
      {"korean stays as UTF-8", "월별 운행", "\"월별 운행\""},
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"line breaks and tab", "a\nb\r\tc", R"("a\nb\r\tc")"},
      {"control character", std::string("a\x01z"), R"("a\u0001z")"},
      {"closing script element", "</script>", R"("\u003c/script\u003e")"},
      {"ampersand", "a&b", R"("a\u0026b")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    appendJsonString(out, c.text);
    EXPECT_EQ(c.json, out);
  }
}

}  // namespace
}  // namespace core
