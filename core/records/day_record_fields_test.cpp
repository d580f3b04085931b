#include "core/records/day_record_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/comma_fields.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;

std::vector<std::string> fieldsOf(std::string_view line) {
  DayRecordFields fields;
  fields.split(line);
  std::vector<std::string> result;
  for (std::size_t i = 0; i < fields.count(); ++i) result.emplace_back(fields.at(i));
  return result;
}

TEST(DayRecordFields, Split) {
  struct Case {
    const char* name;
    const char* line;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"padded columns", "  9, 957.0236, 2021-01-05", {"9", "957.0236", "2021-01-05"}},
      {"blank inside a field stays",
       "  9, 957 0236,Idata 1\\A123",
       {"9", "957 0236", "Idata 1\\A123"}},
      {"tab padding", "\t9\t,\tA", {"9", "A"}},
      {"empty field between commas", "9,,A", {"9", "", "A"}},
      {"blank-only field is empty", "9,         ,A", {"9", "", "A"}},
      {"comma at the end", "9,A,", {"9", "A", ""}},
      {"quotes are text", "\"a b\",c", {"\"a b\"", "c"}},
      {"control characters are blanks", "\x01 9\x1f,\vA\f", {"9", "A"}},
      {"empty line", "", {}},
      {"blank line", "   ", {}},
      {"blanks around a comma", " , ", {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.fields, fieldsOf(c.line));
  }
}

// Records without a blank inside a text field split as the plain comma rule
// splits them, whatever the padding: the pages of such records do not
// change.
TEST(DayRecordFields, SameAsCommaFieldsForPlainRecords) {
  const char* const records[] = {
      "  9, 957.0236, 2021-03-02,     412,     430,   203, 00:02:15, 08:00:03, 00:00:00, "
      "00:00:00,0.00156250,0.00000000,    80,    78,        E1,       1,       5,37.200060,"
      "127.100000,서울,택시",
      "   ,         , 2021-03-02,       0,       0,     0, 00:00:00, 00:00:00, 00:00:00, "
      "00:00:00,0.00000000,0.00000000,    80,     0,              E4,      17,      17,"
      "37.200060,127.100000,,",
  };
  for (const char* line : records) {
    SCOPED_TRACE(line);
    DayRecordFields fields;
    fields.split(line);
    CommaFields reference(line);
    for (int i = 0; i <= 18; ++i) EXPECT_EQ(reference.at(i), fields.at(i)) << "field " << i;
  }
}

TEST(DayRecordFields, IndexOutOfBounds) {
  DayRecordFields fields;
  fields.split("9,957.0236");
  expectError([&] { fields.at(2); }, "List index out of bounds (2)");
  expectError([&] { fields.at(-1); }, "List index out of bounds (-1)");
}

}  // namespace
}  // namespace core
