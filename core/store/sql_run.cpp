#include "core/store/sql_run.h"

#include <optional>
#include <vector>

#include "core/error.h"
#include "core/store/big_data_store.h"
#include "core/store/row_view.h"
#include "core/store/sqlite_statement.h"

namespace core {

namespace {

std::string_view trimmed(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (blank(text.back()) || text.back() == ';')) text.remove_suffix(1);
  return text;
}

// The statement's own text, without the blanks and the ';' around it.
std::string statementText(std::string_view rest, const Statement& stmt) {
  return std::string(trimmed(rest.substr(0, rest.size() - stmt.tail().size())));
}

// True when `tail` holds another statement (or one that cannot be prepared
// yet, which is still a statement).
bool statementFollows(sqlite3* db, std::string_view tail) {
  sqlite3_stmt* next = nullptr;
  const char* end = nullptr;
  int rc = sqlite3_prepare_v2(db, tail.data(), static_cast<int>(tail.size()), &next, &end);
  const bool follows = rc != SQLITE_OK || next != nullptr;
  sqlite3_finalize(next);
  return follows;
}

// A result set that may yet be replaced by a later one.
struct HeldResult {
  std::vector<std::string> columns;
  std::vector<std::vector<Value>> rows;
};

// The statements of a run that may change data form one transaction: begun
// before the first of them runs, rolled back unless commit() is reached. A
// savepoint, so that it also nests in a transaction the connection holds.
class Batch {
 public:
  explicit Batch(sqlite3* db) : db_(db) {}
  ~Batch() {
    if (open_) sqlite3_exec(db_, "ROLLBACK TO run_sql; RELEASE run_sql", nullptr, nullptr, nullptr);
  }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  bool open() const { return open_; }
  void begin() {
    execute(db_, "SAVEPOINT run_sql");
    open_ = true;
  }
  void commit() {
    if (!open_) return;
    execute(db_, "RELEASE run_sql");
    open_ = false;
  }

 private:
  sqlite3* db_;
  bool open_ = false;
};

// While it lives, notes the transaction statement (BEGIN, COMMIT, END,
// ROLLBACK, SAVEPOINT, RELEASE) that the connection last prepared.
class TransactionWatch {
 public:
  explicit TransactionWatch(sqlite3* db) : db_(db) { sqlite3_set_authorizer(db, note, this); }
  ~TransactionWatch() { sqlite3_set_authorizer(db_, nullptr, nullptr); }
  TransactionWatch(const TransactionWatch&) = delete;
  TransactionWatch& operator=(const TransactionWatch&) = delete;

  void clear() { seen_ = false; }
  bool seen() const { return seen_; }

 private:
  static int note(void* self, int action, const char*, const char*, const char*, const char*) {
    if (action == SQLITE_TRANSACTION || action == SQLITE_SAVEPOINT) {
      static_cast<TransactionWatch*>(self)->seen_ = true;
    }
    return SQLITE_OK;
  }

  sqlite3* db_;
  bool seen_ = false;
};

std::vector<std::string> columnNames(sqlite3_stmt* stmt) {
  std::vector<std::string> names;
  for (int c = 0; c < sqlite3_column_count(stmt); ++c)
    names.emplace_back(sqlite3_column_name(stmt, c));
  return names;
}

}  // namespace

std::string rowsChangedText(std::int64_t rows) {
  std::string text = std::to_string(rows);
  text += rows == 1 ? " row changed" : " rows changed";
  return text;
}

std::string firstChangingStatement(Connection& connection, std::string_view sql) {
  connection.connect();
  sqlite3* db = connection.handle();
  std::string_view rest = sql;
  while (!rest.empty()) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, rest.data(), static_cast<int>(rest.size()), &raw, &tail) !=
        SQLITE_OK) {
      if (rest.data() == sql.data()) throwEngineError(db);
      return {};  // may need what the statements before it make
    }
    const std::size_t used = static_cast<std::size_t>(tail - rest.data());
    const bool changes = raw != nullptr && !sqlite3_stmt_readonly(raw);
    sqlite3_finalize(raw);
    if (changes) return std::string(trimmed(rest.substr(0, used)));
    if (used == 0) break;
    rest.remove_prefix(used);
  }
  return {};
}

SqlOutcome runSql(Connection& connection, std::string_view sql, SqlAccess access, RowSink& sink) {
  connection.connect();
  sqlite3* db = connection.handle();
  const std::int64_t changesBefore = sqlite3_total_changes64(db);
  SqlOutcome outcome;
  bool ran = false;
  std::optional<HeldResult> held;
  // Declared before the batch, so that it ends after the batch's rollback.
  std::optional<WriteLockScope> writing;
  if (access == SqlAccess::ReadWrite) writing.emplace(connection);
  Batch batch(db);
  TransactionWatch watch(db);
  std::string_view rest = sql;
  while (!rest.empty()) {
    watch.clear();
    Statement stmt(db, rest);
    if (stmt.tail().size() >= rest.size()) break;
    const std::string_view statementRest = rest;
    rest = stmt.tail();
    if (!stmt.get()) continue;  // only blanks or comments
    if (access == SqlAccess::ReadOnly && !sqlite3_stmt_readonly(stmt.get())) {
      throw Error("The statement changes data and was not run: " +
                  statementText(statementRest, stmt));
    }
    if (access == SqlAccess::ReadWrite) {
      if (watch.seen()) {
        throw Error("The SQL runs as one transaction of its own, so it cannot hold " +
                    statementText(statementRest, stmt) + "; nothing was changed");
      }
      // One statement is all or nothing by itself; with more, the first
      // that fails undoes those before it.
      if (!batch.open() && statementFollows(db, rest)) batch.begin();
    }
    ran = true;
    const int columns = sqlite3_column_count(stmt.get());
    if (columns == 0) {
      while (stmt.step()) {
      }
      continue;
    }
    outcome.hadResult = true;
    if (!statementFollows(db, rest)) {
      held.reset();
      sink.begin(columnNames(stmt.get()));
      const RowView row(stmt.get(), columns);
      while (stmt.step()) sink.row(row);
      sink.end();
      break;
    }
    held.emplace();
    held->columns = columnNames(stmt.get());
    const RowView row(stmt.get(), columns);
    while (stmt.step()) {
      std::vector<Value>& values = held->rows.emplace_back();
      for (int c = 0; c < columns; ++c) values.push_back(row.value(c));
    }
  }
  if (!ran) throw Error("No SQL statement to run");
  batch.commit();
  if (held) {
    sink.begin(held->columns);
    for (const std::vector<Value>& values : held->rows) sink.row(RowView(values));
    sink.end();
  }
  outcome.rowsChanged = sqlite3_total_changes64(db) - changesBefore;
  return outcome;
}

}  // namespace core
