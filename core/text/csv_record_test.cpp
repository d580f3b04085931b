/*
 * Tests splitCsvRecord against fixed lines, against a line built by appendCsvField, and on each of
 * its three quoting errors.
 */
#include "core/text/csv_record.h"

#include <gtest/gtest.h>

#include "core/text/strings.h"
#include "tests/testing.h"

namespace core {
namespace {

using Fields = std::vector<std::string>;

TEST(CsvRecord, Splits) {
  struct Case {
    const char* line;
    Fields fields;
  };
  const Case cases[] = {
      {"", {""}},
      {"a,b,,c", {"a", "b", "", "c"}},
      {",", {"", ""}},
      {" a , b", {" a ", " b"}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"say \"\"hi\"\"\",\"\"", {"say \"hi\"", ""}},
      {"x,\"\"", {"x", ""}},
  };
  // One vector serves every case; splitCsvRecord clears it first, so fields from an earlier case
  // never reach a later one.
  Fields fields;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    splitCsvRecord(c.line, fields);
    EXPECT_EQ(c.fields, fields);
  }
}

TEST(CsvRecord, ReadsWhatAppendCsvFieldWrites) {
  const Fields texts = {"plain", "a,b", "say \"hi\"", "", "\"", "서울, 강남"};
  std::string line;
  for (const std::string& text : texts) {
    // A comma goes before every field but the first, which is the separator splitCsvRecord
    // expects.
    if (&text != &texts.front()) line += ',';
    appendCsvField(line, text);
  }
  Fields fields;
  splitCsvRecord(line, fields);
  EXPECT_EQ(texts, fields);
}

TEST(CsvRecord, RefusesBrokenQuoting) {
  Fields fields;
  // Each line breaks one quoting rule: an unclosed quote, text after a closing quote, and a bare
  // quote in an unquoted field.
  testing_util::expectError([&] { splitCsvRecord("\"open,b", fields); },
                            "a quoted field is not closed");
  testing_util::expectError([&] { splitCsvRecord("\"a\"b,c", fields); },
                            "text after a quoted field");
  testing_util::expectError([&] { splitCsvRecord("a\"b", fields); },
                            "'\"' inside a field that is not quoted");
}

}  // namespace
}  // namespace core
