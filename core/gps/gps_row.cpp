#include "core/gps/gps_row.h"

#include "core/text/code_page.h"
#include "core/text/comma_fields.h"
#include "core/text/paths.h"

namespace core {

namespace {

constexpr int kLatitudeChars = 9;
constexpr int kLongitudeChars = 10;
constexpr int kSpeedChars = 5;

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

bool appendGpsRow(const CommaFields& record, std::string& out) {
  const std::string_view longitude = record.at(14);
  if (longitude == "0.0") return false;
  const std::string_view latitude = record.at(15);
  const std::string_view speed = record.at(17);
  const std::string_view charge = record.at(21);
  const std::string_view vehicleSpeed = record.at(22);
  const std::string_view chargingState = record.at(27);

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
  return true;
}

}  // namespace core
