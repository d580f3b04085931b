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
  return std::visit(
      Overloaded{[](std::monostate) { return std::string(); },
                 [&](auto number) { return std::string(buffer, numberText(number, buffer)); },
                 [](const std::string& text) { return text; }},
      value);
}

}  // namespace core
