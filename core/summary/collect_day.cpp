#include "core/summary/collect_day.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/gps/gps_reader.h"
#include "core/gps/quick_rows.h"
#include "core/progress.h"
#include "core/records/file_names.h"
#include "core/records/record_values.h"
#include "core/summary/day_record.h"
#include "core/summary/vehicle_cache.h"
#include "core/text/line_list.h"
#include "core/text/paths.h"
#include "core/text/strings.h"
#include "core/values/format.h"
#include "core/values/parse.h"
#include "core/vehicles/vehicle_index.h"

namespace core {

namespace {

constexpr int kLinesPerProgress = 4096;

// One pass of the daily summary over the rows of a GPS file.
class DayPass {
 public:
  DayPass(const DaySummaryOptions& options, const VehicleIndex& index, ProgressSink& sink,
          LineList& out)
      : options_(options),
        sink_(sink),
        out_(out),
        sentinel_(parseDate(kSentinelDate)),
        state_(sentinel_),
        vehicles_(index) {}

  std::int64_t recordCount() const { return records_; }

  // Handles the reader's current row, line `LineNo`.
  void handleRow(GpsReader& reader) {
    state_.LineNo = static_cast<std::int32_t>(reader.lineNo());
    const std::int32_t second = rows_.secondOfMinute(reader);
    if (second < 0 || second > 63 || (options_.sampleSeconds >> second & 1) == 0) return;
    rows_.read(reader, row_);
    vehicles_.lookUp(row_.vehicle, row_);
    setChargeFlag(state_, row_.charging);
    if (row_.date != state_.PrevDate) {
      changeDay(row_);
    } else {
      accumulateRow(state_, row_, options_.minSpeed, options_.sampleInterval);
      // DistCan grows with every row of a day, however many there are: the
      // row that takes it beyond its column is the one refused.
      checkDistCan(rows_.vehicleSpeedText(reader), state_.DistCan);
    }
    rememberRow(state_, row_);
  }

  // The end of the file closes the open day with the last processed row.
  void finish(std::int32_t lineCount) {
    state_.LineNo = lineCount;
    if (state_.PrevDate > sentinel_) {
      state_.GPSend = state_.LineNo;
      emitRecord(row_);
    }
  }

 private:
  void changeDay(const DayRow& row) {
    state_.GPSend = state_.LineNo - 1;
    if (state_.PrevDate > sentinel_) emitRecord(row);
    startDay(state_, row);
  }

  void emitRecord(const DayRow& closing) {
    const std::string record = formatDayRecord(state_, closing, options_.gpsFileText);
    sink_.line(record);
    out_.append(record);
    ++records_;
  }

  const DaySummaryOptions& options_;
  ProgressSink& sink_;
  LineList& out_;
  const double sentinel_;
  DayState state_;
  VehicleCache vehicles_;
  QuickWholeRows rows_;
  // The row being handled, and afterwards the last processed row, whose
  // numbers and vehicle columns close the open day at the end. Its texts of
  // the GPS line are read only while that line is the reader's.
  DayRow row_;
  std::int64_t records_ = 0;
};

}  // namespace

double minSpeedOf(std::string_view kmh) { return parseReal(kmh) / 3.6; }

std::int64_t CollectDay(const std::string& fn, const DaySummaryOptions& options,
                        const VehicleIndex& index, ProgressSink& sink) {
  const std::string base = withoutLastFourCharacters(fn);
  const std::string gpsPath = gpsFileName(base);
  sink.line("--- Read : " + gpsPath);
  GpsReader reader(gpsPath);

  LineList out;
  out.append(options.header);
  sink.line(options.header);

  DayPass pass(options, index, sink, out);
  while (reader.next()) {
    // The day summary file is written only at the end: a stop leaves the
    // earlier one as it was.
    if (sink.stopRequested()) throw RunStopped();
    reader.atRow([&] { pass.handleRow(reader); });
    if (reader.lineNo() % kLinesPerProgress == 0) {
      sink.fileProgress(reader.position(), reader.size());
    }
  }
  for (const std::string& warning : reader.unreadWarnings()) sink.warning(warning);
  const auto lineCount = static_cast<std::int32_t>(reader.lineNo());
  pass.finish(lineCount);
  sink.line("--- End Count : " + formatCount(lineCount));
  out.saveToFile(daySummaryFileName(base));
  reader.close();
  return pass.recordCount();
}

}  // namespace core
