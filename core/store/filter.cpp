/*
 * Parses filter texts into lists of conditions and tests rows of Values against them; it also
 * compiles and matches LIKE patterns. Parser reads the text once, left to right, from a single
 * position, and every failure throws Error quoting the whole text, mostly with a 1-based position.
 * Filter::parse reads "(" field operator operand ")" groups joined by AND. It resolves each field
 * name through the caller's FieldIndex to the row index kept in its Condition. LikePattern splits
 * a pattern at '%' into segments, anchors the first and last ones when the pattern lacks a leading
 * or trailing '%', and finds the middle ones leftmost first, letting '_' take one whole UTF-8
 * character.
 */
#include "core/store/filter.h"

#include <charconv>
#include <cstddef>

#include "core/error.h"
#include "core/text/strings.h"
#include "core/values/parse.h"

namespace core {

namespace {

// Like and NotLike use a condition's pattern; the rest compare against its number.
enum class Op { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual, Like, NotLike };

// Only these four ASCII blanks are skipped; other whitespace ends a field name or fails the parse.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Bytes of the UTF-8 character that starts with `lead`.
std::size_t charLength(unsigned char lead) {
  // A byte below 0xC0, whether ASCII or a stray continuation byte, counts as one; 0xEA, which
  // starts a Korean syllable, gives 3. The following bytes are not checked.
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// Continuation bytes have the bit form 10xxxxxx.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Reads a whole text as a number by the real-number rule of the values,
// ignoring surrounding blanks.
bool textNumber(std::string_view text, double& number) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  // After trimming, " 958 " reads as 958, and "957.0236" as 957.0236, which is how (CarNo<958) can
  // hold for a text field.
  return tryParseReal(text, number);
}

// Recursive-descent reader of one filter text; every failure names the text.
class Parser {
 public:
  // Keeps a view of the text and a reference to fieldIndex, so both must outlive the parser.
  Parser(std::string_view text, const Filter::FieldIndex& fieldIndex)
      : text_(text), fieldIndex_(fieldIndex) {}

  // The message quotes the whole filter text, not the part left to read.
  [[noreturn]] void fail(const std::string& why) const {
    throw Error("Invalid filter \"" + std::string(text_) + "\": " + why);
  }
  // pos_ counts from 0; a missing '(' at the very start reads "at position 1".
  std::string where() const { return "at position " + std::to_string(pos_ + 1); }

  void skipBlanks() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  }
  // Skips blanks first, so trailing blanks count as the end of the text.
  bool atEnd() {
    skipBlanks();
    return pos_ >= text_.size();
  }
  // Skipping blanks here is what allows "( NO < 100 )".
  bool take(char c) {
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  void expect(char c) {
    if (!take(c)) fail(std::string("'") + c + "' expected " + where());
  }
  // A keyword in any case, followed by a non-letter.
  bool takeKeyword(std::string_view word) {
    skipBlanks();
    if (text_.size() - pos_ < word.size()) return false;
    if (!equalsIgnoringCase(text_.substr(pos_, word.size()), word)) return false;
    std::size_t after = pos_ + word.size();
    if (after < text_.size()) {
      char c = text_[after];
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return false;
    }
    pos_ = after;
    return true;
  }

  // A quoted name runs to the next '"', with no escape. An unquoted name stops at a blank or at
  // one of ( ) < > = ! ' ", so "GPS-Lat" needs no quotes and "NO<10" stops at '<'.
  int field() {
    skipBlanks();
    std::size_t start = pos_;
    std::string_view name;
    if (take('"')) {
      std::size_t close = text_.find('"', pos_);
      if (close == std::string_view::npos) fail("unterminated field name " + where());
      name = text_.substr(pos_, close - pos_);
      pos_ = close + 1;
    } else {
      while (pos_ < text_.size() && !isBlank(text_[pos_]) &&
             std::string_view("()<>=!'\"").find(text_[pos_]) == std::string_view::npos) {
        ++pos_;
      }
      name = text_.substr(start, pos_ - start);
    }
    if (name.empty()) {
      // Rewinds so the position points where the name should be: "(<10)" fails at position 2.
      pos_ = start;
      fail("field name expected " + where());
    }
    int index = fieldIndex_(name);
    // A negative index from FieldIndex means the name is unknown.
    if (index < 0) fail("unknown field '" + std::string(name) + "'");
    return index;
  }

  // '<' is tried before its two-character forms, so "<=" and "<>" are read before a bare "<". NOT
  // must be followed by LIKE: in "(CarNo NOT '%1%')" the check lands on the quote, at position 12.
  Op op() {
    skipBlanks();
    if (take('<')) {
      if (take('=')) return Op::LessEqual;
      if (take('>')) return Op::NotEqual;
      return Op::Less;
    }
    if (take('>')) return take('=') ? Op::GreaterEqual : Op::Greater;
    if (take('=')) return Op::Equal;
    if (takeKeyword("LIKE")) return Op::Like;
    if (takeKeyword("NOT")) {
      if (takeKeyword("LIKE")) return Op::NotLike;
      fail("LIKE expected after NOT " + where());
    }
    // fail never returns, so no return follows it.
    fail("comparison or LIKE expected " + where());
  }

  // from_chars accepts a leading '-' but not '+'. After a '-', the start moves back onto it, so
  // "-1" reads as -1; a '+' is simply passed over, so "+5" reads as 5. On failure pos_ returns to
  // where the number began.
  double number() {
    skipBlanks();
    std::size_t start = pos_;
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) ++pos_;
    const char* first = text_.data() + pos_;
    if (pos_ > start && text_[start] == '-') --first;  // from_chars reads '-' but not '+'
    double value = 0;
    auto [end, ec] = std::from_chars(first, text_.data() + text_.size(), value);
    if (ec != std::errc() || end == first) {
      pos_ = start;
      fail("number expected " + where());
    }
    pos_ = static_cast<std::size_t>(end - text_.data());
    return value;
  }

