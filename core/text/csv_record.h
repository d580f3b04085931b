#ifndef VOLTARYN_CORE_TEXT_CSV_RECORD_H_
#define VOLTARYN_CORE_TEXT_CSV_RECORD_H_

#include <string>
#include <string_view>
#include <vector>

namespace core {

// Splits one line of a CSV file (RFC 4180) into its fields: fields are
// separated by ','; a field that begins with '"' runs to the next lone '"'
// and holds "" as one quote. Blanks are kept. `fields` is replaced.
// Throws Error "a quoted field is not closed", "text after a quoted field"
// or "'\"' inside a field that is not quoted".
void splitCsvRecord(std::string_view line, std::vector<std::string>& fields);

}  // namespace core

#endif  // VOLTARYN_CORE_TEXT_CSV_RECORD_H_
