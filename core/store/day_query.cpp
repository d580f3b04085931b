/*
 * Builds parameterized queries over BigData and the event tables from the statistics view's
 * filter, and runs them three ways: counts, a streamed read into a RowSink, and DayQuery, which
 * keeps one prepared statement open and copies rows page by page. dayWhere and eventWhere assemble
 * a SqlWhere through commonWhere and addCondition, turning each filter text into a GLOB pattern
 * that bindAll binds in order. Each count, read, delete and open first calls requireTable, so a
 * missing table names the file. DayQuery also keeps each row's rowid, which deleteDay takes.
 */
#include "core/store/day_query.h"

#include <algorithm>
#include <memory>

#include "core/error.h"
#include "core/records/event_tables.h"
#include "core/store/big_data_store.h"
#include "core/store/row_view.h"
#include "core/store/sqlite_statement.h"
#include "core/store/table_sql.h"
#include "core/text/comma_fields.h"
#include "core/text/paths.h"

namespace core {

namespace {

// The column count of columns::kBigData: the width of each row copied or streamed, and the index
// of the rowid that selectSql appends after them.
constexpr int kFields = 22;

// "%<text>%" as the view's clauses build it.
std::string containsPattern(std::string_view text) {
  // The text may sit anywhere in the value: "2021-03" becomes "*2021-03*", and "5*" becomes
  // "*5[*]*".
  std::string pattern = "*";
  pattern += likeToGlob(text);
  pattern += '*';
  return pattern;
}

// Joins one condition with AND; each '?' in it becomes the number of the parameter just pushed, so
// the third condition reads ?3.
void addCondition(SqlWhere& where, std::string_view condition, Value parameter) {
  if (!where.sql.empty()) where.sql += " AND ";
  where.parameters.push_back(std::move(parameter));
  std::string placeholder = "?" + std::to_string(where.parameters.size());
  for (char c : condition) {
    if (c == '?') {
      where.sql += placeholder;
    } else {
      where.sql += c;
    }
  }
}

// Checked before each query so a missing table yields a message naming the file and how to make
// it, not the engine's "no such table".
void requireTable(Connection& connection, std::string_view name = "BigData",
                  std::string_view hint = "load one with voltaryn-cli load-db") {
  if (tableExists(connection, name)) return;
  throw Error("No table " + std::string(name) + " in \"" + connection.database() + "\"; " +
              std::string(hint));
}

std::string whereClause(const SqlWhere& where) {
  return where.sql.empty() ? std::string() : " WHERE " + where.sql;
}

// The 22 fields, then the rowid, of the matching rows in the chosen order.
std::string selectSql(const SqlWhere& where, const DaySort& sort) {
  std::string sql =
      "SELECT " + selectList(columns::kBigData) + ", rowid FROM BigData" + whereClause(where);
  // Any field outside 0..21, such as the default -1, adds no ORDER BY; otherwise rowid breaks ties
  // so equal values keep table order.
  if (sort.field >= 0 && sort.field < kFields) {
    sql += " ORDER BY " +
           quoteIdentifier(columns::kBigData[static_cast<std::size_t>(sort.field)].name) +
           (sort.descending ? " DESC" : " ASC") + ", rowid";
  }
  return sql;
}

void bindAll(sqlite3* db, sqlite3_stmt* stmt, const SqlWhere& where) {
  for (std::size_t i = 0; i < where.parameters.size(); ++i) {
    const Value& v = where.parameters[i];
    const int index = static_cast<int>(i) + 1;
    // Index 1 of Value holds the group number, bound as an integer; the GLOB patterns go as text,
    // which SQLITE_TRANSIENT makes SQLite copy at once.
    int rc = v.index() == 1 ? sqlite3_bind_int64(stmt, index, std::get<std::int64_t>(v))
                            : sqlite3_bind_text64(stmt, index, std::get<std::string>(v).data(),
                                                  std::get<std::string>(v).size(), SQLITE_TRANSIENT,
                                                  SQLITE_UTF8);
    if (rc != SQLITE_OK) throwEngineError(db);
  }
}

// A prepared select of the filter, finalized unless released.
sqlite3_stmt* prepareSelect(Connection& connection, const DayFilter& filter, const DaySort& sort) {
  requireTable(connection);
  sqlite3* db = connection.handle();
  SqlWhere where = dayWhere(filter);
  std::string sql = selectSql(where, sort);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    throwEngineError(db);
  }
  // A binding failure finalizes the statement before rethrowing, since the caller never receives
  // it to release.
  try {
    bindAll(db, stmt, where);
  } catch (...) {
    sqlite3_finalize(stmt);
    throw;
  }
  return stmt;
}

}  // namespace

