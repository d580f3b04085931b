#include "core/gps/gps_row.h"

#include <algorithm>
#include <cstring>

#include "core/records/record_values.h"
#include "core/text/code_page.h"
#include "core/text/comma_fields.h"
#include "core/text/paths.h"
#include "core/text/strings.h"
#include "core/values/format.h"
#include "core/values/parse.h"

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

// True when `text` is surely a number that the day record carries: an
// optional minus sign, then digits with at most one point, and at most nine
// of them before the point (so that a state of charge prints as a 32-bit
// integer). False when this is not sure, for the full check to decide; that
// is rare in a vehicle log.
inline bool surelyCarried(std::string_view text) {
  constexpr std::size_t kLongestWhole = 9;  // digits: below 1e9, within 32 bits
  const char* p = text.data();
  const char* const end = p + text.size();
  p += p < end && *p == '-';
  const char* const first = p;
  while (p < end && static_cast<unsigned>(static_cast<unsigned char>(*p) - '0') <= 9) ++p;
  const std::size_t wholeDigits = static_cast<std::size_t>(p - first);
  if (wholeDigits > kLongestWhole) return false;
  if (p < end) {
    if (*p != kDecimalSeparator) return false;
    const char* const decimals = ++p;
    for (; p < end; ++p) {
      if (static_cast<unsigned>(static_cast<unsigned char>(*p) - '0') > 9) return false;
    }
    return wholeDigits > 0 || p > decimals;  // not "." alone
  }
  return wholeDigits > 0;
}

// A text that is no number goes into the GPS file as it is; the daily
// summary reports it at the GPS file's line. A number must be finite, and a
// state of charge must print as a 32-bit integer: throws Error
// notFiniteText or the message of checkedStateOfCharge.
[[gnu::noinline]] void checkNumberFully(std::string_view text, bool stateOfCharge) {
  double value;
  if (tryParseReal(text, value)) {
    if (stateOfCharge) checkedStateOfCharge(text, value);
  } else if (hasRealForm(text)) {
    throw Error(notFiniteText(text));
  }
}

inline void checkNumber(std::string_view text, bool stateOfCharge = false) {
  if (!surelyCarried(text)) checkNumberFully(text, stateOfCharge);
}

// Where the cut GPS fields 3 to 5 stand in the output: each runs from its
// offset to the comma before the next one, the speed up to `speedEnd`.
struct CutPlaces {
  std::size_t lat = 0, lon = 0, speed = 0, speedEnd = 0;
};

// Checks GPS fields 3 to 7 in that order, as the row in `out` holds them.
// Fields 6 and 7 are the record's fields 21 and 22 unchanged.
void checkNumbers(const std::string& out, const CutPlaces& at, const CommaFields& record) {
  const std::string_view row(out);
  checkNumber(row.substr(at.lat, at.lon - 1 - at.lat));
  checkNumber(row.substr(at.lon, at.speed - 1 - at.lon));
  checkNumber(row.substr(at.speed, at.speedEnd - at.speed));
  checkNumber(record[21], true);
  checkNumber(record[22]);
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
  char* const row = out.data();
  CutPlaces at;
  char* p = put(row + mark, head, ',');
  at.lat = static_cast<std::size_t>(p - row);
  p = lat.put(p, ',');
  at.lon = static_cast<std::size_t>(p - row);
  p = lon.put(p, ',');
  at.speed = static_cast<std::size_t>(p - row);
  p = spd.put(p, ',');
  at.speedEnd = static_cast<std::size_t>(p - row) - 1;
  p = put(p, chargeAndSpeed, ',');
  std::memcpy(p, flag.data(), flag.size());
  if (asciiRecord || isAscii(std::string_view(out).substr(mark))) {
    checkNumbers(out, at, record);
    return GpsRowText::Ascii;
  }

  // Otherwise again, counting characters.
  out.resize(mark);
  out.append(head);
  out += ',';
  at.lat = out.size();
  appendCut(out, latitude, kLatitudeChars);
  out += ',';
  at.lon = out.size();
  appendCut(out, longitude, kLongitudeChars);
  out += ',';
  at.speed = out.size();
  appendCut(out, speed, kSpeedChars);
  at.speedEnd = out.size();
  out += ',';
  out.append(chargeAndSpeed);
  out += ',';
  appendFirstCharacter(out, chargingState);
  checkNumbers(out, at, record);
  return GpsRowText::NonAscii;
}

}  // namespace core
