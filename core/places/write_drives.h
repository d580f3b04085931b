#ifndef VOLTARYN_CORE_PLACES_WRITE_DRIVES_H_
#define VOLTARYN_CORE_PLACES_WRITE_DRIVES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "core/drives/drive_events.h"

namespace core {

class ProgressSink;
class VehicleIndex;

// How many lines the drives step wrote into each file.
struct DrivesWritten {
  std::int64_t drives = 0;
  std::int64_t sessions = 0;
  std::int64_t days = 0;
  std::int64_t stops = 0;
};

// The drives step over the vehicle log `fn`: reads the GPS file beside it
// (core/gps/gps_reader.h), takes the rows the daily summary processes
// (options.sampleSeconds), finds their events (DriveEvents) and stops
// (StopFinder) and writes <base>_Drives.csv, <base>_Charges.csv,
// <base>_Quality.csv and <base>_Stops.csv beside the log, each whole through
// a staged file, after the whole GPS file has been read. `gpsFile` is the
// GPS-File column. Logs "--- Read : <GPS file>", then per file "--- Drives
// File : <path> (<n> lines)" ("Charges File", "Quality File", "Stops
// File"). Asks sink.stopRequested() before each row. Throws RunStopped on a
// stop, and the reader's Error "<GPS file>:<line>: <why>" for a row that
// does not read; the earlier files then stay as they were.
DrivesWritten WriteDrives(const std::string& fn, const EventOptions& options,
                          std::string_view gpsFile, const VehicleIndex& index, ProgressSink& sink);

}  // namespace core

#endif  // VOLTARYN_CORE_PLACES_WRITE_DRIVES_H_
