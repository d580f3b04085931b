#include "core/drives/write_drives.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/gps/gps_reader.h"
#include "core/progress.h"
#include "core/records/event_tables.h"
#include "core/records/file_names.h"
#include "core/records/record_values.h"
#include "core/summary/vehicle_cache.h"
#include "core/text/paths.h"
#include "core/text/staged_file.h"
#include "core/values/format.h"
#include "core/values/parse.h"

namespace core {

namespace {

constexpr std::int64_t kRowsPerProgress = 4096;

// Reads a row for the events as far as they need it: date, time, GPS speed
// and charging flag always; position, state of charge and vehicle speed
// only for a row that drives or charges, the position of the row before a
// driving row when it was passed over. Numbers are read by the reader's
// rules wherever they are read; a field that no event needs is not read.
class LeanRows {
 public:
  explicit LeanRows(double minSpeed) : minSpeed_(minSpeed) {}

  DayRow& read(GpsReader& reader, DriveEvents& events) {
    if (reader.fieldCount() != kGpsFieldCount) reader.readRow(row_);  // fails as readRow does
    const auto text = [&](GpsField field) { return reader.text(field); };
    reader.atRow([&] {
      row_.line = reader.lineNo();
      row_.vehicle = text(GpsField::Vehicle);
      row_.date = date_.parse(text(GpsField::Date));
      row_.time = parseTime(text(GpsField::Time));
      row_.gpsSpeed = parseReal(text(GpsField::GpsSpeed));
      row_.charging = text(GpsField::Charging);
      const bool driving = row_.gpsSpeed > minSpeed_;
      if (driving && !events.previousPositionKnown() && havePrevious_) {
        events.setPreviousPosition(parseReal(prevLat_), parseReal(prevLon_));
      }
      if (driving || row_.charging == "C") {
        row_.lat = parseReal(text(GpsField::Lat));
        row_.lon = parseReal(text(GpsField::Lon));
        const std::string_view soc = text(GpsField::Soc);
        row_.soc = checkedStateOfCharge(soc, soc_.parse(soc));
        row_.vehicleSpeed = vehicleSpeed_.parse(text(GpsField::VehicleSpeed));
      } else {
        row_.lat = row_.lon = std::nan("");
        prevLat_.assign(text(GpsField::Lat));
        prevLon_.assign(text(GpsField::Lon));
      }
      havePrevious_ = true;
    });
    return row_;
  }

 private:
  double minSpeed_;
  DayRow row_;
  LastParsed<parseDate> date_;
  LastParsed<parseReal> soc_, vehicleSpeed_;
  std::string prevLat_, prevLon_;  // of the row before, when it was passed over
  bool havePrevious_ = false;
};

// Writes the header and `lines` of one file into a staged file; the caller
// commits it.
template <class Event, class Line>
std::int64_t stage(StagedFile& file, const std::string& header, const std::vector<Event>& events,
                   Line line, std::string_view gpsFile) {
  file.append(header);
  file.append("\r\n");
  for (const Event& event : events) {
    file.append(line(event, gpsFile));
    file.append("\r\n");
  }
  return static_cast<std::int64_t>(events.size());
}

}  // namespace

DrivesWritten WriteDrives(const std::string& fn, const EventOptions& options,
                          std::string_view gpsFile, const VehicleIndex& index, ProgressSink& sink) {
  const std::string base = withoutLastFourCharacters(fn);
  const std::string gpsPath = gpsFileName(base);
  sink.line("--- Read : " + gpsPath);
  GpsReader reader(gpsPath);
  VehicleCache vehicles(index);
  DriveEvents events(options);
  LeanRows rows(options.minSpeed);
  while (reader.next()) {
    if (sink.stopRequested()) throw RunStopped();
    const std::int32_t second = reader.secondOfMinute();
    if (second >= 0 && second <= 63 && (options.sampleSeconds >> second & 1) != 0) {
      DayRow& row = rows.read(reader, events);
      vehicles.lookUp(row.vehicle, row);
      events.addRow(row);
    }
    if (reader.lineNo() % kRowsPerProgress == 0) {
      sink.fileProgress(reader.position(), reader.size());
    }
  }
  for (const std::string& warning : reader.unreadWarnings()) sink.warning(warning);
  events.finish(static_cast<std::int32_t>(reader.lineNo()));
  reader.close();

  StagedFile drives(eventFileName(base, kDrivesTable));
  StagedFile charges(eventFileName(base, kChargesTable));
  StagedFile quality(eventFileName(base, kQualityTable));
  DrivesWritten written;
  written.drives = stage(drives, drivesHeader(), events.drives(), driveLine, gpsFile);
  written.sessions = stage(charges, chargesHeader(), events.sessions(), sessionLine, gpsFile);
  written.days = stage(quality, qualityHeader(), events.days(), qualityLine, gpsFile);
  const auto commit = [&](StagedFile& file, const char* what, std::int64_t lines) {
    file.commit();
    sink.line("--- " + std::string(what) + " File : " + file.path() + " (" +
              formatCount(static_cast<double>(lines)) + " lines)");
  };
  commit(drives, "Drives", written.drives);
  commit(charges, "Charges", written.sessions);
  commit(quality, "Quality", written.days);
  return written;
}

}  // namespace core
