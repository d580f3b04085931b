/*
 * Checks that both choice lists come from the rows the table holds: each case writes a fresh
 * BigData in a temporary directory, connects to it and compares the month and region lists, and a
 * database without the table must surface the engine's error.
 */
#include "core/store/choices.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/store/big_data_store.h"
#include "tests/big_data_fixture.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;
using testing_util::TempDir;

using Texts = std::vector<std::string>;

// Table BigData as load-db makes it, with rows whose Dates and Region are
// `rows` and whose other columns are NULL.
void writeTable(const std::string& path, const char* rows) {
  // writeBigData with no rows gives the bare table; the rows are then added through a temporary
  // table, because only Dates and Region come as literals.
  testing_util::writeBigData(path, {});
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
  const std::string sql =
      std::string("CREATE TEMP TABLE t (Dates TEXT, Region TEXT); INSERT INTO t VALUES ") + rows +
      "; INSERT INTO BigData (Dates, Region) SELECT Dates, Region FROM t;";
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  // The message is copied and the database closed before the ASSERT, which returns from the
  // function on failure and would otherwise leave the handle open.
  const std::string text = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(SQLITE_OK, rc) << text;
}

TEST(Choices, MonthsAndRegionsComeFromTheTable) {
  struct Case {
    const char* name;
    const char* rows;
    Texts months;
    Texts regions;
  };
  // In the fourth case '2021' trims to four characters and fails the length test, NULL Dates or
  // Region fail their WHERE tests, and '   ' trims to empty, so both lists are empty.
  const Case cases[] = {
      {"a 2024 study",
       "('2024-02-01', '서울'), ('2024-01-31', '광주'), ('2024-02-03', '서울')",
       {"2024-01", "2024-02"},
       {"광주", "서울"}},
      {"years in date order",
       "('2022-01-05', '제주'), ('2021-12-30', '대전')",
       {"2021-12", "2022-01"},
       {"대전", "제주"}},
      {"blanks around texts",
       "(' 2021-03-02 ', '  목포 '), ('2021-03-09', '목포')",
       {"2021-03"},
       {"목포"}},
      {"short, empty and missing values", "('2021', ''), ('', NULL), (NULL, '   ')", {}, {}},
      {"Hangul in dictionary order",
       "('2021-01-01', '천안'), ('2021-01-01', '군산'),"
       " ('2021-01-01', '남양주'), ('2021-01-01', '김해')",
       {"2021-01"},
       {"군산", "김해", "남양주", "천안"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeTable(dir.file("BigData.db"), c.rows);
    Connection connection(dir.file("BigData.db"));
    EXPECT_EQ(c.months, monthChoices(connection));
    EXPECT_EQ(c.regions, regionChoices(connection));
  }
}

TEST(Choices, DatabaseWithoutTable) {
  TempDir dir;
  Connection connection(dir.file("BigData.db"));
  expectError([&] { monthChoices(connection); }, "no such table: BigData");
  expectError([&] { regionChoices(connection); }, "no such table: BigData");
}

}  // namespace
}  // namespace core
