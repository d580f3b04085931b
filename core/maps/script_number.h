#ifndef VOLTARYN_CORE_MAPS_SCRIPT_NUMBER_H_
#define VOLTARYN_CORE_MAPS_SCRIPT_NUMBER_H_

#include <string>
#include <string_view>

namespace core {

// The text of a real number (one that parseReal reads) as a map page's
// script must hold it to read the same value. The text is kept as it is,
// except for zeros in front of the first digit of its whole part: JavaScript
// reads "034.8" as an octal 034 followed by ".8", a syntax error, and "0012"
// as octal 10. Those zeros are dropped ("034.81379" gives "34.81379", "00.5"
// "0.5", "-007e2" "-7e2"); blanks, sign, decimals and exponent stay. Returns
// `text` itself when it needs no change, else a view of `scratch`.
std::string_view scriptNumber(std::string_view text, std::string& scratch);

}  // namespace core

#endif  // VOLTARYN_CORE_MAPS_SCRIPT_NUMBER_H_
