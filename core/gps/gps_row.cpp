#include "core/gps/gps_row.h"

#include <algorithm>
#include <cstring>

#include "core/text/code_page.h"
#include "core/text/comma_fields.h"
#include "core/text/paths.h"
#include "core/text/strings.h"

namespace core {

namespace {

constexpr int kLatitudeChars = 9;
constexpr int kLongitudeChars = 10;
constexpr int kSpeedChars = 5;

// Copies `text` and then `separator` to `p`; returns the end.
char* put(char* p, std::string_view text, char separator) {
  std::memcpy(p, text.data(), text.size());
  p += text.size();
  *p++ = separator;
  return p;
}

// A value cut by the cut rule counting bytes: `head` followed by `zeros`
// zeros. The same as counting characters when the bytes are ASCII.
struct ByteCut {
  std::string_view head;
  std::size_t zeros = 0;

  std::size_t size() const { return head.size() + zeros; }
  char* put(char* p, char separator) const {
    std::memcpy(p, head.data(), head.size());
    p += head.size();
    for (std::size_t z = 0; z < zeros; ++z) *p++ = '0';
    *p++ = separator;
    return p;
  }
};

ByteCut cutBytes(std::string_view value, int limit) {
  const std::size_t size = static_cast<std::size_t>(limit);
  ByteCut cut;
  cut.head = value.substr(0, size);
  cut.zeros = std::min<std::size_t>(2, size - cut.head.size());
  return cut;
}

// The first character of a field, empty for an empty field.
void appendFirstCharacter(std::string& out, std::string_view field) {
  if (field.empty()) return;
  if (static_cast<unsigned char>(field[0]) < 0x80) {
    out += field[0];
  } else {
    out += substring(field, 1, 1);
  }
}

}  // namespace

void appendCut(std::string& out, std::string_view value, int limit) {
  const std::size_t size = static_cast<std::size_t>(limit);
  if (!isAscii(value)) {
    // Characters are counted as UTF-16 units, as everywhere in the system.
    out += substring(std::string(value) + "00", 1, limit);
    return;
  }
  if (value.size() >= size) {
    out.append(value.substr(0, size));
    return;
  }
  out.append(value);
  out.append(std::string_view("00").substr(0, size - value.size()));
}

GpsRowText appendGpsRow(const CommaFields& record, std::string& out, bool asciiRecord) {
  const auto field = [&record](std::size_t index) {
    return index < record.count() ? record[index] : record.at(static_cast<long long>(index));
  };
  const std::string_view longitude = field(14);
  if (longitude == "0.0") return GpsRowText::None;
  const std::string_view latitude = field(15);
  const std::string_view speed = field(17);
  const std::string_view charge = field(21);
  const std::string_view vehicleSpeed = field(22);
  const std::string_view chargingState = field(27);

  // First as bytes, which is right whenever the whole row is ASCII.
  const ByteCut lat = cutBytes(latitude, kLatitudeChars);
  const ByteCut lon = cutBytes(longitude, kLongitudeChars);
  const ByteCut spd = cutBytes(speed, kSpeedChars);
  const std::string_view flag = chargingState.substr(0, 1);
  const std::size_t mark = out.size();
  out.resize(mark + record[0].size() + record[1].size() + record[2].size() + lat.size() +
             lon.size() + spd.size() + charge.size() + vehicleSpeed.size() + flag.size() + 8);
  char* p = out.data() + mark;
  p = put(p, record[0], ',');
  p = put(p, record[1], ',');
  p = put(p, record[2], ',');
  p = lat.put(p, ',');
  p = lon.put(p, ',');
  p = spd.put(p, ',');
  p = put(p, charge, ',');
  p = put(p, vehicleSpeed, ',');
  std::memcpy(p, flag.data(), flag.size());
  if (asciiRecord || isAscii(std::string_view(out).substr(mark))) return GpsRowText::Ascii;

  // Otherwise again, counting characters.
  out.resize(mark);
  out.append(record[0]);
  out += ',';
  out.append(record[1]);
  out += ',';
  out.append(record[2]);
  out += ',';
  appendCut(out, latitude, kLatitudeChars);
  out += ',';
  appendCut(out, longitude, kLongitudeChars);
  out += ',';
  appendCut(out, speed, kSpeedChars);
  out += ',';
  out.append(charge);
  out += ',';
  out.append(vehicleSpeed);
  out += ',';
  appendFirstCharacter(out, chargingState);
  return GpsRowText::NonAscii;
}

}  // namespace core
