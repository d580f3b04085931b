#include "core/maps/day_record_fields.h"

#include "core/error.h"

namespace core {

namespace {

bool isBlank(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

std::string_view withoutPadding(std::string_view field) {
  while (!field.empty() && isBlank(field.front())) field.remove_prefix(1);
  while (!field.empty() && isBlank(field.back())) field.remove_suffix(1);
  return field;
}

}  // namespace

void DayRecordFields::split(std::string_view line) {
  fields_.clear();
  if (withoutPadding(line).empty()) return;  // as an empty line: no field
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    fields_.push_back(withoutPadding(line.substr(start, comma - start)));
    if (comma == std::string_view::npos) return;
    start = comma + 1;
  }
}

std::string_view DayRecordFields::at(long long index) const {
  if (index < 0 || static_cast<unsigned long long>(index) >= fields_.size()) {
    throwIndexOutOfBounds(index);
  }
  return fields_[static_cast<std::size_t>(index)];
}

}  // namespace core
