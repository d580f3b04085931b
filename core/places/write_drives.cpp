#include "core/places/write_drives.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/gps/gps_reader.h"
#include "core/gps/quick_rows.h"
#include "core/places/stops.h"
#include "core/progress.h"
#include "core/records/event_tables.h"
#include "core/records/file_names.h"
#include "core/records/record_values.h"
#include "core/summary/vehicle_cache.h"
#include "core/text/comma_fields.h"
#include "core/text/paths.h"
#include "core/text/staged_file.h"
#include "core/values/format.h"
#include "core/values/parse.h"
#include "core/values/plain_parse.h"

namespace core {

namespace {

constexpr std::int64_t kRowsPerProgress = 4096;

constexpr double kUnread = std::numeric_limits<double>::quiet_NaN();

// A number by the real rule, the plain form read inline.
inline double real(std::string_view text) {
  double value;
  return readPlainDecimal(text, value) ? value : parseReal(text);
}

// Reads the processed rows for the events as far as they need them
// (DriveEvents::add): date, time, GPS speed and charging flag always; the
// state of charge of a row that drives or charges; position and vehicle
// speed of a row that drives or may open a charging session, and the
// position of the row before a driving row when it was passed over. Numbers
// are read by the reader's rules wherever they are read; a field that no
// event needs is not read. Rows that the quick read knows by their bytes
// (core/gps/quick_rows.h) and that neither drive nor open a session are
// read without the reader's split; any other row of nine fields with a
// plain time is picked by its second and read in one go; any other row as
// the reader reads it whole. The stops take the same rows (StopFinder::add):
// the first row of a stretch is read whole with its position and state of
// charge, and the last, when it was passed over, from the text kept of it.
class LeanRows {
 public:
  LeanRows(double minSpeed, std::uint64_t sampleSeconds)
      : speedLimit_(minSpeed),
        sampleSeconds_(sampleSeconds),
        everySecond_((~sampleSeconds & kEverySecond) == 0) {}

  // Reads the current row as far as the events need it and adds it to them
  // and to the stops.
  void add(GpsReader& reader, DriveEvents& events, StopFinder& stops, VehicleCache& vehicles) {
    std::int32_t seconds = -1;
    bool sameHead = false;
    const std::string_view line = reader.line();
    if (lead_.begins(line)) {
      seconds = lead_.seconds();
      lead_.advance();
      sameHead = true;
      if (!everySecond_ && !sampled(seconds % 60)) return;
      QuickFields quick;
      if (readQuickFields(line.substr(lead_.size()), quick) &&
          addQuiet(reader, events, stops, seconds, quick.gpsSpeed, quick.soc, quick.charging,
                   {quick.position, quick.lat.size(), quick.soc, quick.room})) {
        return;
      }
    }
    const CommaFields* const nine = reader.nineFields();
    if (nine == nullptr) {
      if (sameHead || sampled(reader.secondOfMinute())) failOtherCount(reader);
      return;
    }
    fields_ = nine->view();
    if (!sameHead) {
      seconds = lead_.follow(field(GpsField::Time));
      if (seconds >= 0 ? !everySecond_ && !sampled(seconds % 60)
                       : !sampled(reader.secondOfMinute())) {
        return;
      }
    }
    // A row of the vehicle and date of the row read whole before it.
    if (seconds >= 0 && (sameHead || lead_.sameHead(fields_.joined(0, 1))) &&
        addQuiet(reader, events, stops, seconds, field(GpsField::GpsSpeed), field(GpsField::Soc),
                 field(GpsField::Charging), positionOfFields())) {
      return;
    }
    addWhole(reader, events, stops, vehicles, seconds, sameHead);
  }

  // The end of the file: the last row of the stops' stretch, when it was
  // passed over, read from the text kept of it.
  void finish(GpsReader& reader, StopFinder& stops) {
    if (stops.lastRowUnread()) readLastRow(reader, stops);
  }

 private:
  // "<lat>,<lon>" of a row, the size of its latitude, its state of charge
  // (a view into the same row, after the position) and the bytes of the row
  // from the latitude.
  struct Position {
    std::string_view text;
    std::size_t latSize;
    std::string_view soc;
    std::size_t room;
  };

  // A row of the vehicle and date of the row read whole before it, at
  // `seconds`, with GPS speed `speed`, state of charge `soc` and charging
  // flag `flag`: added as far as its kind needs when it does not drive and
  // either does not charge or continues the open session (its position is
  // only kept, for a driving row that may follow). False, with nothing
  // added, for any other row.
  [[gnu::always_inline]] bool addQuiet(GpsReader& reader, DriveEvents& events, StopFinder& stops,
                                       std::int32_t seconds, std::string_view speed,
                                       std::string_view soc, std::string_view flag,
                                       const Position& position) {
    if (!speedLimit_.plainlyNotAbove(speed)) return false;
    const std::int64_t instant = dayStart_ + seconds;
    const bool charging = flag == "C";
    if (charging && !events.continuesSession(instant)) return false;
    row_.line = reader.lineNo();
    row_.instant = instant;
    row_.gpsSpeed = row_.lat = row_.lon = kUnread;
    row_.charging = flag;
    if (charging) addCharging(reader, seconds, soc);
    keepPosition(position, reader.lineNo(), seconds);
    events.add(row_);
    stops.addQuiet(instant, static_cast<std::int32_t>(row_.line));
    return true;
  }

