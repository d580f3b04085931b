#ifndef VOLTARYN_CORE_STORE_DAY_QUERY_H_
#define VOLTARYN_CORE_STORE_DAY_QUERY_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/value.h"

struct sqlite3_stmt;

namespace core {

class Connection;
class RowSink;
struct EventTable;

// The five filter choices of the statistics view, and the usage that the
// command line adds. Each narrows the day records of table BigData; an
// empty choice narrows nothing. No choice hides a matching row, whatever
// its No.
struct DayFilter {
  int group = 0;       // cbGroup position: 1..5 that group, 6 or more group 9, else all
  std::string month;   // text contained in Dates (LIKE wildcards act), empty: all
  std::string region;  // text contained in Region (LIKE wildcards act), empty: all
  int charging = 0;    // cbCharging position: 2 no charging, 1 or 3+ charged, else all
  std::string carNo;   // text contained in CarNO; '%' and '_' are wildcards; empty: all
  std::string usage;   // text contained in Usage (LIKE wildcards act), empty: all
};

// The filter from the boxes as the view reads them (position -1: none
// selected): month and region count from position 1, as their clause
// builders in filter_text.h do; the car number box counts when not empty.
DayFilter dayFilterFromBoxes(int groupPosition, int monthPosition, std::string_view monthText,
                             int regionPosition, std::string_view regionText, int chargingPosition,
                             std::string_view carNoText);

// A WHERE condition with its parameters bound in order (?1, ?2, ...); no
// text of the filter is ever part of `sql`. Empty `sql`: every row.
struct SqlWhere {
  std::string sql;
  std::vector<Value> parameters;
};

// The filter as SQL. The filter language's LIKE (case-sensitive, '%' any
// run, '_' one character, the whole text) becomes GLOB, which SQLite
// compares case-sensitively; NULL fails every condition as it does there.
SqlWhere dayWhere(const DayFilter& filter);

// The filter for an event table (core/records/event_tables.h): the group,
// the month in its date column (StartDate; Dates for DayQuality), the
// region, the usage and the car number, as dayWhere; the charging choice
// does not apply.
SqlWhere eventWhere(const EventTable& table, const DayFilter& filter);

// A LIKE pattern of the filter language as the GLOB pattern that matches
// the same texts: '%' -> '*', '_' -> '?', and '*', '?' and '[' matched
// literally ("[*]", "[?]", "[[]").
std::string likeToGlob(std::string_view likePattern);

// The order of the rows: a field of columns::kBigData ascending or descending
// (ties in table order), or the table's own order (field -1).
struct DaySort {
  int field = -1;
  bool descending = false;
};

// The message of a browsing connection that cannot open `path`: names the
// path and, when the file is missing, says how to make one.
std::string browseOpenMessage(const std::string& path, std::string_view engineMessage);

// Whether the database has a table or view `name` (any case). Connects
// when needed.
bool tableExists(Connection& connection, std::string_view name);

// Rows of BigData matching `filter`: count(*) with the filter, or of the
// whole table. Throws Error: "No table BigData in \"<path>\" ..." or the
// engine's message. Connects when needed.
std::int64_t countDays(Connection& connection, const DayFilter& filter);
std::int64_t countAllDays(Connection& connection);

// Streams every matching row, the 22 fields of columns::kBigData in order, into
// `sink`; holds no more than one row in memory.
void readDays(Connection& connection, const DayFilter& filter, const DaySort& sort, RowSink& sink);

// countDays and readDays for an event table: its rows matching eventWhere,
// every column in table order, sorted by column `sort.field` of the table
// (ties in table order) or in table order. Throws Error "No table Drives in
// \"<path>\"; make it with the drives step, merge and voltaryn-cli load-db",
// readEvents "No column Cut in table Drives of \"<path>\"; make it with ..."
// for a table loaded without a column of its files, or the engine's message.
std::int64_t countEvents(Connection& connection, const EventTable& table, const DayFilter& filter);
void readEvents(Connection& connection, const EventTable& table, const DayFilter& filter,
                const DaySort& sort, RowSink& sink);

// Deletes the row of table BigData whose rowid is `rowid` (as DayQuery::rowid
// gives it). Connects when needed. Throws Error "The row is no longer in
// table BigData" when no row has that rowid, or the engine's message. Close
// a DayQuery that is reading the table first: its rows are then stale.
void deleteDay(Connection& connection, std::int64_t rowid);

// The table grid's query: the rows of a filter in a chosen order, read in
// pages as the grid scrolls (a 1,000,000-row table shows its first page at
// once). While rows remain, a statement stays open on the connection: close()
// (or destroy) the query before the connection disconnects, so the file is
// released. After the data changed, open() again. Non-copyable.
class DayQuery {
 public:
  static constexpr std::size_t kPageRows = 256;
  using Row = std::array<Value, 22>;

  explicit DayQuery(Connection& connection);
  ~DayQuery();
  DayQuery(const DayQuery&) = delete;
  DayQuery& operator=(const DayQuery&) = delete;

  // Connects when needed, runs the query and reads its first page of
  // `pageRows` rows. Throws Error as countDays does; the query then stays
  // closed.
  void open(const DayFilter& filter, const DaySort& sort = {}, std::size_t pageRows = kPageRows);
  // Drops the rows and the statement.
  void close();
  bool isOpen() const { return open_; }

  // Reads up to `rows` further rows; returns how many came.
  std::size_t fetchMore(std::size_t rows = kPageRows);
  bool canFetchMore() const { return stmt_ != nullptr; }

  // Rows read so far, and the values of one; `row` below rowCount().
  std::size_t rowCount() const { return rows_.size(); }
  const Value& value(std::size_t row, int field) const;
  std::string text(std::size_t row, int field) const { return valueText(value(row, field)); }
  std::int64_t rowid(std::size_t row) const;

  const DayFilter& filter() const { return filter_; }
  const DaySort& sort() const { return sort_; }

 private:
  void finish();

  Connection& connection_;
  sqlite3_stmt* stmt_ = nullptr;
  bool open_ = false;
  DayFilter filter_;
  DaySort sort_;
  std::vector<Row> rows_;
  std::vector<std::int64_t> rowids_;
};

}  // namespace core

#endif  // VOLTARYN_CORE_STORE_DAY_QUERY_H_
