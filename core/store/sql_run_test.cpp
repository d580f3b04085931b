#include "core/store/sql_run.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/store/big_data_store.h"
#include "core/store/row_view.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;
using testing_util::TempDir;

struct Collect : RowSink {
  std::vector<std::string> columns;
  std::vector<std::vector<Value>> rows;
  int results = 0;
  void begin(const std::vector<std::string>& names) override {
    columns = names;
    ++results;
  }
  void row(const RowView& row) override {
    std::vector<Value>& values = rows.emplace_back();
    for (int c = 0; c < row.size(); ++c) values.push_back(row.value(c));
  }
};

class SqlRun : public ::testing::Test {
 protected:
  SqlRun() : connection_(dir_.file("t.db")) {
    connection_.connect();
    sqlite3_exec(connection_.handle(),
                 "CREATE TABLE t (n INTEGER, s TEXT); INSERT INTO t VALUES (1, 'a'), (2, 'b')",
                 nullptr, nullptr, nullptr);
  }
  std::int64_t total() {
    Collect sink;
    runSql(connection_, "SELECT sum(n) FROM t", SqlAccess::ReadOnly, sink);
    return std::get<std::int64_t>(sink.rows.at(0).at(0));
  }

  TempDir dir_;
  Connection connection_;
};

TEST_F(SqlRun, ReadOnlyRunRefusesAChange) {
  Collect sink;
  expectError(
      [&] { runSql(connection_, "SELECT 1; UPDATE t SET n = n + 1;", SqlAccess::ReadOnly, sink); },
      "The statement changes data and was not run: UPDATE t SET n = n + 1");
  EXPECT_EQ(3, total());
}

TEST_F(SqlRun, WriteReportsRowsChanged) {
  Collect sink;
  const SqlOutcome outcome =
      runSql(connection_, "UPDATE t SET n = n + 1", SqlAccess::ReadWrite, sink);
  EXPECT_FALSE(outcome.hadResult);
  EXPECT_EQ(2, outcome.rowsChanged);
  EXPECT_EQ(0, sink.results);
  EXPECT_EQ(5, total());
  EXPECT_EQ("2 rows changed", rowsChangedText(outcome.rowsChanged));
  EXPECT_EQ("1 row changed", rowsChangedText(1));
}

// A text of several statements changes all or nothing: the first statement
// that fails undoes the ones before it.
TEST_F(SqlRun, WriteIsOneTransaction) {
  struct Case {
    const char* name;
    const char* sql;
    const char* message;
  };
  const Case cases[] = {
      {"later statement rejected", "DELETE FROM t WHERE n = 1; INSERT INTO NoTable VALUES (1)",
       "no such table: NoTable"},
      {"later statement fails as it runs",
       "UPDATE t SET n = n + 10; SELECT abs(-9223372036854775807 - 1)", "integer overflow"},
      {"failure after a result set", "SELECT * FROM t; DELETE FROM t; SELECT * FROM NoTable",
       "no such table: NoTable"},
      {"its own BEGIN", "BEGIN; DELETE FROM t; COMMIT",
       "The SQL runs as one transaction of its own, so it cannot hold BEGIN; nothing was changed"},
      {"its own COMMIT", "DELETE FROM t;\nCOMMIT;",
       "The SQL runs as one transaction of its own, so it cannot hold COMMIT; nothing was changed"},
      {"a savepoint", "SAVEPOINT a; DELETE FROM t",
       "The SQL runs as one transaction of its own, so it cannot hold SAVEPOINT a; nothing was "
       "changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Collect sink;
    expectError([&] { runSql(connection_, c.sql, SqlAccess::ReadWrite, sink); }, c.message);
    EXPECT_EQ(1, sqlite3_get_autocommit(connection_.handle()));
    EXPECT_EQ(3, total());
  }

  Collect sink;
  const SqlOutcome outcome =
      runSql(connection_,
             "DELETE FROM t WHERE n = 1; INSERT INTO t VALUES (5, 'e'); SELECT count(*) FROM t",
             SqlAccess::ReadWrite, sink);
  EXPECT_EQ(2, outcome.rowsChanged);
  EXPECT_EQ(std::vector<std::vector<Value>>{{std::int64_t{2}}}, sink.rows);
  EXPECT_EQ(1, sqlite3_get_autocommit(connection_.handle()));
  EXPECT_EQ(7, total());
  // A statement that cannot run inside a transaction still runs alone.
  runSql(connection_, "VACUUM", SqlAccess::ReadWrite, sink);
  EXPECT_EQ(7, total());
}

// A fault of the file itself names the file; the data stays as it was.
TEST_F(SqlRun, FullDatabaseNamesTheFile) {
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(connection_.handle(), "PRAGMA max_page_count = 2", nullptr,
                                    nullptr, nullptr));
  Collect sink;
  expectError(
      [&] {
        runSql(connection_, "INSERT INTO t SELECT n, zeroblob(100000) FROM t", SqlAccess::ReadWrite,
               sink);
      },
      "Database \"" + dir_.file("t.db") + "\": database or disk is full");
  EXPECT_EQ(3, total());
}

TEST_F(SqlRun, LastResultSetIsShown) {
  struct Case {
    const char* name;
    const char* sql;
    std::vector<std::vector<Value>> rows;
  };
  const Case cases[] = {
      {"one statement",
       "SELECT n, s FROM t ORDER BY n",
       {{std::int64_t{1}, std::string("a")}, {std::int64_t{2}, std::string("b")}}},
      {"last of two",
       "SELECT 1, 2; SELECT s, n FROM t WHERE n = 2 -- note",
       {{std::string("b"), std::int64_t{2}}}},
      {"earlier result when the last has none",
       "SELECT 0.5, NULL; UPDATE t SET n = n",
       {{0.5, std::monostate{}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Collect sink;
    const SqlOutcome outcome = runSql(connection_, c.sql, SqlAccess::ReadWrite, sink);
    EXPECT_TRUE(outcome.hadResult);
    EXPECT_EQ(1, sink.results);
    EXPECT_EQ(c.rows, sink.rows);
  }
}

TEST_F(SqlRun, FirstChangingStatement) {
  struct Case {
    const char* name;
    const char* expected;
    const char* sql;
  };
  const Case cases[] = {
      {"select", "", "SELECT * FROM t"},
      {"update after select", "DELETE FROM t", "SELECT 1;\n  DELETE FROM t ;"},
      {"create", "CREATE TABLE u (x)", "CREATE TABLE u (x); SELECT * FROM u"},
      {"comments only", "", "-- nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, firstChangingStatement(connection_, c.sql));
  }
  EXPECT_EQ(3, total());
}

TEST_F(SqlRun, Errors) {
  Collect sink;
  expectError([&] { runSql(connection_, " -- only a note\n", SqlAccess::ReadOnly, sink); },
              "No SQL statement to run");
  expectError([&] { runSql(connection_, "SELECT * FROM NoTable", SqlAccess::ReadOnly, sink); },
              "no such table: NoTable");
  expectError([&] { firstChangingStatement(connection_, "SELEC 1"); },
              "near \"SELEC\": syntax error");
}

}  // namespace
}  // namespace core
