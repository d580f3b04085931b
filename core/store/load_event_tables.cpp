#include "core/store/load_event_tables.h"

#include "core/error.h"
#include "core/records/event_tables.h"
#include "core/store/sqlite_statement.h"
#include "core/text/csv_record.h"
#include "core/text/line_reader.h"
#include "core/text/paths.h"
#include "core/values/parse.h"

namespace core {

namespace {

std::string createSql(const EventTable& table) {
  std::string sql = "CREATE TABLE " + quoteIdentifier(table.table) + " (";
  for (const TableColumn& column : table.columns) {
    if (sql.back() != '(') sql += ", ";
    sql += quoteIdentifier(column.name);
    sql += column.type == ColumnType::Integer ? " INTEGER"
           : column.type == ColumnType::Real  ? " REAL"
                                              : " TEXT";
  }
  return sql + ")";
}

std::string indexSql(const EventTable& table) {
  const std::string name(table.table);
  return "CREATE INDEX " + quoteIdentifier(name + "_CarDate") + " ON " + quoteIdentifier(name) +
         " (\"CarNO\", " + quoteIdentifier(table.date) + ")";
}

Value valueOf(const std::string& text, ColumnType type) {
  if (text.empty()) return std::monostate{};
  switch (type) {
    case ColumnType::Integer:
      return std::int64_t{parseInt(text)};
    case ColumnType::Real:
      return parseReal(text);
    case ColumnType::Text:
      break;
  }
  return text;
}

std::size_t loadTable(sqlite3* db, const EventTable& table, const std::string& path) {
  execute(db, ("DROP TABLE IF EXISTS " + quoteIdentifier(table.table)).c_str());
  execute(db, createSql(table).c_str());
  std::string insertSql = "INSERT INTO " + quoteIdentifier(table.table) + " VALUES (";
  for (std::size_t i = 0; i < table.columns.size(); ++i) insertSql += i == 0 ? "?" : ", ?";
  Statement insert(db, insertSql + ")");

  const std::string header = headerOf(table);
  LineReader reader(path, LineEncoding::Utf8);
  std::vector<std::string> fields;
  long long lineNo = 0;
  std::size_t rows = 0;
  while (!reader.atEnd()) {
    const std::string_view line = reader.readLine();
    ++lineNo;
    if (lineNo == 1) {
      if (line != header) {
        throw Error(path, 1, "the header is not that of table " + std::string(table.table));
      }
      continue;
    }
    if (line.empty()) continue;
    atPlace(path, lineNo, [&] {
      splitCsvRecord(line, fields);
      if (fields.size() != table.columns.size()) {
        throw Error(std::to_string(table.columns.size()) + " fields expected, found " +
                    std::to_string(fields.size()));
      }
      for (std::size_t i = 0; i < fields.size(); ++i) {
        insert.bind(static_cast<int>(i) + 1, valueOf(fields[i], table.columns[i].type));
      }
    });
    insert.step();
    insert.reset();
    ++rows;
  }
  if (lineNo == 0) {
    throw Error(path, 1, "the header is not that of table " + std::string(table.table));
  }
  execute(db, indexSql(table).c_str());
  return rows;
}

}  // namespace

std::vector<LoadedTable> loadEventTables(sqlite3* db, const std::string& folder) {
  std::vector<LoadedTable> loaded;
  for (const EventTable& table : kEventTables) {
    const std::string path = folder + std::string(table.merged);
    if (!fileExists(path)) {
      execute(db, ("DROP TABLE IF EXISTS " + quoteIdentifier(table.table)).c_str());
      continue;
    }
    loaded.push_back({std::string(table.table), loadTable(db, table, path)});
  }
  return loaded;
}

}  // namespace core
