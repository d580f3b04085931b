#ifndef VOLTARYN_CORE_TEXT_STRINGS_H_
#define VOLTARYN_CORE_TEXT_STRINGS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace core {

// General text helpers over UTF-8. Character counts are UTF-16 code units,
// as the file formats count them: one per character, two for a character
// beyond the basic plane.

// The UTF-16 code units of `utf8`.
std::size_t utf16Length(std::string_view utf8);

// True when both texts are equal with ASCII letters compared without regard
// to case (names of fields, keys and SQL types); other bytes must match.
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// True when `part` occurs in `text` under the rule of equalsIgnoringCase.
bool containsIgnoringCase(std::string_view text, std::string_view part);

// True when `part` occurs anywhere in `text` (case-sensitive).
bool contains(std::string_view text, std::string_view part);
// `count` characters from position `start` (counted from 1); fewer when the
// text ends first; empty when start lies beyond the end or count <= 0.
std::string substring(std::string_view text, long long start, long long count);

// True when both texts are equal. Meant for texts of a few bytes compared on
// every row of a file: comparing in place, with two overlapping words for up
// to 16 bytes, beats a call to memcmp.
inline bool sameShortText(std::string_view a, std::string_view b) {
  const std::size_t size = a.size();
  if (size != b.size()) return false;
  const auto word = [](const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  if (size >= 8) {
    for (std::size_t i = 0; i + 8 < size; i += 8) {
      if (word(a.data() + i) != word(b.data() + i)) return false;
    }
    return word(a.data() + size - 8) == word(b.data() + size - 8);
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// True when `text` has the shape `shape`, byte for byte: a '9' in the shape
// stands for any ASCII digit, every other byte for itself ("9999-99-99").
bool hasShape(std::string_view text, std::string_view shape);

// Appends `text` for HTML or XML text and attribute values: '<', '>', '&'
// and '"' as entities, every other byte unchanged.
void appendMarkupEscaped(std::string& out, std::string_view text);

// Appends `text` as a JSON string in double quotes: UTF-8 unchanged, '"' and
// '\\' escaped, line breaks and tab as \n, \r, \t, other control characters
// as \u00XX, and '<', '>', '&' as \u003c, \u003e, \u0026, so that the JSON
// can also sit inside an HTML script element as it is.
void appendJsonString(std::string& out, std::string_view text);

// Appends `text` as one field of a CSV file (RFC 4180): as it is, or in
// double quotes with inner quotes doubled when it holds ',', '"', CR or LF.
void appendCsvField(std::string& out, std::string_view text);

}  // namespace core

#endif  // VOLTARYN_CORE_TEXT_STRINGS_H_
