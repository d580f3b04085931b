/*
 * Tests selectRows against a temporary database file, including statements such as CREATE and
 * INSERT that return no rows. The select helper renders each row as a kind letter and the value's
 * text for each column.
 */
#include "core/store/select_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/big_data_store.h"
#include "core/store/row_view.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;
using testing_util::TempDir;

// Each row as "<kind>:<text>" per column.
std::vector<std::string> select(Connection& connection, const std::string& sql,
                                const std::vector<Value>& parameters = {}) {
  std::vector<std::string> rows;
  selectRows(connection, sql, parameters, [&rows](const RowView& row) {
    std::string cells;
    for (int c = 0; c < row.size(); ++c) {
      if (c > 0) cells += ' ';
      // The letter is picked from "NIRT" by the CellKind value, so the letters follow the enum
      // order Null, Integer, Real, Text.
      cells += "NIRT"[static_cast<int>(row.kind(c))];
      cells += ':' + valueText(row.value(c));
    }
    rows.push_back(cells);
  });
  return rows;
}

TEST(SelectRows, StreamsTheRowsWithTheParametersBoundInOrder) {
  TempDir dir;
  Connection connection(dir.file("t.db"));
  EXPECT_TRUE(select(connection, "CREATE TABLE t (a, b)").empty());
  select(connection, "INSERT INTO t VALUES (1, 'one'), (2.5, NULL), (3, 'three')");
  // With ?1 = 1 and ?2 = 9.0, only the rows with a = 2.5 and a = 3 qualify. Descending order puts
  // 3 first, and the NULL b shows as "N:".
  EXPECT_EQ((std::vector<std::string>{"I:3 T:three", "R:2.5 N:"}),
            select(connection, "SELECT a, b FROM t WHERE a > ?1 AND a < ?2 ORDER BY a DESC",
                   {std::int64_t{1}, 9.0}));
  // A filter that matches nothing calls the callback zero times.
  EXPECT_TRUE(select(connection, "SELECT a FROM t WHERE b = ?1", {std::string("none")}).empty());
}

TEST(SelectRows, ConnectsWhenNeededAndPassesTheEnginesMessage) {
  TempDir dir;
  Connection connection(dir.file("t.db"));
  // Even though the query fails, selectRows has already connected.
  expectError([&] { select(connection, "SELECT x FROM missing"); }, "no such table: missing");
  EXPECT_TRUE(connection.connected());
  expectError(
      [&] {
        // Three parameters for two placeholders make the bind of the third fail with SQLite's
        // range message.
        select(connection, "SELECT ?1, ?2", {std::int64_t{1}, std::int64_t{2}, 3.0});
      },
      "column index out of range");
}

}  // namespace
}  // namespace core