  // A doubled quote stands for one quote: on the first quote the second one is skipped, and the
  // first is kept, so 'O''Neil' gives O'Neil. The unterminated case carries no position.
  std::string pattern() {
    skipBlanks();
    if (!take('\'')) fail("quoted pattern expected " + where());
    std::string result;
    for (;;) {
      if (pos_ >= text_.size()) fail("unterminated pattern");
      char c = text_[pos_++];
      if (c == '\'') {
        if (pos_ < text_.size() && text_[pos_] == '\'') {
          ++pos_;
        } else {
          return result;
        }
      }
      result += c;
    }
  }

 protected:
  std::string_view text_;
  const Filter::FieldIndex& fieldIndex_;
  std::size_t pos_ = 0;
};

}  // namespace

// Only one operand is in use: pattern for the LIKE ops, number for the others; the other keeps its
// default.
struct Filter::Condition {
  int field = 0;
  Op op = Op::Equal;
  double number = 0;
  LikePattern pattern;

  bool holds(const Value& value) const;
};

bool Filter::Condition::holds(const Value& value) const {
  if (op == Op::Like || op == Op::NotLike) {
    bool like;
    if (std::holds_alternative<std::monostate>(value)) {
      return false;  // NULL is neither like nor unlike anything
    } else if (const auto* s = std::get_if<std::string>(&value)) {
      like = pattern.matches(*s);
    } else {
      // Numbers are matched by the text numberText writes into this buffer; the tests expect 42 to
      // match '4_' and 37.5 to match '37.5'.
      char buffer[32];
      const std::size_t n = std::holds_alternative<std::int64_t>(value)
                                ? numberText(std::get<std::int64_t>(value), buffer)
                                : numberText(std::get<double>(value), buffer);
      like = pattern.matches(std::string_view(buffer, n));
    }
    return op == Op::Like ? like : !like;
  }
  // NULL and any text that does not read as a number fail every comparison, <> included. Whole
  // numbers and reals are compared as double.
  double v = 0;
  const bool isNumber =
      std::visit(Overloaded{[](std::monostate) { return false; },
                            [&](auto n) {
                              v = static_cast<double>(n);
                              return true;
                            },
                            [&](const std::string& text) { return textNumber(text, v); }},
                 value);
  if (!isNumber) return false;
  switch (op) {
    case Op::Less:
      return v < number;
    case Op::LessEqual:
      return v <= number;
    case Op::Greater:
      return v > number;
    case Op::GreaterEqual:
      return v >= number;
    case Op::Equal:
      return v == number;
    case Op::NotEqual:
      return v != number;
    // Unreachable for the LIKE ops, which returned above.
    default:
      return false;
  }
}

// Defined here because Condition is complete only in this file, and the vector of Conditions needs
// the complete type to be destroyed or moved.
Filter::Filter() = default;
Filter::~Filter() = default;
Filter::Filter(Filter&&) noexcept = default;
Filter& Filter::operator=(Filter&&) noexcept = default;

Filter Filter::parse(std::string_view text, const FieldIndex& fieldIndex) {
  Parser p(text, fieldIndex);
  Filter filter;
  // Empty or all-blank text gives no conditions, so the filter matches every row.
  if (p.atEnd()) return filter;
  do {
    p.expect('(');
    Condition c;
    c.field = p.field();
    c.op = p.op();
    if (c.op == Op::Like || c.op == Op::NotLike) {
      c.pattern = LikePattern(p.pattern());
    } else {
      c.number = p.number();
    }
    p.expect(')');
    filter.conditions_.push_back(std::move(c));
    if (p.atEnd()) break;
    // Anything other than AND between groups fails here, OR included; a trailing AND instead fails
    // at the next expect('(').
    if (!p.takeKeyword("AND")) p.fail("AND expected " + p.where());
  } while (true);
  return filter;
}

