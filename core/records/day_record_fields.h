#ifndef VOLTARYN_CORE_RECORDS_DAY_RECORD_FIELDS_H_
#define VOLTARYN_CORE_RECORDS_DAY_RECORD_FIELDS_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace core {

// The fields of a day record, or of a line of the merged table (the record
// behind its running number), read by the rule it is written with: only
// commas separate fields; the blanks (codes 1 to 32) at either end of a
// field are the padding of its fixed-width column and are dropped, blanks
// inside a field stay ("    957 0236" is "957 0236", a list item
// "Idata 1\A123" stays whole). Quotes have no meaning. A line of only blanks
// has no field. The one reader of these lines: the map pages, load-db and
// the up-to-date check use it. Reused from record to record; the fields are
// views into the line.
class DayRecordFields {
 public:
  // Room for the 22 fields of a merged-table line, so that splitting one
  // allocates nothing.
  DayRecordFields() { fields_.reserve(22); }

  // Splits `line`, replacing the fields. `line` must outlive the fields.
  void split(std::string_view line);

  std::size_t count() const { return fields_.size(); }
  // Field `index`, from 0. Throws Error "List index out of bounds (<index>)".
  std::string_view at(long long index) const {
    if (index < 0 || static_cast<unsigned long long>(index) >= fields_.size()) {
      throwIndexOutOfBounds(index);
    }
    return fields_[static_cast<std::size_t>(index)];
  }

 private:
  std::vector<std::string_view> fields_;
};

}  // namespace core

#endif  // VOLTARYN_CORE_RECORDS_DAY_RECORD_FIELDS_H_
