#ifndef VOLTARYN_CORE_GPS_EXTRACT_GPS_H_
#define VOLTARYN_CORE_GPS_EXTRACT_GPS_H_

#include <string>

namespace core {

class ProgressSink;

// ExtractGPS: turns the vehicle log `fn` into its GPS file (base name +
// "_GPS.csv"), logging the read line, five preview lines, the first GPS row,
// the count and the write line; before the first row, sink.warning() gets
// what the log's reader did not read as lines (LineReader::unreadWarnings).
// Asks sink.stopRequested() before every record. Returns at once when `fn`
// does not exist. The rows are streamed to a temporary file beside the GPS
// file and renamed into place at the end, so a failure or a stop leaves the
// earlier file. Throws RunStopped when a stop is requested, and Error with
// the messages of the line reader, "List index out of bounds (n)", those of
// a GPS number that the day record cannot carry (appendGpsRow) and "Cannot
// create file ..."; a message about a record has "<fn>:<line>: " in front.
void ExtractGPS(const std::string& fn, ProgressSink& sink);

}  // namespace core

#endif  // VOLTARYN_CORE_GPS_EXTRACT_GPS_H_
