#include "core/records/event_file_reader.h"

#include "core/error.h"
#include "core/text/csv_record.h"
#include "core/values/parse.h"

namespace core {

EventFileReader::EventFileReader(const std::string& path, const EventTable& table)
    : path_(path), table_(table), reader_(path, LineEncoding::Utf8) {
  const bool empty = reader_.atEnd();
  if (!empty) {
    line_ = reader_.readLine();
    lineNo_ = 1;
    if (!reader_.lastLineEnded()) checkEndMark(1);
  }
  if (empty || line_ != headerOf(table_)) {
    throw Error(path_, 1, "the header is not that of table " + std::string(table_.table));
  }
}

bool EventFileReader::next() {
  for (;;) {
    if (reader_.atEnd()) {
      // A 1A at the start of a line ends the reader before that line.
      checkEndMark(lineNo_ + 1);
      return false;
    }
    line_ = reader_.readLine();
    ++lineNo_;
    if (!reader_.lastLineEnded()) checkEndMark(lineNo_);
    if (!line_.empty()) break;
  }
  atPlace(path_, lineNo_, [&] {
    splitCsvRecord(line_, fields_);
    checkFields();
  });
  return true;
}

// The files are the system's own, never cut short: a 1A inside one is a
// fault, not its end, or the events after it would be lost without a word.
void EventFileReader::checkEndMark(std::int64_t lineNo) {
  if (reader_.atEndMark() && reader_.position() + 1 < reader_.size()) {
    throw Error(path_, lineNo, "byte 1A (end of text) inside the table");
  }
}

void EventFileReader::checkFields() const {
  const std::size_t columns = table_.columns.size();
  if (fields_.size() != columns) {
    throw Error(std::to_string(columns) + " fields expected, found " +
                std::to_string(fields_.size()));
  }
  for (std::size_t i = 0; i < columns; ++i) {
    if (fields_[i].empty()) continue;
    if (table_.columns[i].type == ColumnType::Integer) parseInt(fields_[i]);
    if (table_.columns[i].type == ColumnType::Real) parseReal(fields_[i]);
  }
}

std::int64_t EventFileReader::integer(std::size_t column) const {
  return fields_[column].empty() ? 0 : parseInt(fields_[column]);
}

double EventFileReader::real(std::size_t column) const {
  return fields_[column].empty() ? 0 : parseReal(fields_[column]);
}

std::size_t columnIndex(const EventTable& table, std::string_view name) {
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (table.columns[i].name == name) return i;
  }
  throw Error("Table " + std::string(table.table) + " has no column " + std::string(name));
}

}  // namespace core
