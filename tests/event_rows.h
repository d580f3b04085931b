#ifndef VOLTARYN_TESTS_EVENT_ROWS_H_
#define VOLTARYN_TESTS_EVENT_ROWS_H_

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/records/event_file_reader.h"
#include "core/records/event_tables.h"

namespace testing_util {

// A data line of `table` that reads: "7" in every Integer column, "1.5" in
// every Real one, "a" in every Text one, except the columns named in
// `fields`, which get the text given (as written, quotes included). Built
// from the table's columns, so that a column added later needs no change.
inline std::string eventRow(
    const core::EventTable& table,
    std::initializer_list<std::pair<const char*, std::string>> fields = {}) {
  std::vector<std::string> texts;
  for (const core::Column& column : table.columns) {
    texts.push_back(column.type == core::ColumnType::Integer ? "7"
                    : column.type == core::ColumnType::Real  ? "1.5"
                                                             : "a");
  }
  for (const auto& [name, text] : fields) texts[core::columnIndex(table, name)] = text;
  std::string line;
  for (std::size_t i = 0; i < texts.size(); ++i) line += (i == 0 ? "" : ",") + texts[i];
  return line;
}

// The lines joined, each ended by CR LF.
inline std::string crlfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace testing_util

#endif  // VOLTARYN_TESTS_EVENT_ROWS_H_
