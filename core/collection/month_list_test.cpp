#include "core/collection/month_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;
using testing_util::TempDir;
using testing_util::writeFile;

TEST(MonthList, ItemsThatCanStandInADayRecord) {
  // Each item is the second line of a month list (CP949 bytes where it has
  // Korean text); an item that would split or shift the GPS-File column of
  // the day records is refused with the list's place.
  struct Case {
    const char* name;
    std::string line;     // as the file holds it
    std::string item;     // as loaded, UTF-8
    const char* refusal;  // nullptr: loaded
  };
  const Case cases[] = {
      {"plain", "A123", "A123", nullptr},
      {"sub-folder", "sub\\A123", "sub\\A123", nullptr},
      {"blank", "Idata 1\\A 123", "Idata 1\\A 123", nullptr},
      {"Hangul", "\xBC\xAD\xBF\xEF-A123", "서울-A123", nullptr},
      {"empty line", "", "", nullptr},
      {"comma", "A1,23", "", "'A1,23' holds a comma or a double quote"},
      {"double quote", "A\"123\"", "", "'A\"123\"' holds a comma or a double quote"},
      {"Hangul and comma", "\xBC\xAD\xBF\xEF,A123", "",
       "'서울,A123' holds a comma or a double quote"},
  };
  TempDir dir;
  const std::string list = dir.file("Idata_1_List.csv");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(list, "A1\r\n" + c.line + "\r\nA3\r\n");
    if (c.refusal != nullptr) {
      expectError([&] { loadMonthList(list); }, list + ":2: " + c.refusal);
    } else {
      EXPECT_EQ((std::vector<std::string>{"A1", c.item, "A3"}), loadMonthList(list));
    }
  }
}

TEST(MonthList, UnreadableList) {
  TempDir dir;
  expectError([&] { loadMonthList(dir.path()); },
              "Cannot open file \"" + dir.path() + "\". Is a directory");
  expectError([&] { loadMonthList(dir.file("x_List.csv")); },
              "Cannot open file \"" + dir.file("x_List.csv") + "\". No such file or directory");
}

}  // namespace
}  // namespace core
