#include "core/store/table_sql.h"

#include "core/store/sqlite_statement.h"

namespace core {

std::string createTableSql(std::string_view table, std::span<const Column> columns) {
  std::string sql = "CREATE TABLE " + std::string(table) + " (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += quoteIdentifier(columns[i].name);
    sql += ' ';
    sql += sqlTypeName(columns[i].type);
  }
  return sql + ")";
}

std::string insertSql(std::string_view table, std::span<const Column> columns) {
  std::string sql = "INSERT INTO " + std::string(table) + " VALUES (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += "?" + std::to_string(i + 1);
  }
  return sql + ")";
}

std::string selectList(std::span<const std::string_view> names) {
  std::string list;
  for (std::string_view name : names) {
    if (!list.empty()) list += ", ";
    list += quoteIdentifier(name);
  }
  return list;
}

std::string selectList(std::span<const Column> columns) {
  std::string list;
  for (const Column& column : columns) {
    if (!list.empty()) list += ", ";
    list += quoteIdentifier(column.name);
  }
  return list;
}

}  // namespace core
