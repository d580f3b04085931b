#ifndef VOLTARYN_CORE_MAPS_MAP_ADDRESS_H_
#define VOLTARYN_CORE_MAPS_MAP_ADDRESS_H_

#include <string>
#include <string_view>

namespace core {

// The address of a day's map page on the map server: serverUrl, the month
// folder (characters 1..7 of dates, then "/"), "Map_", the car text
// (characters 1..3 of carNo, ".", characters 5..8), "_", dates, ".html".
// Characters count from 1, fewer when the text ends first:
// ("http://h:8000/Map/", "957.0236", "2021-01-05") gives
// "http://h:8000/Map/2021-01/Map_957.0236_2021-01-05.html".
// Only plain names pass into the address: throws Error
// "Not a map page date: '<dates>' (yyyy-mm-dd expected)" for dates of another
// form, and "Not a map page car number: '<carNo>'" for an empty car number or
// a car text with a character other than a letter, digit, blank, '.', '-',
// '_' or a character beyond ASCII.
std::string mapPageAddress(std::string_view serverUrl, std::string_view carNo,
                           std::string_view dates);

}  // namespace core

#endif  // VOLTARYN_CORE_MAPS_MAP_ADDRESS_H_
