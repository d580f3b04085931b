#include "core/gps/gps_reader.h"

#include "core/text/code_page.h"

namespace core {

GpsReader::GpsReader(const std::string& path) : path_(path), reader_(path) {}

void GpsReader::rewind() {
  reader_.reopen();
  line_ = {};
  split_ = false;
  lineNo_ = 0;
}

// Reached for a row of more than nine fields or one shorter than `field`.
std::string_view GpsReader::throwForText(GpsField field) const {
  if (fields_.count() > kGpsFieldCount) checkFieldCount();
  throwAtRow(indexOutOfBoundsText(static_cast<long long>(field)));
}

void GpsReader::throwAtRow(const std::string& message) const {
  const std::string cut = reader_.cutShortText();
  throw Error(path_, lineNo_, cut.empty() ? message : cut);
}

std::int32_t GpsReader::parseSecondOfMinute() const {
  split();
  return atRow([&] {
    const std::string_view time = fields_.at(static_cast<long long>(GpsField::Time));
    // Characters 7 and 8 are bytes 7 and 8 when the bytes before them are ASCII.
    if (!isAscii(time.substr(0, 8))) return parseInt(substring(time, 7, 2));
    return parseInt(time.size() > 6 ? time.substr(6, 2) : std::string_view());
  });
}

void GpsReader::checkFieldCount() const {
  const std::size_t count = fieldCount();
  if (count != kGpsFieldCount) {
    throwAtRow("a GPS row has 9 fields, this one " + std::to_string(count));
  }
}

}  // namespace core
