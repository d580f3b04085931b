#ifndef VOLTARYN_CORE_SUMMARY_COLLECT_DAY_H_
#define VOLTARYN_CORE_SUMMARY_COLLECT_DAY_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

class ProgressSink;
class VehicleIndex;

// The values one daily summary runs with.
struct DaySummaryOptions {
  std::string header;               // OutHeader, the file's first line
  std::uint64_t sampleSeconds = 0;  // bit n: rows of second n are processed
  std::int32_t sampleInterval = 0;  // seconds one processed row stands for
  double minSpeed = 0;              // MinSpeed: rows faster than this drive, m/s
  std::string gpsFileText;          // the GPS-File column of every record
};

// MinSpeed of a speed box text in km/h: the text read as a real number,
// divided by 3.6. Throws Error "'<text>' is not a valid floating point value".
double minSpeedOf(std::string_view kmh);

// CollectDay: reads the GPS file beside the vehicle log `fn` and writes the
// day summary file (base name + "_Out.txt"): options.header and one day
// record per day, each echoed to the log; before the last record,
// sink.warning() gets what the GPS file's reader did not read as lines
// (LineReader::unreadWarnings). The vehicle columns come from `index`. Asks
// sink.stopRequested() before each line. Returns the number of day records
// written. Throws RunStopped when a stop is requested, and Error on a
// missing GPS file, a short line, a text that does not parse or a number
// that the day record cannot carry (core/records/record_values.h); the day
// summary file is then not written.
std::int64_t CollectDay(const std::string& fn, const DaySummaryOptions& options,
                        const VehicleIndex& index, ProgressSink& sink);

}  // namespace core

#endif  // VOLTARYN_CORE_SUMMARY_COLLECT_DAY_H_
