#include "core/maps/script_number.h"

namespace core {

namespace {

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

std::string_view scriptNumber(std::string_view text, std::string& scratch) {
  std::size_t first = 0;  // the first digit of the whole part
  while (first < text.size() && text[first] == ' ') ++first;
  if (first < text.size() && (text[first] == '-' || text[first] == '+')) ++first;
  std::size_t digit = first;
  while (digit + 1 < text.size() && text[digit] == '0' && isDigit(text[digit + 1])) ++digit;
  if (digit == first) return text;
  scratch.assign(text.substr(0, first));
  scratch.append(text.substr(digit));
  return scratch;
}

}  // namespace core
