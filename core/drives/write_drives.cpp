#include "core/drives/write_drives.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
#include "core/values/plain_parse.h"

namespace core {

namespace {

constexpr std::int64_t kRowsPerProgress = 4096;

// A number by the real rule, the plain form read inline.
inline double real(std::string_view text) {
  double value;
  return readPlainDecimal(text, value) ? value : parseReal(text);
}

// The seconds since midnight of the plain times ("hh:nn:ss") of rows that
// follow one another: a time one second after the last one read is known by
// its text alone, without reading it.
class RowSeconds {
 public:
  bool read(std::string_view text, std::int32_t& seconds) {
    if (valid_ && text.size() == 8 && std::memcmp(text.data(), next_, 8) == 0) {
      seconds = nextSeconds_;
    } else if (!readPlainSeconds(text, seconds)) {
      valid_ = false;
      return false;
    }
    expectAfter(text, seconds);
    return true;
  }

 private:
  // Makes next_ the text one second after `text`, a plain time of
  // `seconds`; none after 23:59:59.
  void expectAfter(std::string_view text, std::int32_t seconds) {
    std::memcpy(next_, text.data(), 8);
    nextSeconds_ = seconds + 1;
    valid_ = true;
    // The digits from the last, each with the digit that follows its highest.
    static constexpr int kPlaces[] = {7, 6, 4, 3};
    static constexpr char kHighest[] = {'9', '5', '9', '5'};
    for (int i = 0; i < 4; ++i) {
      char& digit = next_[kPlaces[i]];
      if (digit != kHighest[i]) {
        ++digit;
        return;
      }
      digit = '0';
    }
    const std::int32_t hours = seconds / 3600 + 1;
    if (hours > 23) {
      valid_ = false;
      return;
    }
    next_[0] = static_cast<char>('0' + hours / 10);
    next_[1] = static_cast<char>('0' + hours % 10);
  }

  bool valid_ = false;
  char next_[8] = {};
  std::int32_t nextSeconds_ = 0;
};

// Reads the processed rows for the events as far as they need them: date,
// time, GPS speed and charging flag always; position, state of charge and
// vehicle speed only for a row that drives or charges, and the position of
// the row before a driving row when it was passed over. Numbers are read by
// the reader's rules wherever they are read; a field that no event needs is
// not read. A row of nine fields with a plain time is picked by its second
// and read in one go; any other row as the reader reads it whole.
class LeanRows {
 public:
  LeanRows(double minSpeed, std::uint64_t sampleSeconds)
      : minSpeed_(minSpeed),
        slowerThan_(minSpeed >= 1 ? static_cast<std::uint32_t>(std::min(minSpeed, 1e9)) : 0),
        sampleSeconds_(sampleSeconds) {}

  // What the current row is to the events.
  enum class Kind {
    Skipped,  // its second is not sampled
    Passing,  // it neither drives nor charges, and has the date and vehicle of the row before
    Whole,    // any other processed row: row() holds it
  };

  // Reads the current row as far as its kind needs, and its instant.
  Kind next(GpsReader& reader, DriveEvents& events, const VehicleCache& vehicles,
            std::int64_t& instant) {
    std::int32_t seconds = -1;
    if (reader.fieldCount() == kGpsFieldCount) {
      fields_ = reader.fields();
      if (!times_.read(field(GpsField::Time), seconds)) seconds = -1;
    }
    if (seconds >= 0) {
      if (!sampled(seconds % 60)) return Kind::Skipped;
      if (passing(vehicles)) {
        keepPosition(reader.joined(GpsField::Lat, GpsField::Lon), field(GpsField::Lat).size());
        instant = static_cast<std::int64_t>(row_.date) * 86400 + seconds;
        return Kind::Passing;
      }
    } else {
      if (!sampled(reader.secondOfMinute())) return Kind::Skipped;
      if (reader.fieldCount() != kGpsFieldCount) reader.readRow(row_);  // fails as readRow does
      fields_ = reader.fields();
    }
    reader.atRow([&] {
      row_.line = reader.lineNo();
      row_.vehicle = field(GpsField::Vehicle);
      row_.date = date_.parse(field(GpsField::Date));
      double time = 0;
      if (seconds < 0) time = parseTime(field(GpsField::Time));
      row_.gpsSpeed = real(field(GpsField::GpsSpeed));
      row_.charging = field(GpsField::Charging);
      const bool driving = row_.gpsSpeed > minSpeed_;
      if (driving && !events.previousPositionKnown() && havePrevious_) {
        const std::string_view position = previousPosition();
        events.setPreviousPosition(parseReal(position.substr(0, prevLatSize_)),
                                   parseReal(position.substr(prevLatSize_ + 1)));
      }
      if (driving || row_.charging == "C") {
        row_.time = seconds >= 0 ? timeOfSeconds(seconds) : time;
        row_.lat = real(field(GpsField::Lat));
        row_.lon = real(field(GpsField::Lon));
        const std::string_view soc = field(GpsField::Soc);
        row_.soc = checkedStateOfCharge(soc, soc_.parse(soc));
        row_.vehicleSpeed = vehicleSpeed_.parse(field(GpsField::VehicleSpeed));
      } else {
        row_.lat = row_.lon = std::nan("");
        keepPosition(reader.joined(GpsField::Lat, GpsField::Lon), field(GpsField::Lat).size());
      }
      instant = seconds >= 0 ? static_cast<std::int64_t>(row_.date) * 86400 + seconds
                             : instantOf(row_.date, time);
      havePrevious_ = true;
    });
    return Kind::Whole;
  }
  DayRow& row() { return row_; }