  // The rarer kinds of row, out of line so that the loop over the common
  // ones stays small.

  // A sampled row of other than nine fields: fails as readRow does.
  [[gnu::noinline]] void failOtherCount(GpsReader& reader) { reader.readRow(row_); }
  // The time and state of charge `soc` of a quiet row that charges.
  [[gnu::noinline]] void addCharging(GpsReader& reader, std::int32_t seconds,
                                     std::string_view soc) {
    row_.time = timeOfSeconds(seconds);
    row_.soc = reader.atRow([&] { return checkedStateOfCharge(soc, soc_.parse(soc)); });
  }
  // Any other processed row, read whole; `sameHead` when it is known to
  // have the vehicle and date of the row read whole before it.
  [[gnu::noinline]] void addWhole(GpsReader& reader, DriveEvents& events, StopFinder& stops,
                                  VehicleCache& vehicles, std::int32_t seconds, bool sameHead) {
    readWhole(reader, stops, seconds, sameHead);
    if (!sameHead) reader.atRow([&] { vehicles.lookUp(row_.vehicle, row_); });
    events.add(row_);
    stops.add(row_);
  }
  // The position, state of charge and time of the last row the stops took,
  // from the text kept of it (it was passed over), read by the reader's
  // rules; an Error names that row.
  [[gnu::noinline]] void readLastRow(GpsReader& reader, StopFinder& stops) {
    const std::string_view kept = previousPosition();
    double lat, lon, soc;
    try {
      lat = parseReal(kept.substr(0, prevLatSize_));
      lon = parseReal(kept.substr(prevLatSize_ + 1, prevPositionSize_ - prevLatSize_ - 1));
      const std::string_view socText = kept.substr(kept.rfind(',') + 1);
      soc = checkedStateOfCharge(socText, parseReal(socText));
    } catch (const Error& e) {
      throw Error(reader.path(), prevLine_, e.what());  // the row the text is of
    }
    stops.readLastRow(lat, lon, soc, prevSeconds_ >= 0 ? timeOfSeconds(prevSeconds_) : prevTime_);
  }

  // Reads a processed row into row_, as far as the events need it (the time
  // by `seconds` when it is not negative; the vehicle's columns and the date
  // as they are when `sameHead`), and its instant.
  void readWhole(GpsReader& reader, StopFinder& stops, std::int32_t seconds, bool sameHead) {
    reader.atRow([&] {
      row_.line = reader.lineNo();
      // Kept, as the stops compare it on every row (StopFinder::add).
      const std::string_view vehicle = field(GpsField::Vehicle);
      if (vehicle != vehicle_) vehicle_.assign(vehicle);
      row_.vehicle = vehicle_;
      if (!sameHead) row_.date = date_.parse(field(GpsField::Date));
      if (stops.needsLastRow(row_)) readLastRow(reader, stops);
      const bool opens = stops.opensStretch(row_);
      double time = 0;
      if (seconds < 0) time = parseTime(field(GpsField::Time));
      row_.gpsSpeed = real(field(GpsField::GpsSpeed));
      row_.charging = field(GpsField::Charging);
      const bool driving = row_.gpsSpeed > speedLimit_.limit();
      row_.fromLat = row_.fromLon = kUnread;
      if (driving && positionKept_) {
        const std::string_view kept = previousPosition();
        try {
          row_.fromLat = parseReal(kept.substr(0, prevLatSize_));
          row_.fromLon =
              parseReal(kept.substr(prevLatSize_ + 1, prevPositionSize_ - prevLatSize_ - 1));
        } catch (const Error& e) {
          throw Error(reader.path(), prevLine_, e.what());  // the row the position is of
        }
      }
      row_.time = seconds >= 0 ? timeOfSeconds(seconds) : time;
      if (driving || row_.charging == "C") {
        row_.lat = real(field(GpsField::Lat));
        row_.lon = real(field(GpsField::Lon));
        const std::string_view soc = field(GpsField::Soc);
        row_.soc = checkedStateOfCharge(soc, soc_.parse(soc));
        row_.vehicleSpeed = vehicleSpeed_.parse(field(GpsField::VehicleSpeed));
        positionKept_ = false;
      } else {
        row_.lat = row_.lon = row_.soc = row_.vehicleSpeed = kUnread;
        keepPosition(positionOfFields(), reader.lineNo(), seconds);
        prevTime_ = row_.time;
        if (opens) {  // the stops' A: its position and state of charge
          row_.lat = real(field(GpsField::Lat));
          row_.lon = real(field(GpsField::Lon));
          const std::string_view soc = field(GpsField::Soc);
          row_.soc = checkedStateOfCharge(soc, soc_.parse(soc));
        }
      }
      dayStart_ = static_cast<std::int64_t>(row_.date) * 86400;
      row_.instant = seconds >= 0 ? dayStart_ + seconds : instantOf(row_.date, time);
      if (!sameHead) lead_.setHead(fields_.joined(0, 1));
    });
  }

