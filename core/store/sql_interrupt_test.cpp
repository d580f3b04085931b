#include "core/store/sql_interrupt.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <future>
#include <string>

#include "core/error.h"
#include "core/store/big_data_store.h"
#include "core/store/row_view.h"
#include "core/store/sql_run.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::TempDir;

// Counts far beyond what a test could wait for.
const char kEndless[] =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1e15)"
    " SELECT count(*) FROM n";

struct Discard : RowSink {
  void begin(const std::vector<std::string>&) override {}
  void row(const RowView&) override {}
};

class SqlInterrupt : public ::testing::Test {
 protected:
  SqlInterrupt() : connection_(dir_.file("t.db")) {
    connection_.connect();
    sqlite3_exec(connection_.handle(), "CREATE TABLE t (n INTEGER); INSERT INTO t VALUES (1)",
                 nullptr, nullptr, nullptr);
  }

  // Runs `sql` read-write on a thread of its own and interrupts it until it
  // has ended; the message it failed with, or "" when it ran through.
  std::string interrupted(const std::string& sql) {
    std::future<std::string> run = std::async(std::launch::async, [&] {
      Discard sink;
      try {
        runSql(connection_, sql, SqlAccess::ReadWrite, sink);
      } catch (const Error& e) {
        return std::string(e.what());
      }
      return std::string();
    });
    while (run.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
      interruptSql(connection_);
    }
    return run.get();
  }

  std::int64_t total() {
    struct First : RowSink {
      std::int64_t n = -1;
      void begin(const std::vector<std::string>&) override {}
      void row(const RowView& row) override { n = std::get<std::int64_t>(row.value(0)); }
    } first;
    runSql(connection_, "SELECT sum(n) FROM t", SqlAccess::ReadOnly, first);
    return first.n;
  }

  TempDir dir_;
  Connection connection_;
};

TEST_F(SqlInterrupt, EndsARunningQuery) {
  EXPECT_EQ("interrupted", interrupted(kEndless));
  // The connection runs the next statement as usual.
  EXPECT_EQ(1, total());
}

TEST_F(SqlInterrupt, AnInterruptedWriteChangesNothing) {
  const std::string endless(kEndless);
  // One statement, and a batch whose first statement has already changed a
  // row when the second is stopped.
  const std::string slowUpdate = "UPDATE t SET n = (" + endless + ")";
  EXPECT_EQ("interrupted", interrupted(slowUpdate));
  EXPECT_EQ(1, total());
  EXPECT_EQ("interrupted",
            interrupted("UPDATE t SET n = 5; INSERT INTO t VALUES (7); " + slowUpdate + ";"));
  EXPECT_EQ(1, total());
  // Later changes are kept as usual: no transaction was left open.
  Discard sink;
  runSql(connection_, "UPDATE t SET n = 2", SqlAccess::ReadWrite, sink);
  connection_.disconnect();
  connection_.connect();
  EXPECT_EQ(2, total());
}

TEST_F(SqlInterrupt, DoesNothingWhileDisconnected) {
  connection_.disconnect();
  interruptSql(connection_);
  EXPECT_EQ(1, total());
}

}  // namespace
}  // namespace core
