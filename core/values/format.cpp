#include "core/values/format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/error.h"
#include "core/text/strings.h"
#include "core/values/parse.h"

namespace core {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// One conversion of a pattern: "%[width][.precision]type".
struct Conversion {
  int width = 0;
  int precision = -1;  // -1: none given
  char type = 0;
};

Error invalidFormat(std::string_view pattern) {
  return Error("Format '" + std::string(pattern) + "' invalid or incompatible with argument");
}

Error noArgument(std::string_view pattern) {
  return Error("No argument for format '" + std::string(pattern) + "'");
}

// Reads decimal digits at `pos` into `number`; false on overflow.
bool readNumber(std::string_view pattern, std::size_t& pos, int& number) {
  number = 0;
  while (pos < pattern.size() && pattern[pos] >= '0' && pattern[pos] <= '9') {
    if (number > (1 << 30) / 10) return false;
    number = number * 10 + (pattern[pos] - '0');
    ++pos;
  }
  return true;
}

// Reads the conversion after a '%' at `pos`, leaving `pos` after its type.
Conversion readConversion(std::string_view pattern, std::size_t& pos) {
  Conversion c;
  if (!readNumber(pattern, pos, c.width)) throw invalidFormat(pattern);
  if (pos < pattern.size() && pattern[pos] == '.') {
    ++pos;
    if (!readNumber(pattern, pos, c.precision)) throw invalidFormat(pattern);
  }
  if (pos >= pattern.size()) throw invalidFormat(pattern);
  c.type = pattern[pos++];
  return c;
}

// Decimal digits of |value| with at least `minDigits` digits.
std::string integerDigits(std::int64_t value, int minDigits) {
  char buf[24];
  // The magnitude as unsigned, so that INT64_MIN has one too.
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  auto result = std::to_chars(buf, buf + sizeof buf, magnitude);
  std::string digits(buf, result.ptr);
  if (static_cast<int>(digits.size()) < minDigits) {
    digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
  }
  if (value < 0) digits.insert(0, 1, '-');
  return digits;
}

void appendConversion(std::string& out, std::string_view pattern, const Conversion& c,
                      const FormatArg& arg) {
  switch (c.type) {
    case 's': {
      const auto* text = std::get_if<std::string_view>(&arg);
      if (text == nullptr || c.precision >= 0) throw invalidFormat(pattern);
      appendPadded(out, *text, c.width);
      return;
    }
    case 'd': {
      const auto* number = std::get_if<std::int64_t>(&arg);
      if (number == nullptr) throw invalidFormat(pattern);
      appendPadded(out, integerDigits(*number, c.precision), c.width);
      return;
    }
    case 'f': {
      const auto* number = std::get_if<double>(&arg);
      if (number == nullptr) throw invalidFormat(pattern);
      // Without a precision the fixed-point form has two decimals.
      appendPadded(out, formatFixed(*number, c.precision < 0 ? 2 : c.precision), c.width);
      return;
    }
    default:
      throw invalidFormat(pattern);
  }
}

std::string groupThousands(const std::string& digits) {
  std::size_t start = digits[0] == '-' ? 1 : 0;
  std::size_t count = digits.size() - start;
  std::string out(digits, 0, start);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0) out += kThousandsSeparator;
    out += digits[start + i];
  }
  return out;
}

