#include "core/summary/collect_day.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/progress.h"
#include "core/records/file_names.h"
#include "core/records/record_values.h"
#include "core/summary/day_record.h"
#include "core/text/comma_fields.h"
#include "core/text/line_list.h"
#include "core/text/line_reader.h"
#include "core/text/paths.h"
#include "core/text/strings.h"
#include "core/values/format.h"
#include "core/values/parse.h"
#include "core/vehicles/vehicle_index.h"

namespace core {

namespace {

constexpr int kLinesPerProgress = 4096;

// True when both texts are equal. The texts compared on every row are a few
// bytes long, for which comparing in place, with two overlapping words for
// up to 16 bytes, beats a call to memcmp.
bool sameText(std::string_view a, std::string_view b) {
  const std::size_t size = a.size();
  if (size != b.size()) return false;
  const auto word = [](const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  if (size >= 8) {
    for (std::size_t i = 0; i + 8 < size; i += 8) {
      if (word(a.data() + i) != word(b.data() + i)) return false;
    }
    return word(a.data() + size - 8) == word(b.data() + size - 8);
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The vehicle index's three answers for the last identifier looked up: the
// identifier rarely changes within a GPS file, so most rows cost one compare.
class VehicleCache {
 public:
  explicit VehicleCache(const VehicleIndex& index) : index_(index) {}

  void lookUp(std::string_view vehicleId, GpsRow& row) {
    if (!valid_ || !sameText(vehicleId, id_)) {
      carNo_ = index_.ToCarNo(vehicleId);
      region_ = index_.ToCarInfo1(vehicleId);
      usage_ = index_.ToCarInfo2(vehicleId);
      id_.assign(vehicleId);
      valid_ = true;
    }
    row.carNo = carNo_;
    row.region = region_;
    row.usage = usage_;
  }

 private:
  const VehicleIndex& index_;
  bool valid_ = false;
  std::string id_;
  std::string_view carNo_, region_, usage_;
};

// The value of the last text read by `Parse`: a GPS file repeats its date
// on every row of a day, and its state of charge and vehicle speed on most
// rows (positions and GPS speeds change too often to gain from it). The same text always gives the
// same value, so a repeated text is not parsed again.
template <double (*Parse)(std::string_view)>
class LastParsed {
 public:
  double parse(std::string_view text) {
    if (!valid_ || !sameText(text, text_)) {
      value_ = Parse(text);
      text_.assign(text);
      valid_ = true;
    }
    return value_;
  }

 private:
  bool valid_ = false;
  std::string text_;
  double value_ = 0;
};

// The second of the minute: characters 7 and 8 of the time text read as an
// integer. Throws Error "'<text>' is not a valid integer value".
std::int32_t secondOfMinute(std::string_view time) {
  // Characters 7 and 8 are bytes 7 and 8 when the bytes before them are ASCII.
  std::uint64_t head = 0;
  if (!time.empty()) std::memcpy(&head, time.data(), std::min<std::size_t>(time.size(), 8));
  if ((head & 0x8080808080808080ULL) != 0) return parseInt(substring(time, 7, 2));
  const std::string_view second = time.size() > 6 ? time.substr(6, 2) : std::string_view();
  // Two digits, as the extraction writes them, need no parser.
  if (second.size() == 2 && second[0] >= '0' && second[0] <= '9' && second[1] >= '0' &&
      second[1] <= '9') {
    return (second[0] - '0') * 10 + (second[1] - '0');
  }
  return parseInt(second);
}

// One pass of the daily summary over the lines of a GPS file.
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

  std::int32_t lineCount() const { return state_.LineNo; }
  std::int64_t recordCount() const { return records_; }

  void handleLine(std::string_view line) {
    ++state_.LineNo;
    fields_.split(line);
    const std::int32_t second = secondOfMinute(field(2));
    if (second < 0 || second > 63 || (options_.sampleSeconds >> second & 1) == 0) return;
    readRow(row_);
    if (row_.date != state_.PrevDate) {
      changeDay(row_);
    } else {
      accumulateRow(state_, row_, options_.minSpeed, options_.sampleInterval);
      // DistCan grows with every row of a day, however many there are: the
      // row that takes it beyond its column is the one refused.
      checkDistCan(field(7), state_.DistCan);
    }
    rememberRow(state_, row_);
  }

  // The end of the file closes the open day with the last processed row.
  void finish() {
    if (state_.PrevDate > sentinel_) {
      state_.GPSend = state_.LineNo;
      emitRecord(row_);
    }
  }

 private:
  // Fields 0 to 8 in order, so a short row names its first missing field.
  void readRow(GpsRow& row) {
    vehicles_.lookUp(field(0), row);
    row.date = date_.parse(field(1));
    row.time = parseTime(field(2));
    row.lat = parseReal(field(3));
    row.lon = parseReal(field(4));
    row.gpsSpeed = parseReal(field(5));
    row.soc = checkedStateOfCharge(field(6), soc_.parse(field(6)));
    row.vehicleSpeed = vehicleSpeed_.parse(field(7));
    setChargeFlag(state_, field(8));
  }

  // Field `index` of the current line; throws Error "List index out of
  // bounds (<index>)" when the line is shorter.
  std::string_view field(std::size_t index) const {
    return index < fields_.count() ? fields_[index] : fields_.at(static_cast<long long>(index));
  }

  void changeDay(const GpsRow& row) {
    state_.GPSend = state_.LineNo - 1;
    if (state_.PrevDate > sentinel_) emitRecord(row);
    startDay(state_, row);
  }

  void emitRecord(const GpsRow& closing) {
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
  LastParsed<parseDate> date_;
  LastParsed<parseReal> soc_, vehicleSpeed_;
  CommaFields fields_;
  // The row being handled, and afterwards the last processed row: every
  // field of it is read anew for each processed row.
  GpsRow row_;
  std::int64_t records_ = 0;
};

}  // namespace

double minSpeedOf(std::string_view kmh) { return parseReal(kmh) / 3.6; }

std::int64_t CollectDay(const std::string& fn, const DaySummaryOptions& options,
                        const VehicleIndex& index, ProgressSink& sink) {
  const std::string base = withoutLastFourCharacters(fn);
  const std::string gpsPath = gpsFileName(base);
  sink.line("--- Read : " + gpsPath);
  LineReader reader(gpsPath);

  LineList out;
  out.append(options.header);
  sink.line(options.header);

  DayPass pass(options, index, sink, out);
  while (!reader.atEnd()) {
    // The day summary file is written only at the end: a stop leaves the
    // earlier one as it was.
    if (sink.stopRequested()) throw RunStopped();
    const std::string_view line = reader.readLine();
    atPlace(gpsPath, pass.lineCount() + 1, [&] { pass.handleLine(line); });
    if (pass.lineCount() % kLinesPerProgress == 0) {
      sink.fileProgress(reader.position(), reader.size());
    }
  }
  for (const std::string& warning : reader.unreadWarnings()) sink.warning(warning);
  pass.finish();
  sink.line("--- End Count : " + formatCount(pass.lineCount()));
  out.saveToFile(daySummaryFileName(base));
  reader.close();
  return pass.recordCount();
}

}  // namespace core
