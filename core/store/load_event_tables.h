#ifndef VOLTARYN_CORE_STORE_LOAD_EVENT_TABLES_H_
#define VOLTARYN_CORE_STORE_LOAD_EVENT_TABLES_H_

#include <cstddef>
#include <string>
#include <vector>

struct sqlite3;

namespace core {

// The rows load-db put into one table.
struct LoadedTable {
  std::string table;
  std::size_t rows = 0;
};

// Within the caller's transaction on `db`: for each table of
// kStoredEventTables (core/records/event_tables.h) whose merged file
// (BigDrives.csv, ..., BigStops.csv, BigPlaces.csv) lies in `folder`,
// replaces the table by the file's data lines, read by EventFileReader
// (core/records/event_file_reader.h; an empty field is NULL, numbers by the
// column's type) and indexes it on car and date ("<table>_CarDate") when it
// has CarNO and on place ("<table>_Place") when it has Place; a table
// without its file is dropped, so the database never pairs a new BigData
// with old drives. Returns the loaded tables in that order. Throws the
// reader's Error "<file>:<line>: <why>" for a line that does not fit ("<n>
// fields expected, found <m>", the value rules' messages, the CSV rules',
// "byte 1A (end of text) inside the table"), "<file>:1: the header is not
// that of table <table>", and the engine's message.
std::vector<LoadedTable> loadEventTables(sqlite3* db, const std::string& folder);

}  // namespace core

#endif  // VOLTARYN_CORE_STORE_LOAD_EVENT_TABLES_H_