void appendTwoDigits(std::string& out, std::int64_t value) {
  out += static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

// The calendar date of a day number counted from 1970-01-01 (proleptic
// Gregorian calendar; H. Hinnant's civil_from_days).
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
  days += 719468;
  std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  std::int64_t dayOfEra = days - era * 146097;
  std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  std::int64_t mp = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// The fixed-point digits of `value` to `decimals` places, taken from its
// first `significant` decimal digits (ties to even on the binary value),
// then rounded with halves away from zero; zero without a minus.
std::string fixedFromDigits(double value, int decimals, int significant) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // `significant` digits of the binary value: "d.ddd...de+XX".
  char buf[40];
  auto end = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value),
                           std::chars_format::scientific, significant - 1)
                 .ptr;
  *end = '\0';
  std::string digits(1, buf[0]);
  digits.append(buf + 2, static_cast<std::size_t>(significant - 1));
  const int exponent = std::atoi(buf + significant + 2);  // after "d." + digits + 'e'

  // Keep the digits down to the last decimal; the first dropped digit
  // decides the rounding, halves going away from zero.
  const int intDigits = exponent + 1;
  const int kept = intDigits + decimals;
  std::string mantissa;
  if (kept >= significant) {
    mantissa = digits;
    mantissa.append(static_cast<std::size_t>(kept - significant), '0');
  } else if (kept >= 0) {
    mantissa.assign(digits, 0, static_cast<std::size_t>(kept));
    if (digits[static_cast<std::size_t>(kept)] >= '5') {
      int i = kept - 1;
      while (i >= 0 && mantissa[i] == '9') mantissa[i--] = '0';
      if (i >= 0) {
        ++mantissa[i];
      } else {
        mantissa.insert(0, 1, '1');
      }
    }
  }
  // `mantissa` now holds the rounded value times 10^decimals.
  if (static_cast<int>(mantissa.size()) < decimals + 1) {
    mantissa.insert(0, static_cast<std::size_t>(decimals + 1) - mantissa.size(), '0');
  }
  bool zero = mantissa.find_first_not_of('0') == std::string::npos;
  std::string out;
  out.reserve(mantissa.size() + 2);
  if (value < 0 && !zero) out += '-';
  out.append(mantissa, 0, mantissa.size() - static_cast<std::size_t>(decimals));
  if (decimals > 0) {
    out += kDecimalSeparator;
    out.append(mantissa, mantissa.size() - static_cast<std::size_t>(decimals));
  }
  return out;
}

}  // namespace

std::string format(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16 * args.size());
  const FormatArg* next = args.begin();
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    std::size_t percent = pattern.find('%', pos);
    if (percent == std::string_view::npos) percent = pattern.size();
    out.append(pattern, pos, percent - pos);
    if (percent == pattern.size()) break;
    pos = percent + 1;
    if (pos < pattern.size() && pattern[pos] == '%') {
      out += '%';
      ++pos;
      continue;
    }
    Conversion c = readConversion(pattern, pos);
    if (next == args.end()) throw noArgument(pattern);
    appendConversion(out, pattern, c, *next++);
  }
  return out;
}

std::string formatFixed(double value, int decimals) { return fixedFromDigits(value, decimals, 18); }

std::string formatRounded(double value, int decimals) {
  // From 10^15 on a double has no fraction that 15 digits would keep.
  constexpr double kWholeOnly = 1e15;
  if (std::fabs(value) >= kWholeOnly) return formatFixed(value, decimals);
  return fixedFromDigits(value, decimals, 15);
}

double roundDecimal(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  const std::string text = formatRounded(value, decimals);
  double rounded = 0;
  std::from_chars(text.data(), text.data() + text.size(), rounded);
  return rounded;
}

void appendPadded(std::string& out, std::string_view text, int width) {
  int length = static_cast<int>(utf16Length(text));
  if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(text);
}

std::string formatCount(double value) {
  std::string digits = formatFixed(value, 0);
  if (!std::isfinite(value)) return digits;
  return groupThousands(digits);
}

std::string formatCountOrEmpty(double value) {
  std::string count = formatCount(value);
  return count == "0" ? std::string() : count;
}

std::string formatDate(double dateTime) {
  // Before 0001-01-01 (or not a number) the date has no calendar parts.
  const double firstDay = encodeDate(1, 1, 1);
  if (!(dateTime >= firstDay) || dateTime >= 1e12) return "0000-00-00";
  auto days = static_cast<std::int64_t>(std::floor(dateTime));
  std::int64_t year;
  int month, day;
  civilFromDays(days - 25569, year, month, day);  // 25569: 1899-12-30 to 1970-01-01
  std::string out = integerDigits(year, 4);
  out += kDateSeparator;
  appendTwoDigits(out, month);
  out += kDateSeparator;
  appendTwoDigits(out, day);
  return out;
}

std::string formatTime(double dateTime) {
  double ms = std::nearbyint(dateTime * static_cast<double>(kMsPerDay));
  if (!std::isfinite(ms)) ms = 0;
  // fmod is exact, so a value far beyond one day keeps its time of day.
  auto ofDay = static_cast<std::int64_t>(std::fmod(std::fabs(ms), static_cast<double>(kMsPerDay)));
  std::int64_t seconds = ofDay / 1000;
  std::string out;
  out.reserve(8);
  appendTwoDigits(out, seconds / 3600);
  out += kTimeSeparator;
  appendTwoDigits(out, seconds / 60 % 60);
  out += kTimeSeparator;
  appendTwoDigits(out, seconds % 60);
  return out;
}

}  // namespace core