 private:
  // A row of nine fields that passes: after a processed row, of its date
  // and vehicle (the same texts), not charging, and with a GPS speed whose
  // form is plain and whose whole part is below MinSpeed's (so that it is
  // not above MinSpeed, whatever its decimals). Its other fields are read by
  // no event, as for any row that neither drives nor charges.
  bool passing(const VehicleCache& vehicles) const {
    return havePrevious_ && slowText(field(GpsField::GpsSpeed)) &&
           field(GpsField::Charging) != "C" && date_.holds(field(GpsField::Date)) &&
           vehicles.holds(field(GpsField::Vehicle));
  }
  bool slowText(std::string_view text) const {
    const char* p = text.data();
    const char* const end = p + text.size();
    const auto digit = [](char c) { return static_cast<unsigned char>(c - '0'); };
    std::uint32_t whole = 0;
    const char* const first = p;
    for (; p < end && digit(*p) <= 9 && p - first < 9; ++p) whole = whole * 10 + digit(*p);
    bool digits = p != first;
    if (p < end) {
      if (*p != '.') return false;
      const char* const decimals = ++p;
      while (p < end && digit(*p) <= 9) ++p;
      if (p < end) return false;
      digits = digits || p != decimals;
    }
    return digits && whole < slowerThan_;
  }
  bool sampled(std::int32_t second) const {
    return second >= 0 && second <= 63 && (sampleSeconds_ >> second & 1) != 0;
  }
  std::string_view field(GpsField which) const { return fields_[static_cast<std::size_t>(which)]; }
  // Keeps "<lat>,<lon>" of a row passed over; a short text in place.
  void keepPosition(std::string_view position, std::size_t latSize) {
    prevLatSize_ = latSize;
    prevSize_ = position.size();
    if (prevSize_ <= sizeof prevShort_) {
      std::memcpy(prevShort_, position.data(), prevSize_);
    } else {
      prevLong_.assign(position);
    }
  }
  std::string_view previousPosition() const {
    return prevSize_ <= sizeof prevShort_ ? std::string_view(prevShort_, prevSize_) : prevLong_;
  }

  double minSpeed_;
  std::uint32_t slowerThan_;  // MinSpeed's whole part; 0 below 1
  std::uint64_t sampleSeconds_;
  GpsFields fields_;
  RowSeconds times_;
  DayRow row_;
  LastParsed<parseDate> date_;
  LastParsed<parseReal> soc_, vehicleSpeed_;
  // "<lat>,<lon>" of the row before, when it was passed over.
  char prevShort_[48];
  std::string prevLong_;
  std::size_t prevSize_ = 0, prevLatSize_ = 0;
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
  LeanRows rows(options.minSpeed, options.sampleSeconds);
  while (reader.next()) {
    if (sink.stopRequested()) throw RunStopped();
    std::int64_t instant = 0;
    switch (rows.next(reader, events, vehicles, instant)) {
      case LeanRows::Kind::Skipped:
        break;
      case LeanRows::Kind::Passing:
        events.addPassingRow(instant);
        break;
      case LeanRows::Kind::Whole:
        vehicles.lookUp(rows.row().vehicle, rows.row());
        events.addRow(rows.row(), instant);
        break;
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