bool tableExists(Connection& connection, std::string_view name) {
  connection.connect();
  // Views count too, and COLLATE NOCASE lets any case of the name match.
  Statement stmt(connection.handle(),
                 "SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view')"
                 " AND name = ?1 COLLATE NOCASE");
  if (sqlite3_bind_text64(stmt.get(), 1, name.data(), name.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
      SQLITE_OK) {
    throwEngineError(connection.handle());
  }
  return stmt.step() && sqlite3_column_int64(stmt.get(), 0) > 0;
}

DayFilter dayFilterFromBoxes(int groupPosition, int monthPosition, std::string_view monthText,
                             int regionPosition, std::string_view regionText, int chargingPosition,
                             std::string_view carNoText) {
  DayFilter filter;
  filter.group = groupPosition;
  // Position 0 is the box's "all" entry and -1 no selection, so only 1 and above take the text:
  // (0, "전체") filters nothing, (3, "2021-03") the month.
  if (monthPosition >= 1) filter.month = monthText;
  if (regionPosition >= 1) filter.region = regionText;
  filter.charging = chargingPosition;
  filter.carNo = carNoText;
  return filter;
}

std::string likeToGlob(std::string_view likePattern) {
  std::string glob;
  glob.reserve(likePattern.size() + 8);
  for (char c : likePattern) {
    switch (c) {
      case '%':
        glob += '*';
        break;
      case '_':
        glob += '?';
        break;
      case '*':
        // '[' alone needs a class, as a lone ']' matches itself in GLOB: "4[1]" becomes "4[[]1]".
        glob += "[*]";
        break;
      case '?':
        glob += "[?]";
        break;
      case '[':
        glob += "[[]";
        break;
      default:
        glob += c;
    }
  }
  return glob;
}

namespace {

// The group, month, region and usage conditions, the month in `dateColumn`.
SqlWhere commonWhere(const DayFilter& filter, std::string_view dateColumn) {
  SqlWhere where;
  if (filter.group >= 1) {
    // Positions 1..5 select that group and any higher one group 9, so position 6 binds 9; zero or
    // below adds nothing.
    addCondition(where, "\"Groups\" = ?", std::int64_t{filter.group <= 5 ? filter.group : 9});
  }
  if (!filter.month.empty()) {
    // The date column differs by table (Dates or an event table's own), so it is quoted here
    // rather than written as a literal.
    addCondition(where, quoteIdentifier(dateColumn) + " GLOB ?", containsPattern(filter.month));
  }
  if (!filter.region.empty()) {
    addCondition(where, "\"Region\" GLOB ?", containsPattern(filter.region));
  }
  if (!filter.usage.empty()) {
    addCondition(where, "\"Usage\" GLOB ?", containsPattern(filter.usage));
  }
  return where;
}

void addCarCondition(SqlWhere& where, const DayFilter& filter) {
  if (!filter.carNo.empty()) {
    addCondition(where, "\"CarNO\" GLOB ?", containsPattern(filter.carNo));
  }
}

}  // namespace

SqlWhere dayWhere(const DayFilter& filter) {
  SqlWhere where = commonWhere(filter, "Dates");
  // Position 2 keeps rows whose ChrTime contains 00:00:00; 1 and 3 or more keep the rest. A NULL
  // ChrTime fails both.
  if (filter.charging == 2) {
    addCondition(where, "\"ChrTime\" GLOB ?", containsPattern("00:00:00"));
  } else if (filter.charging >= 1) {
    addCondition(where, "NOT (\"ChrTime\" GLOB ?)", containsPattern("00:00:00"));
  }
  addCarCondition(where, filter);
  return where;
}

SqlWhere eventWhere(const EventTable& table, const DayFilter& filter) {
  // A table without vehicles (Places) takes the month filter only.
  const auto need = [&](bool used, std::string_view column) {
    if (!used) return;
    for (const Column& c : table.columns) {
      if (c.name == column) return;
    }
    throw Error("Table " + std::string(table.table) + " has no column " + std::string(column) +
                " to filter by");
  };
  need(filter.group >= 1, "Groups");
  need(!filter.region.empty(), "Region");
  need(!filter.usage.empty(), "Usage");
  need(!filter.carNo.empty(), "CarNO");
  SqlWhere where = commonWhere(filter, table.date);
  addCarCondition(where, filter);
  return where;
}

std::string browseOpenMessage(const std::string& path, std::string_view engineMessage) {
  if (!fileExists(path)) {
    return "Database \"" + path + "\" does not exist; make one with voltaryn-cli load-db";
  }
  return "Cannot open database \"" + path + "\": " + std::string(engineMessage);
}

std::int64_t countDays(Connection& connection, const DayFilter& filter) {
  requireTable(connection);
  sqlite3* db = connection.handle();
  SqlWhere where = dayWhere(filter);
  Statement stmt(db, "SELECT count(*) FROM BigData" + whereClause(where));
  bindAll(db, stmt.get(), where);
  stmt.step();
  return sqlite3_column_int64(stmt.get(), 0);
}

std::int64_t countAllDays(Connection& connection) { return countDays(connection, DayFilter{}); }

void readDays(Connection& connection, const DayFilter& filter, const DaySort& sort, RowSink& sink) {
  sqlite3_stmt* raw = prepareSelect(connection, filter, sort);
  // The guard finalizes the statement on every exit, including a throw from the sink or the
  // engine.
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
  std::vector<std::string> names;
  for (const Column& field : columns::kBigData) names.emplace_back(field.name);
  sink.begin(names);
  const RowView row(raw, kFields);
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) sink.row(row);
  // An engine error throws before sink.end(), so the sink is never told a partial read is
  // complete.
  if (rc != SQLITE_DONE) throwEngineError(connection.handle());
  sink.end();
}

