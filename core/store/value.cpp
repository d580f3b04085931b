#include "core/store/value.h"

#include <charconv>

namespace core {

std::size_t numberText(std::int64_t value, char* buffer) {
  return static_cast<std::size_t>(std::to_chars(buffer, buffer + 32, value).ptr - buffer);
}

std::size_t numberText(double value, char* buffer) {
  // Without a format to_chars gives the shortest text that reads back as the
  // same double.
  return static_cast<std::size_t>(std::to_chars(buffer, buffer + 32, value).ptr - buffer);
}

std::string valueText(const Value& value) {
  char buffer[32];
  switch (value.index()) {
    case 1:
      return std::string(buffer, numberText(std::get<std::int64_t>(value), buffer));
    case 2:
      return std::string(buffer, numberText(std::get<double>(value), buffer));
    case 3:
      return std::get<std::string>(value);
    default:
      return {};
  }
}

}  // namespace core
