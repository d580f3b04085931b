#ifndef VOLTARYN_CORE_TEXT_COMMA_FIELDS_H_
#define VOLTARYN_CORE_TEXT_COMMA_FIELDS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

#if defined(__SSE2__)
// Of the 16 bytes at `at`: bit i of `commas` is set when byte i is a comma,
// bit i of `special` when it is a blank, a NUL or a double quote.
struct CommaBlock {
  unsigned commas;
  unsigned special;
};

inline CommaBlock commaBlockAt(const char* at) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i upTo32 = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(32)), v);  // NUL, blanks
  const __m128i quotes = _mm_cmpeq_epi8(v, _mm_set1_epi8('"'));
  return {static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')))),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(upTo32, quotes)))};
}
#endif

// The commas of `text`, a piece of a line of at most 64 bytes, as bits (bit
// i: byte i is a comma) when it holds no blank, double quote or NUL, so that
// by the comma-text rule below its commas alone end its fields. False, with
// `commas` as it was, for a longer text or one with such a byte.
inline bool plainCommas(std::string_view text, std::uint64_t& commas) {
  const std::size_t size = text.size();
  if (size > 64) return false;
#if defined(__SSE2__)
  if (size >= 16) {
    std::uint64_t found = 0, special = 0;
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16) {
      const CommaBlock block = commaBlockAt(text.data() + at);
      found |= std::uint64_t{block.commas} << at;
      special |= std::uint64_t{block.special} << at;
    }
    if (at < size) {  // the last 16 bytes, less those already seen
      const unsigned seen = static_cast<unsigned>(16 - (size - at));
      const CommaBlock block = commaBlockAt(text.data() + size - 16);
      found |= std::uint64_t{block.commas >> seen} << at;
      special |= std::uint64_t{block.special >> seen} << at;
    }
    if (special != 0) return false;
    commas = found;
    return true;
  }
#endif
  std::uint64_t found = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (code <= 32 || code == '"') return false;
    if (code == ',') found |= std::uint64_t{1} << i;
  }
  commas = found;
  return true;
}

// The fields of one line by the comma-text rule: blanks (codes 1 to 32)
// separate fields as well as commas, double quotes enclose a field ("" inside
// stands for one quote), a NUL ends the line. Reused from line to line without
// allocating once it has seen its longest line. The fields are views into the
// line when it holds no blank, quote or NUL (every line of a vehicle log or
// GPS file), and otherwise into a copy that this object keeps; either way
// they are valid until the next split.
class CommaFields {
 public:
  CommaFields() = default;
  explicit CommaFields(std::string_view line) { split(line); }

  // Splits `line`, replacing the fields. `line` must outlive the fields.
  void split(std::string_view line);

  std::size_t count() const { return count_; }
  // Field `index`, from 0. Throws Error "List index out of bounds (<index>)".
  std::string_view at(long long index) const;
  std::string_view operator[](std::size_t index) const { return joined(index, index); }
  // Fields `first` to `last` joined by commas, as one view: the fields lie
  // one after the other with one comma between them (first <= last < count()).
  std::string_view joined(std::size_t first, std::size_t last) const {
    return view().joined(first, last);
  }

  // operator[] and joined() of the current fields, without bounds, for a
  // loop that reads several fields of every line: two pointers, which the
  // compiler keeps in registers. Valid until the next split.
  class View {
   public:
    View() = default;
    std::string_view operator[](std::size_t index) const { return joined(index, index); }
    std::string_view joined(std::size_t first, std::size_t last) const {
      const std::size_t start = ends_[first] + 1;
      return {base_ + start, ends_[last + 1] - start};
    }

   private:
    friend class CommaFields;
    View(const char* base, const std::size_t* ends) : base_(base), ends_(ends) {}
    const char* base_ = nullptr;
    const std::size_t* ends_ = nullptr;
  };
  View view() const { return View(base_, ends_.data()); }

 private:
  // Field i is base_[ends_[i] + 1, ends_[i + 1]); ends_[0] is -1, so that
  // field 0 starts at base_. The fields of a plain line end at its commas;
  // the other lines are copied field by field into text_, each followed by
  // one separator byte. The vector only grows, so that a split writes into
  // room that it already has.
  const char* base_ = nullptr;
  std::vector<std::size_t> ends_ = {static_cast<std::size_t>(-1)};
  std::size_t count_ = 0;
  std::string text_;

  // Splits a line that holds no blank, quote or NUL; false, with count_ left
  // as it was, when it finds one.
  bool splitPlain(std::string_view line);
  // Grows ends_ to hold `room` places from `next`, an unused place of it;
  // returns where `next` now is.
  std::size_t* growEnds(std::size_t* next, std::size_t room);
  // The full rule, for every line.
  void splitGeneral(std::string_view line);
  // Copies the quoted field that starts after the opening quote at `p` into
  // text_; returns the position after its closing quote.
  const char* copyQuoted(const char* p, const char* end);
  // Ends the field copied into text_ so far.
  void endCopiedField();
  void addEnd(std::size_t end);
};

}  // namespace core

#endif  // VOLTARYN_CORE_TEXT_COMMA_FIELDS_H_
