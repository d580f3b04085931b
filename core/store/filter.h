#ifndef VOLTARYN_CORE_STORE_FILTER_H_
#define VOLTARYN_CORE_STORE_FILTER_H_

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/value.h"

namespace core {

// A filter text of the table query, parsed once and evaluated per row:
//
//   (NO<10000) AND (GROUPS=2) AND (Dates LIKE '%2021-03%') AND (CarNo NOT LIKE '%1_%')
//
// Parenthesised conditions joined by AND (keywords in any case). A condition
// is a field name (any case; a name may hold '-', or be written in double
// quotes), then either a comparison "<", "<=", ">", ">=", "=" or "<>" with a
// number, or LIKE / NOT LIKE with a quoted pattern ('' is one quote). In a
// pattern "%" is any run of characters and "_" any one character; the
// pattern covers the whole text; letters compare case-sensitively. A number
// is compared with whole numbers and reals, and with a text that reads as a
// number; NULL compares false. LIKE reads a number as its display text.
// An empty text matches every row.
class Filter {
 public:
  // Maps a field name to its index in the row, or to a negative number for
  // a name that is not a field.
  using FieldIndex = std::function<int(std::string_view name)>;

  Filter();
  ~Filter();
  Filter(Filter&&) noexcept;
  Filter& operator=(Filter&&) noexcept;

  // Throws Error "Invalid filter \"<text>\": <why>" for a malformed text.
  static Filter parse(std::string_view text, const FieldIndex& fieldIndex);

  // True when every condition holds for the row (indexed as fieldIndex
  // says). Allocates nothing.
  bool matches(std::span<const Value> row) const;

  bool empty() const;

 private:
  struct Condition;
  std::vector<Condition> conditions_;
};

// A compiled LIKE pattern (exposed for tests and benchmarks).
class LikePattern {
 public:
  LikePattern() = default;
  explicit LikePattern(std::string_view pattern);
  // True when the pattern covers the whole UTF-8 text.
  bool matches(std::string_view text) const;

 private:
  struct Segment {
    std::string text;     // literal characters and '_' placeholders
    bool hasAny = false;  // holds at least one '_'
  };
  bool segmentAt(const Segment& s, std::string_view text, std::size_t pos, std::size_t& end) const;
  static std::size_t charCount(std::string_view text);

  std::vector<Segment> segments_;  // the pieces between '%' signs
  bool leadingPercent_ = false;
  bool trailingPercent_ = false;
  bool hasPercent_ = false;
};

}  // namespace core

#endif  // VOLTARYN_CORE_STORE_FILTER_H_
