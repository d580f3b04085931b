#include "core/drives/write_drives.h"

#include <vector>

#include "core/gps/gps_reader.h"
#include "core/progress.h"
#include "core/records/event_tables.h"
#include "core/records/file_names.h"
#include "core/summary/vehicle_cache.h"
#include "core/text/paths.h"
#include "core/text/staged_file.h"
#include "core/values/format.h"

namespace core {

namespace {

constexpr std::int64_t kRowsPerProgress = 4096;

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
  DayRow row;
  while (reader.next()) {
    if (sink.stopRequested()) throw RunStopped();
    const std::int32_t second = reader.secondOfMinute();
    if (second >= 0 && second <= 63 && (options.sampleSeconds >> second & 1) != 0) {
      reader.readRow(row);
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
