/*
 * Loads the BigData table of a SQLite file into memory and serves its values to grids. Connection
 * opens the file and keeps it in exclusive locking mode, so other programs can read it but not
 * write it. WriteLockScope switches to normal mode for the span of a change and back again
 * afterwards. TableQuery checks that every expected field exists with a matching declared type,
 * then reads all rows with their rowids. It keeps a list of visible row indexes, which applyFilter
 * rebuilds whenever the rows, the filter or the switch change. SqlQuery holds a free statement's
 * text and its result rows, and both queries range-check every index they are given.
 */
#include "core/store/big_data_store.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/error.h"
#include "core/store/day_query.h"
#include "core/store/sqlite_statement.h"
#include "core/text/comma_fields.h"
#include "core/text/strings.h"

namespace core {

namespace {

// Index (0..21) of the field `name` of BigData, names compared without
// regard to case; -1 for none.
int findBigDataField(std::string_view name) {
  // A linear scan where the first case-insensitive match wins; e.g. "carno" finds "CarNO" at index
  // 2.
  const auto& fields = columns::kBigData;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (equalsIgnoringCase(fields[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

// The type a column binds as, by SQLite's affinity rule on its declared type.
std::string_view declaredTypeName(const char* declared) {
  // A null declared type (an expression column, or a column declared without a type) is treated as
  // empty. The tests run in SQLite's order, so "FLOATING POINT" contains "INT" and gives
  // "Integer", not "Float".
  std::string_view d = declared ? declared : "";
  if (containsIgnoringCase(d, "INT")) return "Integer";
  if (containsIgnoringCase(d, "CHAR") || containsIgnoringCase(d, "CLOB") ||
      containsIgnoringCase(d, "TEXT")) {
    return "WideMemo";
  }
  // An empty declared type gives "Blob"; the test that re-adds "GPS-Lon" with no type expects
  // this.
  if (d.empty() || containsIgnoringCase(d, "BLOB")) return "Blob";
  if (containsIgnoringCase(d, "REAL") || containsIgnoringCase(d, "FLOA") ||
      containsIgnoringCase(d, "DOUB")) {
    return "Float";
  }
  // Any other declared type, such as "DECIMAL" or "DATE", gives "Numeric".
  return "Numeric";
}

// A column read as the field's type, converting as the engine does.
Value fieldValue(sqlite3_stmt* stmt, int column, ColumnType type) {
  // NULL is tested first, so a NULL in any field becomes an empty value rather than 0 or "".
  if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::monostate{};
  switch (type) {
    case ColumnType::Integer:
      return sqlite3_column_int64(stmt, column);
    case ColumnType::Real:
      return sqlite3_column_double(stmt, column);
    default: {
      // Text and every other type are read as text. The byte count is taken after
      // sqlite3_column_text, so it measures the converted UTF-8 text and keeps embedded zero
      // bytes.
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      return std::string(text ? text : "",
                         static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
    }
  }
}

// Width counts UTF-16 units, and the first `width` characters are kept. E.g. width 10: "
// 2021-01-05" (11) becomes " 2021-01-0...", while "2021-03-06" (10) is returned whole.
std::string clipped(std::string text, int width) {
  if (utf16Length(text) <= static_cast<std::size_t>(width)) return text;
  return substring(text, 1, width) + "...";
}

// Also used for field and column indexes; the message carries the bad index, e.g. "List index out
// of bounds (4)".
void checkRow(std::size_t row, std::size_t count) {
  if (row >= count) throwIndexOutOfBounds(static_cast<long long>(row));
}

}  // namespace

// Text and any other type give "WideMemo". These names match declaredTypeName's, so open() can
// compare the two as plain strings.
std::string_view expectedTypeName(ColumnType type) {
  switch (type) {
    case ColumnType::Integer:
      return "Integer";
    case ColumnType::Real:
      return "Float";
    default:
      return "WideMemo";
  }
}

Connection::Connection(std::string path) : path_(std::move(path)) {}

Connection::~Connection() { disconnect(); }

void Connection::connect() {
  // Repeated calls keep the handle and lock already held.
  if (db_) return;
  if (path_.empty()) throw Error("No database file set");
  std::error_code ec;
  // The error_code overload keeps a failed check, such as a missing file, from throwing; it just
  // yields false and opening proceeds.
  if (std::filesystem::is_directory(path_, ec)) {
    throw Error("Database \"" + path_ + "\" is a folder, not a database file");
  }
  // The library reads "file:" names as URIs; a plain path must stay a path.
  std::string name = path_.starts_with("file:") ? "./" + path_ : path_;
  sqlite3* db = nullptr;
  // A connection is only ever used from one thread at a time, so the
  // library's per-call locking is left out.
  const int create = createMissing_ ? SQLITE_OPEN_CREATE : 0;
  // Without SQLITE_OPEN_CREATE a missing file makes the open fail instead of creating it.
  int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | create | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    // A failed open may still allocate a handle that carries the message; without a handle, only
    // the code's generic text is available.
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // The handle must be closed even after a failed open; closing null does nothing.
    sqlite3_close(db);
    if (!createMissing_) throw Error(browseOpenMessage(path_, message));
    throw Error("Cannot open database \"" + path_ + "\": " + message);
  }
  // Waits up to 10000 ms for another program's lock before an access fails with a busy error.
  sqlite3_busy_timeout(db, 10000);
  // In exclusive mode the lock the first read takes is kept until the file
  // is closed; reading the schema takes it now, and creates a missing file.
  if (sqlite3_exec(db,
                   "PRAGMA encoding = 'UTF-8'; PRAGMA locking_mode = EXCLUSIVE;"
                   " SELECT count(*) FROM sqlite_master;",
                   nullptr, nullptr, nullptr) != SQLITE_OK) {
    // A file that is not a database, or one another program holds.
    std::string message = "Cannot open database \"" + path_ + "\": " + sqlite3_errmsg(db);
    // Closed before throwing, so db_ stays null and connected() stays false.
    sqlite3_close(db);
    throw Error(message);
  }
  // Stored only after every step succeeded, so a half-opened handle is never kept.
  db_ = db;
}

void Connection::disconnect() {
  if (!db_) return;
  // sqlite3_close_v2 defers the actual close while statements remain unfinalized, instead of
  // failing.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

WriteLockScope::WriteLockScope(Connection& connection) : db_(connection.handle()) {
  // In normal mode a commit drops the write lock at once.
  sqlite3_exec(db_, "PRAGMA locking_mode = NORMAL", nullptr, nullptr, nullptr);
}

WriteLockScope::~WriteLockScope() {
  // The mode applies from the next access, which takes the read lock again
  // and keeps it, as connect() did.
  sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE; SELECT count(*) FROM sqlite_master", nullptr,
               nullptr, nullptr);
}

TableQuery::TableQuery(Connection& connection) : connection_(connection) {}

int TableQuery::fieldIndex(std::string_view name) {
  const int index = findBigDataField(name);
  if (index < 0) throw Error("Field '" + std::string(name) + "' not found");
  return index;
}

// Closing first means that a failed open leaves no rows and open_ false.
void TableQuery::open() {
  close();
  connection_.connect();
  sqlite3* db = connection_.handle();
  // Result column 0 is the rowid, so the table's own columns start at 1.
  Statement stmt(db, "SELECT rowid, * FROM BigData");
  const auto& fields = columns::kBigData;
  // Maps each field index to its result column, since the table's column order and extra columns
  // may differ from the field list.
  std::array<int, 22> columnOf{};
  int columns = sqlite3_column_count(stmt.get());
  for (std::size_t f = 0; f < fields.size(); ++f) {
    int found = -1;
    // Starts at 1 to skip the rowid. The first case-insensitive match is taken, and columns
    // matching no field are ignored.
    for (int c = 1; c < columns && found < 0; ++c) {
      if (equalsIgnoringCase(sqlite3_column_name(stmt.get(), c), fields[f].name)) found = c;
    }
    std::string name(fields[f].name);
    if (found < 0) throw Error("Field '" + name + "' not found");
    std::string_view actual = declaredTypeName(sqlite3_column_decltype(stmt.get(), found));
    std::string_view expected = expectedTypeName(fields[f].type);
    if (actual != expected) {
      throw Error("Type mismatch for field '" + name + "', expecting: " + std::string(expected) +
                  " actual: " + std::string(actual));
    }
    columnOf[f] = found;
  }
  // Rows are collected locally and moved in only after the whole read.
  std::vector<Row> rows;
  std::vector<std::int64_t> rowids;
  while (stmt.step()) {
    // rowids_ runs parallel to rows_, index for index; deleteRow relies on this.
    rowids.push_back(sqlite3_column_int64(stmt.get(), 0));
    Row& row = rows.emplace_back();
    for (std::size_t f = 0; f < fields.size(); ++f) {
      row[f] = fieldValue(stmt.get(), columnOf[f], fields[f].type);
    }
  }
  rows_ = std::move(rows);
  rowids_ = std::move(rowids);
  open_ = true;
  applyFilter();
}

void TableQuery::close() {
  open_ = false;
  rows_.clear();
  rowids_.clear();
  visible_.clear();
}

// Parsing comes before any assignment, so a malformed text throws and leaves the old text and
// expression in place.
void TableQuery::setFilter(std::string text) {
  filterExpr_ = Filter::parse(text, findBigDataField);
  filterText_ = std::move(text);
  applyFilter();
}

void TableQuery::setFiltered(bool on) {
  if (on == filtered_) return;  // the rows shown already follow the switch
  filtered_ = on;
  applyFilter();
}

// Clearing first makes rowCount() 0 while the query is closed. E.g. "(NO<10000)" over the four
// test rows yields visible {0, 1, 2}.
void TableQuery::applyFilter() {
  visible_.clear();
  if (!open_) return;
  visible_.reserve(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (!filtered_ || filterExpr_.matches(rows_[i])) visible_.push_back(i);
  }
}

const Value& TableQuery::value(std::size_t row, int field) const {
  checkRow(row, visible_.size());
  // A negative field wraps to a huge size_t and is rejected too.
  checkRow(static_cast<std::size_t>(field), 22);
  return rows_[visible_[row]][static_cast<std::size_t>(field)];
}

std::string TableQuery::text(std::size_t row, int field) const {
  return valueText(value(row, field));
}

std::string TableQuery::displayText(std::size_t row, int field) const {
  std::string text = valueText(value(row, field));  // checks row and field first
  const Column& def = columns::kBigData[static_cast<std::size_t>(field)];
  // Only Text fields are clipped, each to its own width; numbers are always shown whole.
  return def.type == ColumnType::Text ? clipped(std::move(text), def.width) : text;
}

void TableQuery::deleteRow(std::size_t row) {
  checkRow(row, visible_.size());
  std::size_t index = visible_[row];
  // The rows may have been read before a disconnect, so the connection is reopened if needed.
  connection_.connect();
  {
    // The block ends the scope, releasing the write lock, before the held lists change.
    const WriteLockScope writing(connection_);
    Statement stmt(connection_.handle(), "DELETE FROM BigData WHERE rowid = ?1");
    stmt.bind(1, rowids_[index]);
    stmt.step();
  }
  // If the delete threw above, nothing here runs and the held rows stay as they were.
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
  rowids_.erase(rowids_.begin() + static_cast<std::ptrdiff_t>(index));
  visible_.erase(visible_.begin() + static_cast<std::ptrdiff_t>(row));
  // Visible entries after the removed one pointed past it, so each drops by one. E.g. visible {0,
  // 2, 3}, deleting row 1 (index 2) gives {0, 3} and then {0, 2}.
  for (std::size_t i = row; i < visible_.size(); ++i) --visible_[i];
}

SqlQuery::SqlQuery(Connection& connection) : connection_(connection) {}

void SqlQuery::setSql(const std::vector<std::string>& lines) {
  // Closing drops any result of the previous statement.
  close();
  sql_.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // E.g. {"a", "b"} becomes "a\nb"; an empty list gives an empty statement.
    if (i > 0) sql_ += '\n';
    sql_ += lines[i];
  }
}

void SqlQuery::close() {
  open_ = false;
  columns_.clear();
  rows_.clear();
  sourceTable_.clear();
  sourceColumns_.clear();
  notDeletable_.clear();
}

const Value& SqlQuery::value(std::size_t row, std::size_t column) const {
  checkRow(row, rows_.size());
  checkRow(column, columns_.size());
  return rows_[row][column];
}

std::string SqlQuery::text(std::size_t row, std::size_t column) const {
  return valueText(value(row, column));
}

std::string SqlQuery::displayText(std::size_t row, std::size_t column) const {
  const Value& v = value(row, column);
  // Every string value is clipped to kDisplayWidth whatever its column; e.g. "212.0012" (8) stays
  // whole.
  if (const auto* s = std::get_if<std::string>(&v)) return clipped(*s, kDisplayWidth);
  return valueText(v);
}

}  // namespace core