bool Filter::matches(std::span<const Value> row) const {
  for (const Condition& c : conditions_) {
    // A field index beyond the row fails the row instead of reading past it; the first false
    // condition stops the loop.
    if (static_cast<std::size_t>(c.field) >= row.size()) return false;
    if (!c.holds(row[static_cast<std::size_t>(c.field)])) return false;
  }
  return true;
}

bool Filter::empty() const { return conditions_.empty(); }

// Empty pieces are dropped, so "%" and "%%" both leave no segments, and "a%b%c" leaves three. When
// no '%' remains, npos minus start still exceeds what is left, so substr takes the rest. hasAny
// lets segments without '_' be found with a plain find.
LikePattern::LikePattern(std::string_view pattern) {
  leadingPercent_ = !pattern.empty() && pattern.front() == '%';
  trailingPercent_ = !pattern.empty() && pattern.back() == '%';
  std::size_t start = 0;
  for (;;) {
    std::size_t percent = pattern.find('%', start);
    std::string_view piece = pattern.substr(start, percent - start);
    if (!piece.empty()) {
      segments_.push_back({std::string(piece), piece.find('_') != std::string_view::npos});
    }
    if (percent == std::string_view::npos) break;
    start = percent + 1;
  }
  hasPercent_ = pattern.find('%') != std::string_view::npos;
}

// Literal bytes must match exactly; '_' takes one character by its lead byte's length, and fails
// if that character would run past the text. end is set only on success.
bool LikePattern::segmentAt(const Segment& s, std::string_view text, std::size_t pos,
                            std::size_t& end) const {
  for (char c : s.text) {
    if (pos >= text.size()) return false;
    if (c == '_') {
      pos += charLength(static_cast<unsigned char>(text[pos]));
      if (pos > text.size()) return false;
    } else if (text[pos++] != c) {
      return false;
    }
  }
  end = pos;
  return true;
}

bool LikePattern::matches(std::string_view text) const {
  std::size_t end = 0;
  if (!hasPercent_) {
    // Without '%' the single segment must cover the whole text, and an empty pattern matches only
    // an empty text.
    if (segments_.empty()) return text.empty();
    return segmentAt(segments_[0], text, 0, end) && end == text.size();
  }
  // Segments from first up to last are the unanchored ones; pos is where the search resumes and
  // limit bounds the text they may use.
  std::size_t first = 0;
  std::size_t last = segments_.size();
  std::size_t pos = 0;
  std::size_t limit = text.size();
  if (!leadingPercent_) {  // the first piece is anchored at the start
    if (!segmentAt(segments_[0], text, 0, end)) return false;
    pos = end;
    ++first;
  }
  // The check last > first keeps a single segment from being anchored at both ends. For "ab%ba" on
  // "aba", the prefix ends at 2 but the suffix would start at 1, so start < pos rejects the match.
  if (!trailingPercent_ && last > first) {  // the last piece is anchored at the end
    const Segment& s = segments_[--last];
    std::size_t start = text.size();
    if (!s.hasAny) {
      if (s.text.size() > text.size()) return false;
      start = text.size() - s.text.size();
    } else {
      // Walk back over as many characters as the piece holds.
      for (std::size_t i = 0, chars = charCount(s.text); i < chars; ++i) {
        if (start == 0) return false;
        do --start;
        while (start > 0 && isContinuation(static_cast<unsigned char>(text[start])));
      }
    }
    if (start < pos || !segmentAt(s, text, start, end) || end != text.size()) return false;
    limit = start;
  }
  // Middle segments must fit before the anchored suffix.
  std::string_view window = text.substr(0, limit);
  for (std::size_t i = first; i < last; ++i) {
    const Segment& s = segments_[i];
    if (!s.hasAny) {
      // Leftmost find: for "%aa%aa%" on "aaa", the first "aa" ends at 2 and no second "aa" starts
      // at or after it, so the match fails; "aaaa" fits.
      std::size_t found = window.find(s.text, pos);
      if (found == std::string_view::npos) return false;
      pos = found + s.text.size();
      continue;
    }
    // The leftmost place also ends first, which leaves the most room for the rest.
    for (;;) {
      if (pos >= window.size()) return false;
      if (segmentAt(s, window, pos, end)) break;
      // Steps to the next character start, so '_' segments are tried only at character boundaries:
      // for "%1_3%" on "11x3", offset 0 fails at 'x' and offset 1 matches "1x3".
      do ++pos;
      while (pos < window.size() && isContinuation(static_cast<unsigned char>(window[pos])));
    }
    pos = end;
  }
  // Any text left after the last middle segment is covered by the trailing '%'.
  return true;
}

std::size_t LikePattern::charCount(std::string_view text) {
  std::size_t n = 0;
  // Counts characters by counting non-continuation bytes: "_주" is 4 bytes but 2 characters.
  for (char c : text) n += !isContinuation(static_cast<unsigned char>(c));
  return n;
}

}  // namespace core
