/*
 * Rebuilds one SQLite table per stored event table from that table's merged CSV file in a folder.
 * loadEventTables walks kStoredEventTables in order. When a table's file exists, loadTable drops
 * and recreates the table, inserts each line through one prepared statement, and then has
 * createIndexes add the indexes; valueOf turns each field into a typed value. When the file is
 * absent, the table is dropped instead. All work runs on the caller's db handle, and the shown
 * code opens no transaction of its own.
 */
#include "core/store/load_event_tables.h"

#include "core/error.h"
#include "core/records/event_file_reader.h"
#include "core/records/event_tables.h"
#include "core/store/sqlite_statement.h"
#include "core/store/table_sql.h"
#include "core/text/paths.h"

namespace core {

namespace {

// Matches the column name exactly and case-sensitively, as the index decisions below need.
bool hasColumn(const EventTable& table, std::string_view name) {
  for (const Column& column : table.columns) {
    if (column.name == name) return true;
  }
  return false;
}

// On car and date when the table has cars, and on place when it has places.
void createIndexes(sqlite3* db, const EventTable& table) {
  // The unquoted name is kept so each index name is the table name plus a suffix, quoted as a
  // whole, for example Drives_CarDate.
  const std::string name(table.table);
  if (hasColumn(table, "CarNO")) {
    execute(db, ("CREATE INDEX " + quoteIdentifier(name + "_CarDate") + " ON " +
                 quoteIdentifier(name) + " (\"CarNO\", " + quoteIdentifier(table.date) + ")")
                    .c_str());
  }
  if (hasColumn(table, "Place")) {
    execute(db, ("CREATE INDEX " + quoteIdentifier(name + "_Place") + " ON " +
                 quoteIdentifier(name) + " (\"Place\")")
                    .c_str());
  }
}

// Field `i` of the reader's current line as the value its column's type
// gives; an empty field is NULL.
Value valueOf(const EventFileReader& reader, std::size_t i) {
  // An empty field becomes NULL before the column type is looked at, so an empty integer field
  // never reaches reader.integer.
  if (reader.text(i).empty()) return std::monostate{};
  // Text columns leave the switch and return the raw field text unchanged.
  switch (reader.table().columns[i].type) {
    case ColumnType::Integer:
      return reader.integer(i);
    case ColumnType::Real:
      return reader.real(i);
    case ColumnType::Text:
      break;
  }
  return reader.text(i);
}

std::size_t loadTable(sqlite3* db, const EventTable& table, const std::string& path) {
  EventFileReader reader(path, table);
  // Dropping and recreating means the table holds only this file's lines, and rows from an earlier
  // load never mix in.
  execute(db, ("DROP TABLE IF EXISTS " + quoteIdentifier(table.table)).c_str());
  const std::string name = quoteIdentifier(table.table);
  execute(db, createTableSql(name, table.columns).c_str());
  // One prepared insert is reused for every line: bind every column, step, then reset.
  Statement insert(db, insertSql(name, table.columns));

  std::size_t rows = 0;
  while (reader.next()) {
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      // SQLite parameters count from 1, so field i binds to ?(i+1).
      insert.bind(static_cast<int>(i) + 1, valueOf(reader, i));
    }
    insert.step();
    // Resetting lets the same statement run again; every column is bound anew on the next line, so
    // no value carries over.
    insert.reset();
    ++rows;
  }
  // The indexes are built after all inserts, so rows are not indexed one at a time.
  createIndexes(db, table);
  return rows;
}

}  // namespace

std::vector<LoadedTable> loadEventTables(sqlite3* db, const std::string& folder) {
  std::vector<LoadedTable> loaded;
  for (const EventTable& table : kStoredEventTables) {
    // The file name is appended directly, so folder must already end with a path separator.
    const std::string path = folder + std::string(table.merged);
    if (!fileExists(path)) {
      // Dropping a table whose file is missing keeps a stale table from outliving a new load.
      execute(db, ("DROP TABLE IF EXISTS " + quoteIdentifier(table.table)).c_str());
      continue;
    }
    // Only loaded tables are reported, in kStoredEventTables order.
    loaded.push_back({std::string(table.table), loadTable(db, table, path)});
  }
  return loaded;
}

}  // namespace core
