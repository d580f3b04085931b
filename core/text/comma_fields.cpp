#include "core/text/comma_fields.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/error.h"

namespace core {

namespace {

// Codes 1 to 32 separate fields like a comma does. NUL has ended the line
// before any test runs.
inline bool isBlank(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

}  // namespace

void CommaFields::split(std::string_view line) {
  fields_.clear();
  if (splitPlain(line)) return;
  fields_.clear();
  splitGeneral(line);
}

bool CommaFields::splitPlain(std::string_view line) {
  // Without blanks, quotes and NULs the rule reduces to: every comma ends a
  // field, and a non-empty line has one field more than it has commas. Vehicle
  // logs are all such lines, so this path looks at 16 bytes at a time.
  const char* const p = line.data();
  const std::size_t n = line.size();
  if (n == 0) return true;
  std::size_t fieldStart = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i blank = _mm_set1_epi8(32);
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i upTo32 = _mm_cmpeq_epi8(_mm_min_epu8(v, blank), v);  // NUL and blanks
    if (_mm_movemask_epi8(_mm_or_si128(upTo32, _mm_cmpeq_epi8(v, quote))) != 0) return false;
    for (unsigned mask = _mm_movemask_epi8(_mm_cmpeq_epi8(v, comma)); mask != 0; mask &= mask - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      fields_.emplace_back(p + fieldStart, at - fieldStart);
      fieldStart = at + 1;
    }
  }
#endif
  for (; i < n; ++i) {
    const auto code = static_cast<unsigned char>(p[i]);
    if (code <= 32 || code == '"') return false;
    if (code == ',') {
      fields_.emplace_back(p + fieldStart, i - fieldStart);
      fieldStart = i + 1;
    }
  }
  fields_.emplace_back(p + fieldStart, n - fieldStart);
  return true;
}

void CommaFields::splitGeneral(std::string_view line) {
  scratch_.clear();
  if (const void* nul = std::memchr(line.data(), '\0', line.size())) {
    line = line.substr(0, static_cast<const char*>(nul) - line.data());
  }
  const char* p = line.data();
  const char* const end = p + line.size();
  while (p < end && isBlank(*p)) ++p;
  while (p < end) {
    if (*p == '"') {
      p = splitQuoted(p + 1, end, line.size());
    } else {
      const char* start = p;
      while (p < end && *p != ',' && !isBlank(*p)) ++p;
      fields_.emplace_back(start, p - start);
    }
    while (p < end && isBlank(*p)) ++p;
    if (p < end && *p == ',') {
      if (p + 1 == end) fields_.emplace_back();
      ++p;
      while (p < end && isBlank(*p)) ++p;
    }
  }
}

const char* CommaFields::splitQuoted(const char* p, const char* end, std::size_t lineSize) {
  const char* start = p;
  const char* quote = static_cast<const char*>(std::memchr(p, '"', end - p));
  if (quote == nullptr) {  // no closing quote: the rest of the line
    fields_.emplace_back(start, end - start);
    return end;
  }
  if (quote + 1 == end || quote[1] != '"') {  // the usual case: no doubled quote
    fields_.emplace_back(start, quote - start);
    return quote + 1;
  }
  // A doubled quote: the field is unescaped into the scratch buffer. The
  // buffer is reserved for the whole line before its first use in this
  // split, so it never moves and earlier views into it stay valid.
  if (scratch_.capacity() < lineSize) scratch_.reserve(lineSize);
  const std::size_t first = scratch_.size();
  while (true) {
    scratch_.append(p, quote - p);
    if (quote + 1 < end && quote[1] == '"') {
      scratch_.push_back('"');
      p = quote + 2;
      quote = static_cast<const char*>(std::memchr(p, '"', end - p));
      if (quote == nullptr) {
        scratch_.append(p, end - p);
        p = end;
        break;
      }
    } else {
      p = quote + 1;
      break;
    }
  }
  fields_.emplace_back(scratch_.data() + first, scratch_.size() - first);
  return p;
}

std::string_view CommaFields::at(long long index) const {
  if (index < 0 || static_cast<unsigned long long>(index) >= fields_.size()) {
    throwIndexOutOfBounds(index);
  }
  return fields_[static_cast<std::size_t>(index)];
}

}  // namespace core
