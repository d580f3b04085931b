#include "core/text/comma_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/testing.h"

namespace core {
namespace {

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
      {"tab and control characters are blanks", "a\tb\x01" "c\x1F" "d", {"a", "b", "c", "d"}},
      {"NUL ends the line", std::string("a,b\0,c", 6), {"a", "b"}},
      {"code 127 and above are not blanks", "a\x7F" "b,\xEC\x84\x9C", {"a\x7F" "b", "\xEC\x84\x9C"}},
  });
}

TEST(CommaFields, QuotedFields) {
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

TEST(CommaFields, ManyEscapedFieldsStayValid) {
  // Every field needs the scratch buffer; earlier views must survive later
  // fields being added to it.
  std::string line;
  std::vector<std::string> expected;
  for (int i = 0; i < 200; ++i) {
    const std::string number = std::to_string(i);
    line.append("\"f").append(number).append("\"\"q\",");
    expected.push_back(std::string("f").append(number).append("\"q"));
  }
  line += "end";
  expected.push_back("end");
  CommaFields fields("\"\"\"\"");
  fields.split(line);
  EXPECT_EQ(expected, fieldsOf(fields));
}

TEST(CommaFields, IndexOutOfBounds) {
  const CommaFields fields("a,b");
  EXPECT_EQ("b", fields.at(1));
  testing_util::expectError([&] { fields.at(2); }, "List index out of bounds (2)");
  testing_util::expectError([&] { fields.at(-1); }, "List index out of bounds (-1)");
  testing_util::expectError([&] { CommaFields().at(0); }, "List index out of bounds (0)");
}

}  // namespace
}  // namespace core
