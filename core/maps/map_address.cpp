#include "core/maps/map_address.h"

#include "core/error.h"
#include "core/records/file_names.h"
#include "core/text/strings.h"

namespace core {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isPlainDate(std::string_view dates) {
  if (dates.size() != 10 || dates[4] != '-' || dates[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!isDigit(dates[i])) return false;
  }
  return true;
}

// Characters that keep the page name one plain path segment of the address:
// no '/', '\\', '?', '#', '%', quote or control character.
bool isPlainCarText(std::string_view text) {
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    const bool plain = code >= 0x80 || isDigit(c) || (c >= 'a' && c <= 'z') ||
                       (c >= 'A' && c <= 'Z') || c == ' ' || c == '.' || c == '-' || c == '_';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

std::string mapPageAddress(std::string_view serverUrl, std::string_view carNo,
                           std::string_view dates) {
  // The fourth character of the car number, whatever it is, becomes the point
  // that the map page names carry.
  std::string carText = substring(carNo, 1, 3) + "." + substring(carNo, 5, 4);
  if (!isPlainDate(dates)) {
    throw Error("Not a map page date: '" + std::string(dates) + "' (yyyy-mm-dd expected)");
  }
  if (carNo.empty() || !isPlainCarText(carText)) {
    throw Error("Not a map page car number: '" + std::string(carNo) + "'");
  }
  std::string address(serverUrl);
  address += substring(dates, 1, 7);
  address += '/';
  address += mapPageName(carText, dates);
  return address;
}

}  // namespace core