  static constexpr std::uint64_t kEverySecond = (std::uint64_t{1} << 60) - 1;

  bool sampled(std::int32_t second) const {
    return second >= 0 && second <= 63 && (sampleSeconds_ >> second & 1) != 0;
  }
  std::string_view field(GpsField which) const { return fields_[static_cast<std::size_t>(which)]; }
  Position positionOfFields() const {
    const auto lat = static_cast<std::size_t>(GpsField::Lat);
    return {fields_.joined(lat, lat + 1), fields_[lat].size(), field(GpsField::Soc),
            fields_.joined(lat, kGpsFieldCount - 1).size()};
  }
  // Keeps the position and state of charge of a row passed over, on `line`
  // at `seconds` since midnight (-1 for a time of another form), as the
  // text "<lat>,<lon>,<GPS speed>,<state of charge>"; a short text in place,
  // in one copy of fixed size when the row holds that many bytes.
  void keepPosition(const Position& position, std::int64_t line, std::int32_t seconds) {
    positionKept_ = true;
    prevLine_ = line;
    prevSeconds_ = seconds;
    prevLatSize_ = position.latSize;
    prevPositionSize_ = position.text.size();
    const char* const from = position.text.data();
    prevSize_ = static_cast<std::size_t>(position.soc.data() + position.soc.size() - from);
    if (prevSize_ <= kQuickCopy && position.room >= kQuickCopy) {
      std::memcpy(prevShort_, from, kQuickCopy);
    } else if (prevSize_ <= sizeof prevShort_) {
      std::memcpy(prevShort_, from, prevSize_);
    } else {
      prevLong_.assign(from, prevSize_);
    }
  }
  std::string_view previousPosition() const {
    return prevSize_ <= sizeof prevShort_ ? std::string_view(prevShort_, prevSize_) : prevLong_;
  }

  SpeedLimit speedLimit_;  // MinSpeed
  std::uint64_t sampleSeconds_;
  bool everySecond_;  // every second of the minute is sampled
  CommaFields::View fields_;
  RowLead lead_;
  EventRow row_;
  std::string vehicle_;  // the vehicle identifier of the last row read whole
  LastParsed<parseDate> date_;
  LastParsed<parseReal> soc_, vehicleSpeed_;
  std::int64_t dayStart_ = 0;  // the first instant of the date of the last row read whole
  // "<lat>,<lon>,<GPS speed>,<state of charge>" of the last processed row
  // passed over, and whether it is the processed row before (positionKept_):
  // its position was not read.
  bool positionKept_ = false;
  static constexpr std::size_t kQuickCopy = 32;  // the size of the common text, copied whole
  char prevShort_[48];
  std::string prevLong_;
  std::size_t prevSize_ = 0, prevLatSize_ = 0, prevPositionSize_ = 0;
  std::int64_t prevLine_ = 0;
  std::int32_t prevSeconds_ = -1;  // its time, when plain
  double prevTime_ = 0;            // its time, read whole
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
  StopFinder stops(options);
  LeanRows rows(options.minSpeed, options.sampleSeconds);
  while (reader.next()) {
    if (sink.stopRequested()) throw RunStopped();
    rows.add(reader, events, stops, vehicles);
    if (reader.lineNo() % kRowsPerProgress == 0) {
      sink.fileProgress(reader.position(), reader.size());
    }
  }
  for (const std::string& warning : reader.unreadWarnings()) sink.warning(warning);
  events.finish(static_cast<std::int32_t>(reader.lineNo()));
  rows.finish(reader, stops);
  stops.finish(events.sessions());
  reader.close();

  StagedFile drives(eventFileName(base, kDrivesTable));
  StagedFile charges(eventFileName(base, kChargesTable));
  StagedFile quality(eventFileName(base, kQualityTable));
  StagedFile stopsFile(eventFileName(base, kStopsTable));
  DrivesWritten written;
  written.drives = stage(drives, drivesHeader(), events.drives(), driveLine, gpsFile);
  written.sessions = stage(charges, chargesHeader(), events.sessions(), sessionLine, gpsFile);
  written.days = stage(quality, qualityHeader(), events.days(), qualityLine, gpsFile);
  written.stops = stage(
      stopsFile, stopsHeader(), stops.stops(),
      [](const Stop& stop, std::string_view file) { return stopLine(stop, file); }, gpsFile);
  const auto commit = [&](StagedFile& file, const char* what, std::int64_t lines) {
    file.commit();
    sink.line("--- " + std::string(what) + " File : " + file.path() + " (" +
              formatCount(static_cast<double>(lines)) + " lines)");
  };
  commit(drives, "Drives", written.drives);
  commit(charges, "Charges", written.sessions);
  commit(quality, "Quality", written.days);
  commit(stopsFile, "Stops", written.stops);
  return written;
}

}  // namespace core
