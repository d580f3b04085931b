#include "core/drives/drive_events.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/records/event_tables.h"
#include "core/summary/day_record.h"
#include "core/summary/distance.h"
#include "core/text/strings.h"
#include "core/values/format.h"
#include "core/values/parse.h"

namespace core {

namespace {

constexpr double kLongestStep = 200.0 / 9;  // metres: 80 km/h held for one second

void setVehicle(EventVehicle& vehicle, const DayRow& row) {
  if (vehicle.carNo != row.carNo) vehicle.carNo = row.carNo;
  if (vehicle.region != row.region) vehicle.region = row.region;
  if (vehicle.usage != row.usage) vehicle.usage = row.usage;
}

EventSpan spanOf(const DayRow& row) {
  EventSpan span;
  span.startDate = span.endDate = row.date;
  span.startTime = span.endTime = row.time;
  span.firstLine = span.lastLine = static_cast<std::int32_t>(row.line);
  span.socStart = span.socEnd = row.soc;
  return span;
}

void extendSpan(EventSpan& span, const DayRow& row, std::int64_t seconds) {
  span.endDate = row.date;
  span.endTime = row.time;
  span.seconds = seconds;
  span.lastLine = static_cast<std::int32_t>(row.line);
  span.socEnd = row.soc;
  ++span.rows;
}

// A number with at most `decimals` places, without trailing zeros: "81.5", "80".
std::string shortDecimal(double value, int decimals) {
  std::string text = formatRounded(value, decimals);
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

class CsvLine {
 public:
  CsvLine& text(std::string_view value) {
    separate();
    appendCsvField(line_, value);
    return *this;
  }
  CsvLine& number(std::int64_t value) { return text(std::to_string(value)); }
  CsvLine& fixed(double value, int decimals) { return text(formatFixed(value, decimals)); }
  CsvLine& soc(double value) { return text(shortDecimal(value, 3)); }
  CsvLine& date(double value) { return text(formatDate(value)); }
  CsvLine& time(double value) { return text(formatTime(value)); }
  std::string done() { return std::move(line_); }

 private:
  void separate() {
    if (!first_) line_ += ',';
    first_ = false;
  }
  std::string line_;
  bool first_ = true;
};

// Groups and CarNO: the group is the car number's first character.
CsvLine& vehicleHead(CsvLine& line, const EventVehicle& vehicle) {
  return line.text(std::string_view(vehicle.carNo).substr(0, 1)).text(vehicle.carNo);
}

CsvLine& spanColumns(CsvLine& line, const EventSpan& span) {
  return line.date(span.startDate)
      .time(span.startTime)
      .date(span.endDate)
      .time(span.endTime)
      .number(span.seconds)
      .number(span.rows);
}

CsvLine& fileColumns(CsvLine& line, std::string_view gpsFile, std::int32_t first, std::int32_t last,
                     const EventVehicle& vehicle) {
  return line.text(gpsFile).number(first).number(last).text(vehicle.region).text(vehicle.usage);
}

// The Cut column.
std::string_view cutText(const EventSpan& span) {
  if (span.cutStart) return span.cutEnd ? "both" : "start";
  return span.cutEnd ? "end" : "";
}

}  // namespace

DriveEvents::DriveEvents(EventOptions options)
    : options_(std::move(options)), sentinel_(parseDate(kSentinelDate)), prevDate_(sentinel_) {}

void DriveEvents::addOtherRow(const EventRow& row) {
  const std::int64_t instant = row.instant;
  const bool startsDay = row.date != prevDate_;
  double step = 0;
  if (startsDay) {
    closeDay(row.line - 1,
             EventVehicle{std::string(row.carNo), std::string(row.region), std::string(row.usage)});
    prevDate_ = row.date;
    if (row.date > sentinel_) {
      dayOpen_ = true;
      day_ = DayQuality{};
      day_.date = row.date;
      day_.firstLine = static_cast<std::int32_t>(row.line);
    }
  } else if (dayOpen_) {
    countGap(instant);
    if (row.gpsSpeed > options_.minSpeed) {
      const bool unread = prevLat_ != prevLat_ || prevLon_ != prevLon_;
      const double distance = GetDistanceLatLongitude(
          unread ? row.fromLat : prevLat_, unread ? row.fromLon : prevLon_, row.lat, row.lon);
      if (distance > 0 && distance < kLongestStep) step = distance;
      if (distance >= kLongestStep) ++day_.rejectedSteps;
    }
  }
  if (dayOpen_) {
    ++day_.rows;
    if (row.gpsSpeed > options_.minSpeed) addToDrive(row, instant, step);
    if (row.charging == "C") addToSession(row, instant);
  }
  rememberRow(row);
}

void DriveEvents::finish(std::int32_t lineCount) {
  closeDay(lineCount, EventVehicle{std::string(lastCarNo_), std::string(lastRegion_),
                                   std::string(lastUsage_)});
  // Only an event still open can hold the last row; it need not, when rows
  // that are not its own follow it within SessionGap.
  if (openDrive_) {
    openDrive_->drive.span.cutEnd = openDrive_->lastRow == rowsOfClosedDays_;
    drives_.push_back(std::move(openDrive_->drive));
  }
  if (openSession_) {
    openSession_->session.span.cutEnd = openSession_->lastRow == rowsOfClosedDays_;
    sessions_.push_back(std::move(openSession_->session));
  }
  openDrive_.reset();
  openSession_.reset();
}

void DriveEvents::closeDay(std::int32_t lastLine, const EventVehicle& closing) {
  if (!dayOpen_) return;
  day_.lastLine = lastLine;
  day_.vehicle = closing;
  rowsOfClosedDays_ += day_.rows;
  days_.push_back(day_);
  dayOpen_ = false;
}

void DriveEvents::addToDrive(const DayRow& row, std::int64_t instant, double step) {
  if (openDrive_ && instant - openDrive_->lastInstant > options_.sessionGap) {
    drives_.push_back(std::move(openDrive_->drive));
    openDrive_.reset();
  }
  if (!openDrive_) {
    openDrive_.emplace();
    Drive& d = openDrive_->drive;
    setVehicle(d.vehicle, row);
    d.span = spanOf(row);
    d.span.cutStart = rowsSoFar() == 1;
    d.startLat = row.lat;
    d.startLon = row.lon;
    openDrive_->startInstant = instantOf(d.span.startDate, d.span.startTime);
  }
  Drive& d = openDrive_->drive;
  extendSpan(d.span, row, instant - openDrive_->startInstant);
  d.distGps += step;
  if (row.vehicleSpeed > 0) d.distCan += row.vehicleSpeed / 3.6 * options_.sampleInterval;
  d.maxSpeed = std::max(d.maxSpeed, row.gpsSpeed);
  d.endLat = row.lat;
  d.endLon = row.lon;
  openDrive_->lastInstant = instant;
  openDrive_->lastRow = rowsSoFar();
}

void DriveEvents::addToSession(const DayRow& row, std::int64_t instant) {
  if (openSession_ && instant - openSession_->lastInstant > options_.sessionGap) {
    sessions_.push_back(std::move(openSession_->session));
    openSession_.reset();
  }
  if (!openSession_) {
    openSession_.emplace();
    ChargingSession& s = openSession_->session;
    setVehicle(s.vehicle, row);
    s.span = spanOf(row);
    s.span.cutStart = rowsSoFar() == 1;
    s.lat = row.lat;
    s.lon = row.lon;
    openSession_->startInstant = instantOf(s.span.startDate, s.span.startTime);
  }
  extendSession(instant, row.date, row.time, static_cast<std::int32_t>(row.line), row.soc);
}

std::string drivesHeader() { return headerOf(kDrivesTable); }

std::string driveLine(const Drive& drive, std::string_view gpsFile) {
  CsvLine line;
  vehicleHead(line, drive.vehicle);
  spanColumns(line, drive.span)
      .fixed(drive.distGps, 3)
      .fixed(drive.distCan, 3)
      .fixed(drive.maxSpeed * 3.6, 1)
      .soc(drive.span.socStart)
      .soc(drive.span.socEnd)
      .soc(drive.span.socStart - drive.span.socEnd);
  if (drive.distGps > 0) {
    line.fixed((drive.span.socStart - drive.span.socEnd) / drive.distGps * 100000, 2);
  } else {
    line.text("");
  }
  line.fixed(drive.startLat, 6)
      .fixed(drive.startLon, 6)
      .fixed(drive.endLat, 6)
      .fixed(drive.endLon, 6);
  fileColumns(line, gpsFile, drive.span.firstLine, drive.span.lastLine, drive.vehicle)
      .text(cutText(drive.span));
  return line.done();
}

std::string chargesHeader() { return headerOf(kChargesTable); }

std::string sessionLine(const ChargingSession& session, std::string_view gpsFile) {
  CsvLine line;
  vehicleHead(line, session.vehicle);
  spanColumns(line, session.span)
      .soc(session.span.socStart)
      .soc(session.span.socEnd)
      .soc(session.span.socEnd - session.span.socStart)
      .fixed(session.lat, 6)
      .fixed(session.lon, 6);
  fileColumns(line, gpsFile, session.span.firstLine, session.span.lastLine, session.vehicle)
      .text(cutText(session.span));
  return line.done();
}

std::string qualityHeader() { return headerOf(kQualityTable); }

std::string qualityLine(const DayQuality& day, std::string_view gpsFile) {
  CsvLine line;
  vehicleHead(line, day.vehicle)
      .date(day.date)
      .number(day.rows)
      .number(day.longestGap)
      .number(day.gapsOver60)
      .number(day.rejectedSteps);
  fileColumns(line, gpsFile, day.firstLine, day.lastLine, day.vehicle);
  return line.done();
}

}  // namespace core
