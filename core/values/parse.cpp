#include "core/values/parse.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <string>
#include <system_error>

#include "core/error.h"
#include "core/values/format.h"
#include "core/values/plain_parse.h"

namespace core {

namespace {

std::atomic<int> fixedCurrentYear{0};

// The failure of a parse: the whole text in quotes, then `reason`.
Error notValid(std::string_view text, std::string_view reason) {
  std::string message;
  message.reserve(text.size() + reason.size() + 2);
  message += '\'';
  message += text;
  message += '\'';
  message += reason;
  return Error(message);
}

// Walks a text left to right; every step that fails leaves the caller to
// report the whole text.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ == text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }

  // Only the blank character counts; tabs and line ends do not.
  void skipBlanks() {
    while (!atEnd() && text_[pos_] == ' ') ++pos_;
  }

  // Blanks, then `ch`.
  bool scanChar(char ch) {
    skipBlanks();
    if (peek() != ch) return false;
    ++pos_;
    return true;
  }

  // Blanks, then decimal digits. `number` saturates at kNumberCap, far
  // above any valid part, so overlong numbers still fail their range check.
  bool scanNumber(int& number, int& digitCount) {
    skipBlanks();
    number = 0;
    digitCount = 0;
    while (isDigit(peek())) {
      number = number * 10 + (text_[pos_] - '0');
      if (number > kNumberCap) number = kNumberCap;
      ++digitCount;
      ++pos_;
    }
    return digitCount > 0;
  }

  // Blanks, then "AM" or "PM" in any case: the hour that the marker adds
  // (0 or 12), or -1 when there is none.
  int scanMarker() {
    skipBlanks();
    if (text_.size() - pos_ < 2 || (text_[pos_ + 1] | 0x20) != 'm') return -1;
    char first = static_cast<char>(text_[pos_] | 0x20);
    if (first != 'a' && first != 'p') return -1;
    pos_ += 2;
    return first == 'a' ? 0 : 12;
  }

  static bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

 private:
  static constexpr int kNumberCap = 100000;
  std::string_view text_;
  std::size_t pos_ = 0;
};

int hexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// Hexadecimal digits up to the end; values up to FFFFFFFF are taken and
// wrap into the negative range of a 32-bit integer.
bool parseHexDigits(std::string_view digits, std::uint32_t& value) {
  if (digits.empty()) return false;
  value = 0;
  for (char ch : digits) {
    int d = hexDigit(ch);
    if (d < 0 || value > 0x0FFFFFFFu) return false;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  return true;
}

// Decimal digits up to the end whose value fits in `limit`.
bool parseDecimalDigits(std::string_view digits, std::uint32_t limit, std::uint32_t& value) {
  if (digits.empty()) return false;
  std::uint64_t v = 0;
  for (char ch : digits) {
    if (!Scanner::isDigit(ch)) return false;
    v = v * 10 + static_cast<std::uint64_t>(ch - '0');
    if (v > limit) return false;
  }
  value = static_cast<std::uint32_t>(v);
  return true;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

int currentYear() {
  int fixed = fixedCurrentYear.load(std::memory_order_relaxed);
  if (fixed != 0) return fixed;
  using namespace std::chrono;
  const year_month_day today{floor<days>(system_clock::now())};
  return static_cast<int>(today.year());
}

// A one- or two-digit year lies in the hundred years that begin 50 years
// before the current year.
int windowedYear(int year) {
  const int base = currentYear() - 50;
  year += base / 100 * 100;
  if (year < base) year += 100;
  return year;
}

// Where the digits of a real end, or npos when `text` from `pos` is not
// digits with at most one '.', at least one digit, and an optional exponent.
std::size_t scanRealNumber(std::string_view text, std::size_t pos) {
  std::size_t digits = 0;
  bool point = false;
  for (; pos < text.size(); ++pos) {
    char ch = text[pos];
    if (Scanner::isDigit(ch)) {
      ++digits;
    } else if (ch == kDecimalSeparator && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::string_view::npos;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::size_t start = pos;
    while (pos < text.size() && Scanner::isDigit(text[pos])) ++pos;
    if (pos == start) return std::string_view::npos;
  }
  return pos;
}

// Reads digits with at most one '.' and no exponent, when the digits make a
// whole number below 2^53 and at most 22 of them follow the point: both that
// number and the power of ten are then exact doubles, so their quotient is
// the correctly rounded value. This covers the coordinates, speeds and
// charges of every log row; anything else is left to from_chars.
bool readShortDecimal(std::string_view number, double& value) {
  if (number.size() > 19) return false;  // 19 characters hold at most 19 digits
  std::uint64_t mantissa = 0;
  int decimals = -1;  // digits after the point; -1 while no point was seen
  for (char ch : number) {
    if (ch == kDecimalSeparator) {
      decimals = 0;
      continue;
    }
    if (ch < '0' || ch > '9') return false;  // an exponent
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(ch - '0');
    if (decimals >= 0) ++decimals;
  }
  if (mantissa > (std::uint64_t{1} << 53)) return false;
  value = static_cast<double>(mantissa) / kPowersOfTen[decimals < 0 ? 0 : decimals];
  return true;
}

// The text of a real whose value is too small for a double rounds to zero;
// one that is too large fails. Tells the two apart by the place of the
// first significant digit.
bool isUnderflow(std::string_view number) {
  long long magnitude = 0;  // power of ten of the first significant digit, roughly
  bool seenPoint = false, seenDigit = false;
  std::size_t pos = 0;
  for (; pos < number.size() && number[pos] != 'e' && number[pos] != 'E'; ++pos) {
    char ch = number[pos];
    if (ch == '.') {
      seenPoint = true;
    } else if (ch != '0' || seenDigit) {
      seenDigit = true;
      if (!seenPoint) ++magnitude;
    } else if (seenPoint) {
      --magnitude;
    }
  }
  if (!seenDigit) return true;
  long long exponent = 0;
  bool negative = false;
  if (pos < number.size()) {
    ++pos;
    if (number[pos] == '+' || number[pos] == '-') negative = number[pos++] == '-';
    for (; pos < number.size(); ++pos) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (number[pos] - '0');
    }
  }
  return magnitude + (negative ? -exponent : exponent) < 0;
}

bool scanDate(std::string_view text, double& value) {
  Scanner s(text);
  int year, month, day, yearDigits, monthDigits, dayDigits;
  if (!s.scanNumber(year, yearDigits) || !s.scanChar(kDateSeparator) ||
      !s.scanNumber(month, monthDigits) || !s.scanChar(kDateSeparator) ||
      !s.scanNumber(day, dayDigits)) {
    return false;
  }
  s.skipBlanks();
  if (!s.atEnd() || yearDigits > 4 || monthDigits > 2 || dayDigits > 2) return false;
  if (yearDigits <= 2) year = windowedYear(year);
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > daysInMonth(year, month)) {
    return false;
  }
  value = encodeDate(year, month, day);
  return true;
}

bool scanTime(std::string_view text, double& value) {
  std::int32_t seconds;
  if (readPlainSeconds(text, seconds)) {
    value = timeOfSeconds(seconds);
    return true;
  }
  Scanner s(text);
  int markerHour = s.scanMarker();
  int hour, minute = 0, second = 0, ms = 0, digits;
  if (!s.scanNumber(hour, digits)) return false;
  if (s.scanChar(kTimeSeparator)) {
    if (!s.scanNumber(minute, digits)) return false;
    if (s.scanChar(kTimeSeparator)) {
      if (!s.scanNumber(second, digits)) return false;
      if (s.scanChar(kDecimalSeparator) && !s.scanNumber(ms, digits)) return false;
    }
  }
  if (markerHour < 0) markerHour = s.scanMarker();
  if (markerHour >= 0) {
    if (hour == 0 || hour > 12) return false;
    hour = hour % 12 + markerHour;
  }
  s.skipBlanks();
  if (!s.atEnd() || hour > 23 || minute > 59 || second > 59 || ms > 999) return false;
  const long long total = hour * 3'600'000LL + minute * 60'000LL + second * 1000LL + ms;
  value = static_cast<double>(total) / 86'400'000.0;
  return true;
}

}  // namespace

bool tryParseInt(std::string_view text, std::int32_t& value) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    negative = text[pos++] == '-';
  }
  std::string_view rest = text.substr(pos);
  std::uint32_t magnitude;
  if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
    if (!parseHexDigits(rest.substr(1), magnitude)) return false;
  } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    if (!parseHexDigits(rest.substr(2), magnitude)) return false;
  } else {
    if (!parseDecimalDigits(rest, negative ? 0x80000000u : 0x7FFFFFFFu, magnitude)) return false;
  }
  // Two's complement: a negated hexadecimal value wraps like the positive one.
  value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
  return true;
}

