#ifndef VOLTARYN_CORE_VALUES_PLAIN_PARSE_H_
#define VOLTARYN_CORE_VALUES_PLAIN_PARSE_H_

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace core {

// The fast paths of parse.h, inline for the loops that read every row of a
// large file: each reads the one form that the extraction writes and gives
// the value that the full rule gives for it, or returns false for any other
// text, which the caller then reads (or refuses) by the full rule.

// 10^n; every one an exact double.
inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Digits with at most one '.' to the end of the text, no sign, exponent or
// blank, making a whole number below 2^53: that number and the power of ten
// are exact doubles, so their quotient is the correctly rounded value.
inline bool readPlainDecimal(std::string_view text, double& value) {
  if (text.size() > 19) return false;  // 19 characters hold at most 19 digits
  const char* p = text.data();
  const char* const end = p + text.size();
  const auto digit = [](char c) { return static_cast<unsigned char>(c - '0'); };
  std::uint64_t mantissa = 0;
  for (; p < end && digit(*p) <= 9; ++p) mantissa = mantissa * 10 + digit(*p);
  std::size_t decimals = 0;
  if (p < end) {
    if (*p != '.') return false;
    const char* const first = ++p;
    for (; p < end && digit(*p) <= 9; ++p) mantissa = mantissa * 10 + digit(*p);
    if (p < end) return false;
    decimals = static_cast<std::size_t>(p - first);
    if (decimals == 0 && first == text.data() + 1) return false;  // "." alone
  } else if (text.empty()) {
    return false;
  }
  if (mantissa > (std::uint64_t{1} << 53)) return false;
  value = static_cast<double>(mantissa) / kPowersOfTen[decimals];
  return true;
}

// "hh:nn:ss", two digits each, hours 0 to 23: the seconds since midnight.
inline bool readPlainSeconds(std::string_view text, std::int32_t& seconds) {
  if (text.size() != 8) return false;
  if constexpr (std::endian::native == std::endian::little) {
    // All eight bytes at once: byte i of the text is byte i of the word.
    std::uint64_t word;
    std::memcpy(&word, text.data(), 8);
    constexpr std::uint64_t kDigits = 0xFFFF00FFFF00FFFFULL;  // bytes 0, 1, 3, 4, 6, 7
    constexpr std::uint64_t kColons = 0x00003A00003A0000ULL;  // ':' at bytes 2 and 5
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL & kDigits;
    constexpr std::uint64_t kZeros = 0x3030303030303030ULL & kDigits;
    // A digit byte is 0x30 to 0x39: its high half is 3, and stays 3 when 6
    // is added to it.
    const std::uint64_t digits = word & kDigits;
    if ((word & ~kDigits) != kColons || (digits & kHigh) != kZeros ||
        ((digits + (0x0606060606060606ULL & kDigits)) & kHigh) != kZeros) {
      return false;
    }
    const std::uint64_t d = digits - kZeros;
    const auto at = [d](int byte) { return static_cast<std::int32_t>(d >> (8 * byte) & 0xFF); };
    const std::int32_t hours = at(0) * 10 + at(1);
    const std::int32_t minutes = at(3) * 10 + at(4);
    const std::int32_t secs = at(6) * 10 + at(7);
    if (hours > 23 || minutes > 59 || secs > 59) return false;
    seconds = hours * 3600 + minutes * 60 + secs;
    return true;
  } else {
    if (text[2] != ':' || text[5] != ':') return false;
    std::int32_t parts[3];
    for (int i = 0; i < 3; ++i) {
      const auto high = static_cast<unsigned char>(text[3 * i] - '0');
      const auto low = static_cast<unsigned char>(text[3 * i + 1] - '0');
      if (high > 9 || low > 9) return false;
      parts[i] = high * 10 + low;
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
    seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
    return true;
  }
}

// The time of day, as parseTime gives it, of `seconds` since midnight.
inline double timeOfSeconds(std::int32_t seconds) {
  return static_cast<double>(seconds * 1000LL) / 86'400'000.0;
}

}  // namespace core

#endif  // VOLTARYN_CORE_VALUES_PLAIN_PARSE_H_
