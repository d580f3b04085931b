#include "core/records/day_record_fields.h"

#include <cstring>

namespace core {

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) - 1u < 32u; }  // codes 1 to 32

}  // namespace

void DayRecordFields::split(std::string_view line) {
  fields_.clear();
  const char* p = line.data();
  const char* const end = p + line.size();
  while (true) {
    const auto* comma =
        p == end ? nullptr
                 : static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(end - p)));
    const char* first = p;
    const char* last = comma ? comma : end;
    while (first < last && isBlank(*first)) ++first;
    while (last > first && isBlank(last[-1])) --last;
    fields_.emplace_back(first, static_cast<std::size_t>(last - first));
    if (comma == nullptr) break;
    p = comma + 1;
  }
  // A line of only blanks, as an empty one, has no field.
  if (fields_.size() == 1 && fields_.front().empty()) fields_.clear();
}

}  // namespace core
