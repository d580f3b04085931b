#include "core/vehicles/vehicle_index.h"

#include <cstdint>

#include "core/error.h"
#include "core/progress.h"
#include "core/records/day_record_format.h"
#include "core/records/record_values.h"
#include "core/text/code_page.h"
#include "core/text/comma_fields.h"
#include "core/text/line_list.h"
#include "core/text/paths.h"
#include "core/text/strings.h"
#include "core/values/parse.h"

namespace core {

namespace {

// The answer for every index number outside 18..218 that has no code of its own.
constexpr std::string_view kOtherCarCode = "999.0000";
constexpr std::string_view kNoInfo = "-";
// Seconds 0 to 59 of the minute.
constexpr std::uint64_t kAllSeconds = (std::uint64_t{1} << 60) - 1;

struct FixedCarCode {
  int n;
  std::string_view carNo;
};

constexpr FixedCarCode kFixedCarCodes[] = {
    {0, "900.1234"},    {219, "957.0236"},  {220, "995.0138"},  {221, "957.0207"},
    {222, "995.0178"},  {250, "999.9993"},  {300, "999.9993"},  {350, "999.9993"},
    {9996, "999.9996"}, {9997, "944.4444"}, {9998, "933.3333"}, {9999, "999.9993"},
};

bool hasSlot(int n) { return n >= VehicleIndex::kFirst && n <= VehicleIndex::kLast; }

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// The car number as a message shows it: control characters as "\xNN".
std::string shownCarNo(std::string_view carNo) {
  std::string text;
  for (char c : carNo) {
    if (isControl(c)) {
      static const char kHex[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(c);
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    } else {
      text += c;
    }
  }
  return text;
}

// A car number names map pages ("Map_<CarNO>_<Dates>.html") and is shown
// in pages and grids. It may hold letters of any script, but not what ends a
// folder name or an attribute, or starts markup: "/", "\", quotes, "<", ">",
// "&" and control characters.
void checkCarNoCharacters(std::string_view carNo) {
  for (char c : carNo) {
    if (isControl(c)) {
      throw Error("car number '" + shownCarNo(carNo) +
                  "' holds a control character, unsafe in a file name or a page");
    }
    if (std::string_view("/\\\"'<>&").find(c) != std::string_view::npos) {
      throw Error("car number '" + std::string(carNo) + "' holds '" + std::string(1, c) +
                  "', unsafe in a file name or a page");
    }
  }
}

// The first character of a car number is its day records' group, which the
// database reads as an integer: it must be a digit. An empty car number
// stays allowed; it answers as a slot no line named does.
std::string_view checkedCarNo(std::string_view carNo) {
  checkedRecordText(carNo);
  if (!carNo.empty() && !(carNo.front() >= '0' && carNo.front() <= '9')) {
    throw Error("car number '" + shownCarNo(carNo) + "' does not begin with a digit (its group)");
  }
  checkCarNoCharacters(carNo);
  return carNo;
}

// Stores the texts of one line of the index file in their slots.
void loadLine(std::string_view line, CommaFields& fields, VehicleIndex& index) {
  fields.split(line);
  const int n = parseInt(fields.at(0));
  // A number without a slot is skipped: the file should name only 18..218.
  if (!hasSlot(n)) return;
  // Each field is stored before the next is taken, so a short line leaves
  // the fields before the missing one in their slots.
  index.setCarNo(n, checkedCarNo(fields.at(1)));
  index.setRegion(n, checkedRecordText(fields.at(2)));
  index.setUsage(n, checkedRecordText(fields.at(3)));
}

}  // namespace

void VehicleIndex::set(int n, std::string_view carNo, std::string_view region,
                       std::string_view usage) {
  setCarNo(n, carNo);
  setRegion(n, region);
  setUsage(n, usage);
}

void VehicleIndex::setCarNo(int n, std::string_view carNo) {
  if (hasSlot(n)) carNo_[n - kFirst] = carNo;
}

void VehicleIndex::setRegion(int n, std::string_view region) {
  if (hasSlot(n)) region_[n - kFirst] = region;
}

void VehicleIndex::setUsage(int n, std::string_view usage) {
  if (hasSlot(n)) usage_[n - kFirst] = usage;
}

VehicleIndex::VehicleIndex(const VehicleIndex& other)
    : carNo_(other.carNo_), region_(other.region_), usage_(other.usage_) {}

VehicleIndex& VehicleIndex::operator=(const VehicleIndex& other) {
  carNo_ = other.carNo_;
  region_ = other.region_;
  usage_ = other.usage_;
  return *this;
}

int VehicleIndex::lookUp(std::string_view vehicleId) const {
  const int n = indexNumber(vehicleId);
  if (asked_ != nullptr) asked_->insert(n);
  return n;
}

std::string_view VehicleIndex::ToCarNo(std::string_view vehicleId) const {
  return carNoOf(lookUp(vehicleId));
}

std::string_view VehicleIndex::ToCarInfo1(std::string_view vehicleId) const {
  return regionOf(lookUp(vehicleId));
}

std::string_view VehicleIndex::ToCarInfo2(std::string_view vehicleId) const {
  return usageOf(lookUp(vehicleId));
}

std::string_view VehicleIndex::carNoOf(int n) const {
  if (hasSlot(n)) return carNo_[n - kFirst];
  for (const FixedCarCode& code : kFixedCarCodes) {
    if (code.n == n) return code.carNo;
  }
  return kOtherCarCode;
}

std::string_view VehicleIndex::regionOf(int n) const {
  return hasSlot(n) ? std::string_view(region_[n - kFirst]) : kNoInfo;
}

std::string_view VehicleIndex::usageOf(int n) const {
  return hasSlot(n) ? std::string_view(usage_[n - kFirst]) : kNoInfo;
}

int VehicleIndex::indexNumber(std::string_view vehicleId) {
  // Characters 10 to 13; identifiers are ASCII, so bytes are characters.
  if (isAscii(vehicleId.substr(0, 13))) {
    return parseInt(vehicleId.size() > 9 ? vehicleId.substr(9, 4) : std::string_view());
  }
  return parseInt(substring(vehicleId, 10, 4));
}

IndexSettings InitCarNo(const std::string& fn, VehicleIndex& index, ProgressSink& sink) {
  sink.line("--- ID&NUM : " + fn);
  LineList lines;
  lines.loadFromFile(fn);
  CommaFields fields;
  for (std::size_t i = 0; i < lines.count(); ++i) {
    atPlace(fn, static_cast<long long>(i) + 1, [&] { loadLine(lines[i], fields, index); });
  }
  IndexSettings settings;
  settings.OutHeader = kOutHeader;
  settings.SampleSeconds = kAllSeconds;
  settings.SampleInterval = 1;
  return settings;
}

}  // namespace core
