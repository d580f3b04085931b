#ifndef VOLTARYN_CORE_STORE_SQL_RUN_H_
#define VOLTARYN_CORE_STORE_SQL_RUN_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

class Connection;
class RowSink;

// Whether a run of free SQL may change the database.
enum class SqlAccess { ReadOnly, ReadWrite };

struct SqlOutcome {
  bool hadResult = false;        // a statement returned a result set
  std::int64_t rowsChanged = 0;  // rows inserted, updated or deleted by the run
};

// The first statement of `sql` that would change the database
// (sqlite3_stmt_readonly), as written, or "" when none would. Runs nothing;
// stops looking at a statement that cannot be prepared before the ones
// before it have run (it may need their tables). Throws the engine's message
// for a statement it rejects otherwise.
std::string firstChangingStatement(Connection& connection, std::string_view sql);

// Runs every statement of `sql` in order; the result set of the last one
// that returns one goes to `sink` (the last statement's rows are streamed,
// an earlier one's held in memory until it is known to be the last).
// Read-only: a statement that would change data is refused before it runs,
// with Error "The statement changes data and was not run: <statement>".
// Read-write: a text of several statements is one transaction (a savepoint),
// undone when any of them fails; a transaction statement of its own (BEGIN,
// COMMIT, END, ROLLBACK, SAVEPOINT, RELEASE) fails it with Error "The SQL
// runs as one transaction of its own, so it cannot hold <statement>;
// nothing was changed".
// Throws Error "No SQL statement to run" for a text of only blanks and
// comments, and the engine's message for a statement it rejects.
SqlOutcome runSql(Connection& connection, std::string_view sql, SqlAccess access, RowSink& sink);

// "1 row changed", "<n> rows changed".
std::string rowsChangedText(std::int64_t rows);

}  // namespace core

#endif  // VOLTARYN_CORE_STORE_SQL_RUN_H_
