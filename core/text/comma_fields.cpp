#include "core/text/comma_fields.h"

#include <cstring>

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
  count_ = 0;
  base_ = line.data();
  if (splitPlain(line)) return;
  count_ = 0;
  splitGeneral(line);
  base_ = text_.data();
}

std::size_t* CommaFields::growEnds(std::size_t* next, std::size_t room) {
  const std::size_t used = static_cast<std::size_t>(next - ends_.data());
  ends_.resize(2 * (used + room));
  return ends_.data() + used;
}

bool CommaFields::splitPlain(std::string_view line) {
  // Without blanks, quotes and NULs the rule reduces to: every comma ends a
  // field, and a non-empty line has one field more than it has commas. Vehicle
  // logs are all such lines, so this path looks at 16 bytes at a time. The
  // ends are written through a local pointer, which the compiler can keep in
  // a register, with room for a whole block checked once per block.
  const char* const p = line.data();
  const std::size_t n = line.size();
  if (n == 0) return true;
  std::size_t* next = ends_.data() + 1;
  std::size_t* limit = ends_.data() + ends_.size();
  const auto makeRoom = [&](std::size_t room) {
    if (static_cast<std::size_t>(limit - next) < room) {
      next = growEnds(next, room);
      limit = ends_.data() + ends_.size();
    }
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const CommaBlock block = commaBlockAt(p + i);
    if (block.special != 0) return false;
    makeRoom(16);
    for (unsigned commas = block.commas; commas != 0; commas &= commas - 1) {
      *next++ = i + static_cast<std::size_t>(__builtin_ctz(commas));
    }
  }
  if (i < n && n >= 16) {
    // The rest is read as the line's last 16 bytes, less those already seen.
    const unsigned seen = static_cast<unsigned>(16 - (n - i));
    const CommaBlock block = commaBlockAt(p + n - 16);
    if ((block.special >> seen) != 0) return false;
    makeRoom(16);
    for (unsigned commas = block.commas >> seen; commas != 0; commas &= commas - 1) {
      *next++ = i + static_cast<std::size_t>(__builtin_ctz(commas));
    }
    i = n;
  }
#endif
  makeRoom(n - i + 1);
  for (; i < n; ++i) {  // the bytes not read as blocks
    const auto code = static_cast<unsigned char>(p[i]);
    if (code <= 32 || code == '"') return false;
    if (code == ',') *next++ = i;
  }
  *next++ = n;
  count_ = static_cast<std::size_t>(next - ends_.data()) - 1;
  return true;
}

void CommaFields::addEnd(std::size_t end) {
  if (ends_.size() < count_ + 2) ends_.resize(2 * (count_ + 2));
  ends_[count_ + 1] = end;
  ++count_;
}

void CommaFields::endCopiedField() {
  addEnd(text_.size());
  text_ += ',';
}

void CommaFields::splitGeneral(std::string_view line) {
  text_.clear();
  if (const void* nul = std::memchr(line.data(), '\0', line.size())) {
    line = line.substr(0, static_cast<const char*>(nul) - line.data());
  }
  const char* p = line.data();
  const char* const end = p + line.size();
  while (p < end && isBlank(*p)) ++p;
  while (p < end) {
    if (*p == '"') {
      p = copyQuoted(p + 1, end);
    } else {
      const char* start = p;
      while (p < end && *p != ',' && !isBlank(*p)) ++p;
      text_.append(start, p);
    }
    endCopiedField();
    while (p < end && isBlank(*p)) ++p;
    if (p < end && *p == ',') {
      if (p + 1 == end) endCopiedField();
      ++p;
      while (p < end && isBlank(*p)) ++p;
    }
  }
}

const char* CommaFields::copyQuoted(const char* p, const char* end) {
  // Two quotes in a row stand for one; the first quote not followed by
  // another closes the field; without one the field runs to the end.
  while (true) {
    const char* quote = static_cast<const char*>(std::memchr(p, '"', end - p));
    if (quote == nullptr) {
      text_.append(p, end);
      return end;
    }
    text_.append(p, quote);
    if (quote + 1 < end && quote[1] == '"') {
      text_ += '"';
      p = quote + 2;
    } else {
      return quote + 1;
    }
  }
}

std::string_view CommaFields::at(long long index) const {
  if (index < 0 || static_cast<unsigned long long>(index) >= count_) {
    throwIndexOutOfBounds(index);
  }
  return (*this)[static_cast<std::size_t>(index)];
}

}  // namespace core