namespace {

const char kEventHint[] = "make it with the drives step, merge and voltaryn-cli load-db";

// A table loaded before a column was added to its files lacks that column,
// which a query would read as the text of its name.
void requireColumns(Connection& connection, const EventTable& table) {
  Statement info(connection.handle(), "SELECT name FROM pragma_table_info(?1)");
  info.bind(1, std::string(table.table));
  std::vector<std::string> present;
  while (info.step())
    present.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0)));
  for (const Column& column : table.columns) {
    // The first declared column missing from the stored table, in declared order, is the one
    // reported.
    if (std::find(present.begin(), present.end(), column.name) != present.end()) continue;
    throw Error("No column " + std::string(column.name) + " in table " + std::string(table.table) +
                " of \"" + connection.database() + "\"; " + kEventHint);
  }
}

}  // namespace

std::int64_t countEvents(Connection& connection, const EventTable& table, const DayFilter& filter) {
  requireTable(connection, table.table, kEventHint);
  sqlite3* db = connection.handle();
  const SqlWhere where = eventWhere(table, filter);
  Statement stmt(db, "SELECT count(*) FROM " + quoteIdentifier(table.table) + whereClause(where));
  bindAll(db, stmt.get(), where);
  stmt.step();
  return sqlite3_column_int64(stmt.get(), 0);
}

