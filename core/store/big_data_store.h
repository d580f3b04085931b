#ifndef VOLTARYN_CORE_STORE_BIG_DATA_STORE_H_
#define VOLTARYN_CORE_STORE_BIG_DATA_STORE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/records/columns.h"
#include "core/store/filter.h"
#include "core/store/table_sql.h"
#include "core/store/value.h"

struct sqlite3;

namespace core {

// "CREATE TABLE BigData (...)": the 22 columns of columns::kBigData in order,
// each quoted, with its declared type; load-db makes the table so.
inline std::string bigDataCreateSql() { return createTableSql("BigData", columns::kBigData); }

// The type names of the "Type mismatch" message: the bound type expected of
// a column ("Integer", "WideMemo", "Float") and the type a column has, taken
// from its declared type by SQLite's affinity rule ("Integer", "WideMemo",
// "Float", "Blob", "Numeric").
std::string_view expectedTypeName(ColumnType type);

// The connection conFD to one SQLite database file. While connected the file
// is held in exclusive locking mode: other programs can read it but cannot
// write it until disconnect(). Every change runs inside a WriteLockScope,
// so that no write lock outlives it. Non-copyable.
class Connection {
 public:
  explicit Connection(std::string path = {});
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The database file; a change takes effect at the next connect().
  void setDatabase(std::string path) { path_ = std::move(path); }
  const std::string& database() const { return path_; }
  // Off: connect() never creates a missing file and names the path when it
  // fails (browsing; see day_query.h). On by default.
  void setCreateMissing(bool create) { createMissing_ = create; }

  // Opens the file (creating it, UTF-8, when missing), switches to exclusive
  // locking mode with a busy timeout of 10000 ms and takes the lock at once.
  // Does nothing when connected. Throws Error "Database \"<path>\" is a
  // folder, not a database file", or "Cannot open database \"<path>\":
  // <the engine's message>" (e.g. "file is not a database"). Later failures
  // of the file itself name it too (engineMessage in sqlite_statement.h).
  void connect();
  // Closes the file and releases its lock. Does nothing when disconnected.
  void disconnect();
  bool connected() const { return db_ != nullptr; }

  // The open handle, or null when disconnected. Valid until disconnect().
  sqlite3* handle() const { return db_; }

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
  bool createMissing_ = true;
};

// Held around statements that change the file. Exclusive locking mode
// keeps the write lock a change takes until the file is closed, which would
// shut other programs out even from reading; within the scope a change
// holds it only until it commits or rolls back, and when the scope ends the
// connection again holds the read lock alone. `connection` must be
// connected and outlive the scope. Never throws: a read lock that cannot be
// taken back now is taken by the next read.
class WriteLockScope {
 public:
  explicit WriteLockScope(Connection& connection);
  ~WriteLockScope();
  WriteLockScope(const WriteLockScope&) = delete;
  WriteLockScope& operator=(const WriteLockScope&) = delete;

 private:
  sqlite3* db_;
};

// The table query qryFD: "select * from BigData" read whole into the 22
// typed fields, with a filter over the rows. Rows are held in memory; the
// query keeps no statement open, so the connection may be closed under it.
class TableQuery {
 public:
  explicit TableQuery(Connection& connection);
  TableQuery(const TableQuery&) = delete;
  TableQuery& operator=(const TableQuery&) = delete;

  // Connects when needed and reads the table. Throws Error: the engine's
  // message (e.g. "no such table: BigData"), "Field '<name>' not found" or
  // "Type mismatch for field '<name>', expecting: <type> actual: <type>"; the
  // query then stays closed. Opening an open query reads the table anew.
  void open();
  // Drops the rows; rowCount() is 0 until the next open().
  void close();
  bool isOpen() const { return open_; }

  // The filter text (the language of core/store/filter.h) and the switch
  // that applies it. A malformed text throws Error and keeps the old filter.
  // While closed both are only stored and take effect at open().
  void setFilter(std::string text);
  const std::string& filter() const { return filterText_; }
  void setFiltered(bool on);
  bool filtered() const { return filtered_; }

  // Visible rows: all rows, or those the filter matches while filtered.
  std::size_t rowCount() const { return visible_.size(); }
  // The value of a field of visible row `row`; both must be in range.
  const Value& value(std::size_t row, int field) const;
  // The whole value as text (valueText).
  std::string text(std::size_t row, int field) const;
  // As the grid shows it: a long text longer than its field's display width
  // is clipped to that many characters followed by "...".
  std::string displayText(std::size_t row, int field) const;

  // Index (0..21) of a field, names compared without regard to case.
  // Throws Error "Field '<name>' not found".
  static int fieldIndex(std::string_view name);

  // Deletes visible row `row` from table BigData (by its rowid) and from the
  // rows held. Connects when needed. Throws Error with the engine's message.
  void deleteRow(std::size_t row);

 private:
  using Row = std::array<Value, 22>;
  void applyFilter();

  Connection& connection_;
  bool open_ = false;
  std::vector<Row> rows_;
  std::vector<std::int64_t> rowids_;
  std::vector<std::size_t> visible_;  // indexes into rows_
  std::string filterText_;
  Filter filterExpr_;
  bool filtered_ = false;
};

// The free-SQL query qryFDSQL: runs the user's statement and holds its
// result set in memory.
class SqlQuery {
 public:
  // Long texts of a result are shown clipped to this many characters.
  static constexpr int kDisplayWidth = 10;

  explicit SqlQuery(Connection& connection);
  SqlQuery(const SqlQuery&) = delete;
  SqlQuery& operator=(const SqlQuery&) = delete;

  // The statement text: the lines joined with "\n". Closes the query.
  void setSql(const std::vector<std::string>& lines);
  const std::string& sql() const { return sql_; }

  // Connects when needed and runs the statement anew, holding its result
  // set. Throws Error, leaving the query closed: "No SQL statement to run",
  // the engine's message for a statement it rejects, or, for a statement
  // that returns no result set (which has then run), "The statement ran but
  // returned no result set (<n> rows changed)".
  void open();
  void close();
  bool isOpen() const { return open_; }

  const std::vector<std::string>& columns() const { return columns_; }
  std::size_t rowCount() const { return rows_.size(); }
  const Value& value(std::size_t row, std::size_t column) const;
  std::string text(std::size_t row, std::size_t column) const;
  // A text longer than kDisplayWidth is clipped and followed by "...".
  std::string displayText(std::size_t row, std::size_t column) const;

  // Deletes from its table the row that result row `row` shows, and drops it
  // from the result. Possible only when every result column is a plain
  // column of one table and the result holds all columns of that table, so
  // that the row identifies a table row (one of identical duplicates goes).
  // Throws Error "Cannot delete this row: <why>" otherwise.
  void deleteRow(std::size_t row);

 private:
  Connection& connection_;
  std::string sql_;
  bool open_ = false;
  std::vector<std::string> columns_;
  std::vector<std::vector<Value>> rows_;
  std::string sourceDatabase_;              // schema of that table ("main")
  std::string sourceTable_;                 // table of every column, or empty
  std::vector<std::string> sourceColumns_;  // origin column of each result column
  std::string notDeletable_;                // why deleteRow refuses, when it does
};

}  // namespace core

#endif  // VOLTARYN_CORE_STORE_BIG_DATA_STORE_H_
