#ifndef VOLTARYN_CORE_STORE_VALUE_H_
#define VOLTARYN_CORE_STORE_VALUE_H_

#include <cstdint>
#include <string>
#include <variant>

namespace core {

// One field of a database row: NULL, a whole number, a real or a text (UTF-8).
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

// Builds the visitor of std::visit from one lambda per alternative.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// The display text of a value: empty for NULL, decimal digits for a whole
// number, the shortest text that reads back as the same double for a real
// (0.5, 37.123456, 1e-05), the text itself for a text.
std::string valueText(const Value& value);

// Writes the text of a whole number or real into `buffer` (at least 32
// characters) and returns its length; allocates nothing.
std::size_t numberText(std::int64_t value, char* buffer);
std::size_t numberText(double value, char* buffer);

}  // namespace core

#endif  // VOLTARYN_CORE_STORE_VALUE_H_
