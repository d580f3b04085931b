/*
 * Splits one CSV line in a single pass, reading each field as quoted or unquoted and then
 * requiring a comma or the end of the line.
 */
#include "core/text/csv_record.h"

#include <algorithm>

#include "core/error.h"

namespace core {

void splitCsvRecord(std::string_view line, std::vector<std::string>& fields) {
  fields.clear();
  std::size_t i = 0;
  for (;;) {
    // The field is added before its text is read, so an empty line still yields one empty field.
    std::string& field = fields.emplace_back();
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) throw Error("a quoted field is not closed");
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      if (i < line.size() && line[i] != ',') throw Error("text after a quoted field");
    } else {
      const std::size_t end = std::min(line.find(',', i), line.size());
      const std::string_view text = line.substr(i, end - i);
      if (text.find('"') != std::string_view::npos) {
        throw Error("'\"' inside a field that is not quoted");
      }
      field.assign(text);
      i = end;
    }
    // A comma as the last byte loops once more and adds an empty field, so "," gives two.
    if (i >= line.size()) return;
    ++i;  // the comma
  }
}

}  // namespace core
