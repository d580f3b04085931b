#include "core/text/strings.h"

namespace core {
namespace {

inline bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// UTF-16 units of the UTF-8 character whose lead byte is `c`.
inline std::size_t unitsOf(char c) { return static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1; }

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    if (!isContinuation(c)) units += unitsOf(c);  // four-byte sequences are surrogate pairs
  }
  return units;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  }
  return true;
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (equalsIgnoringCase(text.substr(i, part.size()), part)) return true;
  }
  return false;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string substring(std::string_view text, long long start, long long count) {
  if (count <= 0) return {};
  if (start < 1) start = 1;
  // Characters are taken whose first UTF-16 unit lies in [start, start + count).
  const long long last = start + count;  // one past the last unit wanted
  long long unit = 1;
  std::size_t i = 0;
  while (i < text.size() && unit < start) {
    unit += static_cast<long long>(unitsOf(text[i]));
    ++i;
    while (i < text.size() && isContinuation(text[i])) ++i;
  }
  const std::size_t from = i;
  while (i < text.size() && unit < last) {
    unit += static_cast<long long>(unitsOf(text[i]));
    ++i;
    while (i < text.size() && isContinuation(text[i])) ++i;
  }
  return std::string(text.substr(from, i - from));
}

bool hasShape(std::string_view text, std::string_view shape) {
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (shape[i] == '9' ? !digit : text[i] != shape[i]) return false;
  }
  return true;
}

void appendMarkupEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

void appendJsonString(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || c == '<' || c == '>' || c == '&') {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

void appendCsvField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace core