void readEvents(Connection& connection, const EventTable& table, const DayFilter& filter,
                const DaySort& sort, RowSink& sink) {
  requireTable(connection, table.table, kEventHint);
  requireColumns(connection, table);
  sqlite3* db = connection.handle();
  const SqlWhere where = eventWhere(table, filter);
  std::string sql = "SELECT " + selectList(table.columns) + " FROM " +
                    quoteIdentifier(table.table) + whereClause(where);
  std::vector<std::string> names;
  for (const Column& column : table.columns) names.emplace_back(column.name);
  const int columns = static_cast<int>(table.columns.size());
  // The same ordering rule as selectSql, checked against this table's column count; rowid here
  // only breaks ties and is not selected.
  if (sort.field >= 0 && sort.field < columns) {
    sql += " ORDER BY " +
           quoteIdentifier(table.columns[static_cast<std::size_t>(sort.field)].name) +
           (sort.descending ? " DESC" : " ASC") + ", rowid";
  }
  Statement stmt(db, sql);
  bindAll(db, stmt.get(), where);
  sink.begin(names);
  const RowView row(stmt.get(), columns);
  while (stmt.step()) sink.row(row);
  sink.end();
}

void deleteDay(Connection& connection, std::int64_t rowid) {
  requireTable(connection);
  sqlite3* db = connection.handle();
  const WriteLockScope writing(connection);
  Statement stmt(db, "DELETE FROM BigData WHERE rowid = ?1");
  if (sqlite3_bind_int64(stmt.get(), 1, rowid) != SQLITE_OK) throwEngineError(db);
  stmt.step();
  // Zero changes means no row had that rowid, as when the same row is deleted twice.
  if (sqlite3_changes(db) == 0) throw Error("The row is no longer in table BigData");
}

DayQuery::DayQuery(Connection& connection) : connection_(connection) {}

DayQuery::~DayQuery() { close(); }

void DayQuery::open(const DayFilter& filter, const DaySort& sort, std::size_t pageRows) {
  // Finalizes a previous statement and drops its rows first; if prepareSelect then throws, open_
  // stays false and the query is closed.
  close();
  stmt_ = prepareSelect(connection_, filter, sort);
  filter_ = filter;
  sort_ = sort;
  open_ = true;
  try {
    fetchMore(pageRows);
  } catch (...) {
    close();
    throw;
  }
}

void DayQuery::close() {
  finish();
  open_ = false;
  rows_.clear();
  rowids_.clear();
}

void DayQuery::finish() {
  // sqlite3_finalize takes a null statement as a no-op, so finish and close may run repeatedly; a
  // null stmt_ is the end canFetchMore reports.
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
}

std::size_t DayQuery::fetchMore(std::size_t rows) {
  std::size_t fetched = 0;
  const RowView view(stmt_, kFields);
  // Thirteen rows in pages of 5 give 5, 5, then 3 with the statement finished; one more call
  // returns 0. A page ending exactly on the last row leaves the end for the next call.
  while (stmt_ && fetched < rows) {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) {
      finish();  // every row is read: the statement lets go of the file
      break;
    }
    if (rc != SQLITE_ROW) {
      finish();
      throwEngineError(connection_.handle());
    }
    Row& row = rows_.emplace_back();
    for (int f = 0; f < kFields; ++f) row[static_cast<std::size_t>(f)] = view.value(f);
    // The rowid is the extra column after the 22 fields, at index kFields.
    rowids_.push_back(sqlite3_column_int64(stmt_, kFields));
    ++fetched;
  }
  return fetched;
}

const Value& DayQuery::value(std::size_t row, int field) const {
  // Row and field are checked separately, each reporting its own index: row 13 of 13 rows reads
  // "List index out of bounds (13)".
  if (row >= rows_.size()) throwIndexOutOfBounds(static_cast<long long>(row));
  if (field < 0 || field >= kFields) throwIndexOutOfBounds(field);
  return rows_[row][static_cast<std::size_t>(field)];
}

std::int64_t DayQuery::rowid(std::size_t row) const {
  if (row >= rowids_.size()) throwIndexOutOfBounds(static_cast<long long>(row));
  return rowids_[row];
}

}  // namespace core