std::int32_t parseInt(std::string_view text) {
  std::int32_t value;
  if (!tryParseInt(text, value)) {
    throw notValid(text, " is not a valid integer value");
  }
  return value;
}

bool tryParseReal(std::string_view text, double& value) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    negative = text[pos++] == '-';
  }
  const std::size_t start = pos;
  double magnitude = 0;
  if (readPlainDecimal(text.substr(start), magnitude)) {
    value = negative ? -magnitude : magnitude;
    return true;
  }
  const std::size_t end = scanRealNumber(text, start);
  if (end == std::string_view::npos) return false;
  for (pos = end; pos < text.size(); ++pos) {
    if (text[pos] != ' ') return false;
  }
  if (readShortDecimal(text.substr(start, end - start), magnitude)) {
    value = negative ? -magnitude : magnitude;
    return true;
  }
  // The text is now known to be plain decimal notation, which from_chars
  // reads exactly and without regard to the locale.
  auto result = std::from_chars(text.data() + start, text.data() + end, magnitude,
                                std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    if (!isUnderflow(text.substr(start, end - start))) return false;
    magnitude = 0;
  } else if (result.ec != std::errc() || result.ptr != text.data() + end) {
    return false;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

bool hasRealForm(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
  const std::size_t end = scanRealNumber(text, pos);
  if (end == std::string_view::npos) return false;
  for (pos = end; pos < text.size(); ++pos) {
    if (text[pos] != ' ') return false;
  }
  return true;
}

double parseReal(std::string_view text) {
  double value;
  if (!tryParseReal(text, value)) {
    throw notValid(text, " is not a valid floating point value");
  }
  return value;
}

bool tryParseDate(std::string_view text, double& value) { return scanDate(text, value); }

double parseDate(std::string_view text) {
  double value;
  if (!scanDate(text, value)) throw notValid(text, " is not a valid date");
  return value;
}

void setCurrentYearForTesting(int year) { fixedCurrentYear.store(year, std::memory_order_relaxed); }

bool tryParseTime(std::string_view text, double& value) { return scanTime(text, value); }

double parseTime(std::string_view text) {
  double value;
  if (!scanTime(text, value)) throw notValid(text, " is not a valid time");
  return value;
}

double encodeDate(int year, int month, int day) {
  // Days from 1970-01-01 (H. Hinnant's days_from_civil), then moved to the
  // 1899-12-30 origin.
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return static_cast<double>(era * 146097 + dayOfEra - 719468 + 25569);
}

}  // namespace core
