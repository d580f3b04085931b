#ifndef VOLTARYN_CORE_VALUES_FORMAT_H_
#define VOLTARYN_CORE_VALUES_FORMAT_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace core {

// The regional settings are fixed to the values the file formats need:
// '.' decimal, ',' thousands, '-' between year, month and day, ':' in times.
inline constexpr char kDecimalSeparator = '.';
inline constexpr char kThousandsSeparator = ',';
inline constexpr char kDateSeparator = '-';
inline constexpr char kTimeSeparator = ':';

// One value for format(): a whole number, a real or a text (UTF-8).
using FormatArg = std::variant<std::int64_t, double, std::string_view>;

// printf-like formatting with the conversions %s, %Ns, %d, %N.Pd, %N.Pf and
// %%. Widths count UTF-16 code units; a longer value is never cut. %f takes
// the value to 18 significant digits (ties to even), then rounds to P
// decimals with halves away from zero; zero is never written with a minus.
// %f without a precision has two decimals; NaN and infinities are written
// "NAN", "INF", "-INF". %s takes a text, %d an integer, %f a real; any
// other pairing, and any other conversion or flag, is invalid.
// Throws Error "Format '<pattern>' invalid or incompatible with argument" or
// "No argument for format '<pattern>'".
std::string format(std::string_view pattern, std::initializer_list<FormatArg> args);

// The fixed-point digits of "%.<decimals>f" under the rule above, unpadded.
std::string formatFixed(double value, int decimals);

// `value` to `decimals` places as SQLite's round(value, decimals) and a
// spreadsheet show it: the decimal that the double stands for (its first 15
// significant digits) rounded with halves away from zero. A sum of whole
// metres over 1000 such as 2362.85, held as 2362.8499..., gives "2362.9"
// where formatFixed() and printf give "2362.8". Zero has no minus; NaN and
// infinities as formatFixed().
std::string formatRounded(double value, int decimals);
// formatRounded() as the double nearest that decimal, as SQLite's round()
// returns it: any "%.<decimals>f" shows it exactly. NaN and infinities stay.
double roundDecimal(double value, int decimals);
// Appends the text right-aligned in `width` characters to `out`.
void appendPadded(std::string& out, std::string_view text, int width);

// ",0": rounded to a whole number (halves away from zero), digits grouped by
// three with ','; ",#": the same, but zero gives an empty text.
std::string formatCount(double value);         // ",0"
std::string formatCountOrEmpty(double value);  // ",#"

// Date-time values count days since 1899-12-30; the fraction is the time.
// "yyyy-mm-dd" of the date part (floor of the value); "0000-00-00" before
// 0001-01-01.
std::string formatDate(double dateTime);
// "hh:nn:ss": value * 86,400,000 rounded to whole milliseconds (ties to
// even), absolute value, modulo one day; milliseconds dropped.
std::string formatTime(double dateTime);

}  // namespace core

#endif  // VOLTARYN_CORE_VALUES_FORMAT_H_
