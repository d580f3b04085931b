#ifndef VOLTARYN_CORE_STORE_TABLE_SQL_H_
#define VOLTARYN_CORE_STORE_TABLE_SQL_H_

#include <span>
#include <string>
#include <string_view>

#include "core/records/columns.h"

namespace core {

// The statements that make and fill a table of the catalogue
// (core/records/columns.h). `table` is the table's name as the statement
// spells it, quoted or not: the database file keeps the CREATE statement's
// text, and tools that compare schemas read that text (BigData is written
// bare, the event tables quoted).

// "CREATE TABLE <table> ("<name>" <TYPE>, ...)", the columns in order.
std::string createTableSql(std::string_view table, std::span<const Column> columns);

// "INSERT INTO <table> VALUES (?1, ?2, ...)", a parameter per column.
std::string insertSql(std::string_view table, std::span<const Column> columns);

// "\"<name>\", \"<name>\", ...": `names` (or the columns' names) quoted,
// for a SELECT.
std::string selectList(std::span<const std::string_view> names);
std::string selectList(std::span<const Column> columns);

}  // namespace core

#endif  // VOLTARYN_CORE_STORE_TABLE_SQL_H_
