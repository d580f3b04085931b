#ifndef VOLTARYN_CORE_MAPS_DAY_RECORD_FIELDS_H_
#define VOLTARYN_CORE_MAPS_DAY_RECORD_FIELDS_H_

#include <cstddef>
#include <string_view>
#include <vector>

namespace core {

// The fields of a day record read by the rule it is written with: only
// commas separate fields; the blanks (codes 1 to 32) at either end of a
// field are the padding of its fixed-width column and are dropped, blanks
// inside a field stay ("    957 0236" is "957 0236", a list item
// "Idata 1\A123" stays whole). Quotes have no meaning. Reused from record to
// record; the fields are views into the line.
class DayRecordFields {
 public:
  // Splits `line`, replacing the fields. `line` must outlive the fields.
  void split(std::string_view line);

  std::size_t count() const { return fields_.size(); }
  // Field `index`, from 0. Throws Error "List index out of bounds (<index>)".
  std::string_view at(long long index) const;

 private:
  std::vector<std::string_view> fields_;
};

}  // namespace core

#endif  // VOLTARYN_CORE_MAPS_DAY_RECORD_FIELDS_H_
