#ifndef VOLTARYN_CORE_VALUES_PARSE_H_
#define VOLTARYN_CORE_VALUES_PARSE_H_

#include <cstdint>
#include <string_view>

namespace core {

// Parsing of values in text under the fixed regional settings. These run on
// every row of a vehicle log: they allocate nothing unless they fail.

// Optional leading spaces, optional sign, decimal digits; or hexadecimal
// digits after "$", "x", "X", "0x" or "0X" (a sign may precede the prefix).
// Nothing may follow. Decimal values must fit a signed 32-bit integer;
// hexadecimal values up to FFFFFFFF wrap ("$FFFFFFFF" is -1).
// Throws Error "'<text>' is not a valid integer value".
std::int32_t parseInt(std::string_view text);
// Non-throwing form: false when the text is not an integer.
bool tryParseInt(std::string_view text, std::int32_t& value);

// Optional spaces, sign, digits with at most one '.', optional exponent,
// optional trailing spaces. The result is correctly rounded; a value too
// small for a double is zero, one too large fails. Throws Error "'<text>' is
// not a valid floating point value".
double parseReal(std::string_view text);
bool tryParseReal(std::string_view text, double& value);
// True when `text` has the form that parseReal reads, whatever its value:
// parseReal then fails only on a value too large for a double.
bool hasRealForm(std::string_view text);

// Year-month-day with '-' (blanks allowed around the parts); one- or
// two-digit years fall in the hundred years that begin 50 years before the
// current year. Returns days since 1899-12-30.
// Throws Error "'<text>' is not a valid date".
double parseDate(std::string_view text);
bool tryParseDate(std::string_view text, double& value);
// The current year used by the two-digit-year window (tests may fix it; 0
// means the clock's year).
void setCurrentYearForTesting(int year);

// Optional AM/PM marker, hours, optionally ":" minutes, optionally ":"
// seconds, optionally "." milliseconds (a whole number), optional trailing
// blanks; blanks may also stand before each part. Hours 0..23, or 1..12
// with a marker. Returns
// (h*3600000 + m*60000 + s*1000 + ms) / 86400000, in one division.
// Throws Error "'<text>' is not a valid time".
double parseTime(std::string_view text);
bool tryParseTime(std::string_view text, double& value);

// Days since 1899-12-30 of a calendar date (no checks).
double encodeDate(int year, int month, int day);

}  // namespace core

#endif  // VOLTARYN_CORE_VALUES_PARSE_H_
