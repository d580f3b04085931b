#include "core/maps/map_address.h"

#include "core/text/strings.h"

namespace core {

std::string mapPageAddress(std::string_view serverUrl, std::string_view carNo,
                           std::string_view dates) {
  // The fourth character of the car number, whatever it is, becomes the point
  // that the map page names carry.
  std::string carText = substring(carNo, 1, 3) + "." + substring(carNo, 5, 4);
  std::string address(serverUrl);
  address += substring(dates, 1, 7);
  address += "/Map_";
  address += carText;
  address += '_';
  address += dates;
  address += ".html";
  return address;
}

}  // namespace core
