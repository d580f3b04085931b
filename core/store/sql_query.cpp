// SqlQuery: the free-SQL query of the statistics view (declared in
// big_data_store.h).

#include <algorithm>

#include "core/error.h"
#include "core/store/big_data_store.h"
#include "core/store/sqlite_statement.h"
#include "core/text/comma_fields.h"
#include "core/text/strings.h"

namespace core {

namespace {

// Only space, tab, CR and LF count as blank. Text holding just a comment is not blank here and is
// left to the statement loop.
bool blankOnly(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// 1 gives "1 row changed", while 0 or 2 give "rows changed".
std::string rowsChanged(std::int64_t n) {
  return std::to_string(n) + (n == 1 ? " row changed" : " rows changed");
}

}  // namespace

void SqlQuery::open() {
  close();
  if (blankOnly(sql_)) throw Error("No SQL statement to run");
  connection_.connect();
  sqlite3* db = connection_.handle();
  // The count is taken first so the message counts only this run's changes; an UPDATE of 3 rows
  // gives "(3 rows changed)".
  std::int64_t changesBefore = sqlite3_total_changes64(db);
  bool ran = false;
  bool haveResult = false;
  // Every statement of the text runs in turn; the last one that returns a
  // result set gives the rows shown.
  std::string_view rest = sql_;
  while (!rest.empty()) {
    Statement stmt(db, rest);
    // A tail no shorter than the rest means nothing was consumed, and looping on would never end.
    if (stmt.tail().size() >= rest.size()) break;
    rest = stmt.tail();
    if (!stmt.get()) continue;  // only blanks or comments
    ran = true;
    int n = sqlite3_column_count(stmt.get());
    // A statement without columns runs to completion and leaves the collected result as it is.
    if (n == 0) {
      while (stmt.step()) {
      }
      continue;
    }
    haveResult = true;
    close();
    for (int c = 0; c < n; ++c) {
      columns_.emplace_back(sqlite3_column_name(stmt.get(), c));
      const char* table = sqlite3_column_table_name(stmt.get(), c);
      const char* origin = sqlite3_column_origin_name(stmt.get(), c);
      const char* database = sqlite3_column_database_name(stmt.get(), c);
      // Once a reason against deleting is found, later columns still record their names but skip
      // the origin checks.
      if (!notDeletable_.empty()) continue;
      if (!table || !origin || !database) {
        notDeletable_ = "column '" + columns_.back() + "' is not a column of a table";
      } else if (c > 0 && (sourceTable_ != table || sourceDatabase_ != database)) {
        notDeletable_ = "its columns come from more than one table";
      } else {
        sourceTable_ = table;
        sourceDatabase_ = database;
        sourceColumns_.emplace_back(origin);
      }
    }
    while (stmt.step()) {
      std::vector<Value>& row = rows_.emplace_back();
      row.reserve(static_cast<std::size_t>(n));
      // The values are copied out so the rows outlive the statement.
      for (int c = 0; c < n; ++c) row.push_back(stmt.column(c));
    }
  }
  if (!ran) throw Error("No SQL statement to run");
  if (!haveResult) {
    throw Error("The statement ran but returned no result set (" +
                rowsChanged(sqlite3_total_changes64(db) - changesBefore) + ")");
  }
  open_ = true;
}

void SqlQuery::deleteRow(std::size_t row) {
  if (row >= rows_.size()) throwIndexOutOfBounds(static_cast<long long>(row));
  if (!notDeletable_.empty()) throw Error("Cannot delete this row: " + notDeletable_);
  connection_.connect();
  sqlite3* db = connection_.handle();
  // The row identifies a table row only when the result holds every column.
  Statement info(db, "SELECT name FROM pragma_table_info(?1, ?2)");
  info.bind(1, sourceTable_);
  info.bind(2, sourceDatabase_);
  while (info.step()) {
    std::string_view name = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0));
    // Names match case-insensitively, as SQL identifiers do. A table column missing from the
    // result means the values may match more than one table row.
    if (std::none_of(sourceColumns_.begin(), sourceColumns_.end(),
                     [&](const std::string& c) { return equalsIgnoringCase(c, name); })) {
      throw Error("Cannot delete this row: the result does not hold every column of table '" +
                  sourceTable_ + "'");
    }
  }
  std::string table = quoteIdentifier(sourceDatabase_) + "." + quoteIdentifier(sourceTable_);
  std::string sql =
      "DELETE FROM " + table + " WHERE rowid = (SELECT rowid FROM " + table + " WHERE ";
  for (std::size_t c = 0; c < sourceColumns_.size(); ++c) {
    if (c > 0) sql += " AND ";
    sql += quoteIdentifier(sourceColumns_[c]) + " IS ?" + std::to_string(c + 1);
  }
  sql += " LIMIT 1)";
  // The write lock is taken only after all checks have passed and the SQL is built.
  const WriteLockScope writing(connection_);
  Statement del(db, sql);
  for (std::size_t c = 0; c < sourceColumns_.size(); ++c) {
    // The cells line up with sourceColumns_ because both were filled in the same column order, and
    // with notDeletable_ empty every result column has an origin.
    del.bind(static_cast<int>(c + 1), rows_[row][c]);
  }
  del.step();
  // Zero changes means no table row matches these values any more, for example after it was
  // deleted elsewhere.
  if (sqlite3_changes(db) == 0) {
    throw Error("Cannot delete this row: it is no longer in table '" + sourceTable_ + "'");
  }
  // The cached row is removed only after the table row is gone.
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
}

}  // namespace core
