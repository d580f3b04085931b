/*
 * Checks makeDayDatabase against the store's reader. It confirms the stored DDL equals the store's
 * own and that TableQuery opens the file and counts its rows. It compares sampled cells of a
 * 120-row file with values traced from the generating SQL, and it shows a second call replaces the
 * file rather than extending it. tableSql reads the DDL back through the connection's raw SQLite
 * handle.
 */
#include "tools/day_db/day_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <variant>

#include "core/store/big_data_store.h"
#include "tests/testing.h"

namespace daydb {
namespace {

using testing_util::TempDir;

// connect() comes first so handle() is open. The result is "" when no BigData row exists in
// sqlite_master, which then fails the comparison.
std::string tableSql(core::Connection& connection) {
  connection.connect();
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(connection.handle(), "SELECT sql FROM sqlite_master WHERE name = 'BigData'",
                     -1, &stmt, nullptr);
  std::string sql;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    sql = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  return sql;
}

TEST(DayDatabase, HasTheStoresTableAndEveryRowReadsTyped) {
  TempDir dir;
  makeDayDatabase(dir.file("day.db"), 1000);
  core::Connection connection(dir.file("day.db"));
  EXPECT_EQ(core::bigDataCreateSql(), tableSql(connection));
  core::TableQuery query(connection);
  query.open();
  EXPECT_EQ(1000u, query.rowCount());
}

TEST(DayDatabase, GeneratedRows) {
  TempDir dir;
  makeDayDatabase(dir.file("day.db"), 120);
  core::Connection connection(dir.file("day.db"));
  core::TableQuery query(connection);
  query.open();
  ASSERT_EQ(120u, query.rowCount());
  struct Case {
    const char* name;
    std::size_t row;
    const char* field;
    const char* text;
  };
  // Rows are 0-based, so row r holds No r + 1. Row 2 is i = 3: 3 % 997 gives "4'x.0001", and 3 % 3
  // = 0 gives no charging. Row 3 is i = 4: fc = 5/1440 of a day, which is "00:05:00". Row 4 is i =
  // 5: 5 % 6 = 5 gives group 9.
  const Case cases[] = {
      {"numbered from 1", 0, "No", "1"},
      {"lower-case letters", 0, "CarNO", "3ab.0001"},
      {"upper-case letters", 1, "CarNO", "3AB.0001"},
      {"a quote", 2, "CarNO", "4'x.0001"},
      {"a bracket", 3, "CarNO", "4[1].0001"},
      {"a percent sign", 6, "CarNO", "5%.0001"},
      {"an ordinary car", 7, "CarNO", "308.0008"},
      {"group 9 after group 5", 4, "Groups", "9"},
      {"every third day without charging", 2, "ChrTime", "00:00:00"},
      {"a day with charging", 3, "ChrTime", "00:05:00"},
      {"a region", 0, "Region", "군산"},
      {"every 101st row without a region", 100, "Region", ""},
      {"the last row", 119, "No", "120"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SCOPED_TRACE tags any failure with the case name, since every case shares this one
    // expectation.
    EXPECT_EQ(c.text, query.text(c.row, core::TableQuery::fieldIndex(c.field)));
  }
  // text() shows the missing region as "", so this checks that the stored value is NULL
  // (monostate) and not an empty string.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(
      query.value(100, core::TableQuery::fieldIndex("Region"))));
}

TEST(DayDatabase, ReplacesTheFile) {
  TempDir dir;
  makeDayDatabase(dir.file("day.db"), 50);
  // Reading back 20 rows and not 50 or 70 shows that the second call starts from an empty file.
  makeDayDatabase(dir.file("day.db"), 20);
  core::Connection connection(dir.file("day.db"));
  core::TableQuery query(connection);
  query.open();
  EXPECT_EQ(20u, query.rowCount());
}

}  // namespace
}  // namespace daydb
