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
  field(21);
  field(22);
  const std::string_view chargingState = field(27);
  // Fields 0 to 2 and 21 to 22 go into the row as they stand, commas and all.
  const std::string_view head = record.joined(0, 2);
  const std::string_view chargeAndSpeed = record.joined(21, 22);

  // First as bytes, which is right whenever the whole row is ASCII.
  const ByteCut lat = cutBytes(latitude, kLatitudeChars);
  const ByteCut lon = cutBytes(longitude, kLongitudeChars);
  const ByteCut spd = cutBytes(speed, kSpeedChars);
  const std::string_view flag = chargingState.substr(0, 1);
  const std::size_t mark = out.size();
  out.resize(mark + head.size() + lat.size() + lon.size() + spd.size() + chargeAndSpeed.size() +
             flag.size() + 5);
  char* p = out.data() + mark;
  p = put(p, head, ',');
  p = lat.put(p, ',');
  p = lon.put(p, ',');
  p = spd.put(p, ',');
  p = put(p, chargeAndSpeed, ',');
  std::memcpy(p, flag.data(), flag.size());
  if (asciiRecord || isAscii(std::string_view(out).substr(mark))) return GpsRowText::Ascii;

  // Otherwise again, counting characters.
  out.resize(mark);
  out.append(head);
  out += ',';
  appendCut(out, latitude, kLatitudeChars);
  out += ',';
  appendCut(out, longitude, kLongitudeChars);
  out += ',';
  appendCut(out, speed, kSpeedChars);
  out += ',';
  out.append(chargeAndSpeed);
  out += ',';
  appendFirstCharacter(out, chargingState);
  return GpsRowText::NonAscii;
}

}  // namespace core
