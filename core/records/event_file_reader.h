#ifndef VOLTARYN_CORE_RECORDS_EVENT_FILE_READER_H_
#define VOLTARYN_CORE_RECORDS_EVENT_FILE_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/event_tables.h"
#include "core/text/line_reader.h"

namespace core {

// A drives, charges or day quality file of one log, or its merged form
// (core/records/event_tables.h), read front to back: UTF-8, the table's
// header as the first line, then one event per line, its fields by RFC 4180
// (core/text/csv_record.h). Blank lines are passed over. Every line read is
// checked whole against the table: as many fields as it has columns, and an
// Integer or Real column's field empty or a number of that kind. Every
// failure about the file's text is thrown as Error "<path>:<line>: <why>",
// the line counted from 1. Non-copyable.
class EventFileReader {
 public:
  // Opens `path` and reads its header. Throws the line reader's Error ("File
  // not found", ...) and "<path>:1: the header is not that of table <table>",
  // for an empty file too. `table` must outlive the reader.
  EventFileReader(const std::string& path, const EventTable& table);
  EventFileReader(const EventFileReader&) = delete;
  EventFileReader& operator=(const EventFileReader&) = delete;

  // Reads the next event line; false, with nothing read, at the end of the
  // file. Throws "<path>:<line>: <why>": "<n> fields expected, found <m>",
  // the CSV rules' messages, "'<text>' is not a valid integer value" ("...
  // floating point value") and "byte 1A (end of text) inside the table" for
  // a byte 1A that other bytes follow (a 1A as the very last byte, as old
  // editors end a text, is the end of the file).
  bool next();

  // The current line as read, without its line end; valid until next().
  std::string_view line() const { return line_; }
  // The current line's number in the file, from 1 (the header is line 1).
  std::int64_t lineNo() const { return lineNo_; }
  // Field `column` of the current line, unquoted. `column` must be below the
  // table's column count.
  const std::string& text(std::size_t column) const { return fields_[column]; }
  // Field `column` of an Integer or Real column as a number; checked by
  // next(), so it does not fail. An empty field is 0: ask text() first.
  std::int64_t integer(std::size_t column) const;
  double real(std::size_t column) const;

  const std::string& path() const { return path_; }
  const EventTable& table() const { return table_; }

 private:
  // Throws "byte 1A (end of text) inside the table" at line `lineNo` when
  // the line reader stopped at a 1A that other bytes follow.
  void checkEndMark(std::int64_t lineNo);
  void checkFields() const;

  std::string path_;
  const EventTable& table_;
  LineReader reader_;
  std::string_view line_;
  std::int64_t lineNo_ = 0;
  std::vector<std::string> fields_;
};

// The index of the column `name` of `table`. Throws Error "Table <table> has
// no column <name>".
std::size_t columnIndex(const EventTable& table, std::string_view name);

}  // namespace core

#endif  // VOLTARYN_CORE_RECORDS_EVENT_FILE_READER_H_
