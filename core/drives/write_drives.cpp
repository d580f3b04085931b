#include "core/drives/write_drives.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/error.h"
#include "core/gps/gps_reader.h"
#include "core/progress.h"
#include "core/records/event_tables.h"
#include "core/records/file_names.h"
#include "core/records/record_values.h"
#include "core/summary/vehicle_cache.h"
#include "core/text/comma_fields.h"
#include "core/text/paths.h"
#include "core/text/staged_file.h"
#include "core/text/strings.h"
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

// The first three fields of the row expected next, "<vehicle>,<date>,
// <time>,": the vehicle and date of the last row read whole and the plain
// time ("hh:nn:ss") one second after the last row read. Most rows of a GPS
// file are that row, and are known by one comparison of their first bytes.
// The lead is plain text of exactly three fields (a head of another form
// gives none), so that a line that begins with it has those three fields.
class RowLead {
 public:
  // Whether `line`, a row's text, begins with the lead; its time is then
  // seconds().
  bool begins(std::string_view line) const {
    if (!valid_ || line.size() < size_) return false;
#if defined(__SSE2__)
    // Two or three blocks of 16 bytes, the last ending with the lead.
    if (size_ >= 16 && size_ <= 48) {
      const auto same = [&](std::size_t at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + at));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(a, b)) == 0xFFFF;
      };
      return same(0) && (size_ <= 32 || same(16)) && same(size_ - 16);
    }
#endif
    return sameShortText(line.substr(0, size_), {text_, size_});
  }
  std::int32_t seconds() const { return seconds_; }
  std::size_t size() const { return size_; }
  // Whether `head` is "<vehicle>,<date>" of the last row read whole.
  bool sameHead(std::string_view head) const {
    return headSize_ != kNone && sameShortText(head, {text_, headSize_});
  }

  // A row that began with the lead was read: the next is expected a second later.
  void advance() {
    // Nine times in ten the last digit of the seconds just goes up.
    char& last = text_[headSize_ + 8];
    if (last != '9') {
      ++last;
      ++seconds_;
      return;
    }
    expectAfter(seconds_);
  }
  // A row of plain time `time`, of `seconds` since midnight, was read.
  void follow(std::string_view time, std::int32_t seconds) {
    if (headSize_ == kNone) return;
    std::memcpy(text_ + headSize_ + 1, time.data(), 8);
    expectAfter(seconds);
  }
  // A row of another time was read: no time is expected.
  void forgetTime() { valid_ = false; }
  // A row of vehicle and date `head` was read whole.
  void setHead(std::string_view head) {
    if (head.size() == headSize_ && sameShortText(head, {text_, headSize_})) return;
    // A row that begins with the lead must have the fields of its text: a
    // head of two plain fields (of a row that had quotes, it may not be).
    std::uint64_t commas;
    if (head.size() + 10 > sizeof text_ || !plainCommas(head, commas) || commas == 0 ||
        (commas & (commas - 1)) != 0) {
      headSize_ = kNone;
      valid_ = false;
      return;
    }
    char time[8];
    const bool timed = valid_;
    if (timed) std::memcpy(time, text_ + headSize_ + 1, 8);
    headSize_ = head.size();
    size_ = headSize_ + 10;
    std::memcpy(text_, head.data(), headSize_);
    text_[headSize_] = ',';
    if (timed) std::memcpy(text_ + headSize_ + 1, time, 8);
    text_[size_ - 1] = ',';
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Makes the lead's time, a plain time of `seconds`, the one a second
  // later; none after 23:59:59.
  void expectAfter(std::int32_t seconds) {
    char* const time = text_ + headSize_ + 1;
    seconds_ = seconds + 1;
    valid_ = true;
    // The digits from the last, each with the digit that follows its highest.
    static constexpr int kPlaces[] = {7, 6, 4, 3};
    static constexpr char kHighest[] = {'9', '5', '9', '5'};
    for (int i = 0; i < 4; ++i) {
      char& digit = time[kPlaces[i]];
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
    time[0] = static_cast<char>('0' + hours / 10);
    time[1] = static_cast<char>('0' + hours % 10);
  }

  char text_[64];
  std::size_t headSize_ = kNone;  // kNone until a row is read whole, or for a longer head
  std::size_t size_ = 0;
  bool valid_ = false;  // a head and a time are expected
  std::int32_t seconds_ = 0;
};

// Reads the processed rows for the events as far as they need them: date,
// time, GPS speed and charging flag always; the state of charge of a row
// that drives or charges; position and vehicle speed of a row that drives
// or may open a charging session, and the position of the row before a
// driving row when it was passed over. Numbers are read by the reader's
// rules wherever they are read; a field that no event needs is not read.
// Most rows begin with the lead and have six plain fields after it; those
// that neither drive nor open a session are read from their bytes, without
// the reader's split (which would give the same nine fields). Any other row
// of nine fields with a plain time is picked by its second and read in one
// go; any other row as the reader reads it whole.
class LeanRows {
 public:
  LeanRows(double minSpeed, std::uint64_t sampleSeconds)
      : minSpeed_(minSpeed),
        slowerThan_(minSpeed >= 1 ? static_cast<unsigned>(std::min(minSpeed, 10.0)) : 0),
        sampleSeconds_(sampleSeconds),
        everySecond_((~sampleSeconds & kEverySecond) == 0) {}

  // Reads the current row as far as the events need it and adds it to them.
  void add(GpsReader& reader, DriveEvents& events, VehicleCache& vehicles) {
    std::int32_t seconds = -1;
    bool sameHead = false;
    const std::string_view line = reader.line();
    if (lead_.begins(line)) {
      seconds = lead_.seconds();
      lead_.advance();
      sameHead = true;
      if (!everySecond_ && !sampled(seconds % 60)) return;
      if (addQuietByBytes(reader, events, line.substr(lead_.size()), seconds)) return;
    }
    const CommaFields* const nine = reader.nineFields();
    if (nine == nullptr) {
      if (sameHead || sampled(reader.secondOfMinute())) failOtherCount(reader);
      return;
    }
    fields_ = nine->view();
    if (!sameHead) {
      if (readPlainSeconds(field(GpsField::Time), seconds)) {
        lead_.follow(field(GpsField::Time), seconds);
        if (!everySecond_ && !sampled(seconds % 60)) return;
      } else {
        lead_.forgetTime();
        seconds = -1;
        if (!sampled(reader.secondOfMinute())) return;
      }
    }
    // A row that does not drive, of the vehicle and date of the row read
    // whole before it, is read no further than its kind needs: its position
    // is only kept, for a driving row that may follow.
    if (seconds >= 0 && slow(field(GpsField::GpsSpeed)) &&
        (sameHead || lead_.sameHead(fields_.joined(0, 1)))) {
      const std::int64_t instant = dayStart_ + seconds;
      if (field(GpsField::Charging) != "C") {
        keepPosition(positionOfFields(), reader.lineNo());
        events.addPassingRow(instant);
        return;
      }
      if (events.continuesSession(instant)) {
        addCharging(reader, events, seconds, instant, field(GpsField::Soc), positionOfFields());
        return;
      }
    }
    addWhole(reader, events, vehicles, seconds, sameHead);
  }

 private:
  // "<lat>,<lon>" of a row, the size of its latitude and the bytes of the
  // row from it.
  struct Position {
    std::string_view text;
    std::size_t latSize, room;
  };

  // A row that began with the lead, at `seconds`, whose other six fields,
  // `rest`, are plain (no blank, quote or NUL: so the row has the nine
  // fields of the reader's split) and show that it neither drives nor
  // opens a charging session: added without being split. False, with
  // nothing added, for any other row.
  bool addQuietByBytes(GpsReader& reader, DriveEvents& events, std::string_view rest,
                       std::int32_t seconds) {
    std::uint64_t commas;
    if (!plainCommas(rest, commas)) return false;
    // The ends of lat, lon, GPS speed, state of charge and vehicle speed,
    // and no comma after them.
    std::size_t ends[5];
    for (std::size_t& end : ends) {
      if (commas == 0) return false;
      end = static_cast<std::size_t>(std::countr_zero(commas));
      commas &= commas - 1;
    }
    if (commas != 0) return false;
    const auto piece = [rest](std::size_t from, std::size_t to) {
      return std::string_view(rest.data() + from, to - from);
    };
    if (!slow(piece(ends[1] + 1, ends[2]))) return false;
    const std::int64_t instant = dayStart_ + seconds;
    const Position position{piece(0, ends[1]), ends[0], rest.size()};
    if (piece(ends[4] + 1, rest.size()) != "C") {
      keepPosition(position, reader.lineNo());
      events.addPassingRow(instant);
      return true;
    }
    if (!events.continuesSession(instant)) return false;
    addCharging(reader, events, seconds, instant, piece(ends[2] + 1, ends[3]), position);
    return true;
  }

  // The rarer kinds of row, out of line so that the loop over the common
  // ones stays small.

  // A sampled row of other than nine fields: fails as readRow does.
  [[gnu::noinline]] void failOtherCount(GpsReader& reader) { reader.readRow(row_); }
  // A row that charges, does not drive and continues the open session, at
  // `seconds` and `instant`, with state of charge `soc`.
  [[gnu::noinline]] void addCharging(GpsReader& reader, DriveEvents& events, std::int32_t seconds,
                                     std::int64_t instant, std::string_view soc,
                                     const Position& position) {
    const double value = reader.atRow([&] { return checkedStateOfCharge(soc, soc_.parse(soc)); });
    keepPosition(position, reader.lineNo());
    events.addChargingRow(instant, static_cast<std::int32_t>(reader.lineNo()),
                          timeOfSeconds(seconds), value);
  }
  // Any other processed row, read whole; `sameHead` when it is known to
  // have the vehicle and date of the row read whole before it.
  [[gnu::noinline]] void addWhole(GpsReader& reader, DriveEvents& events, VehicleCache& vehicles,
                                  std::int32_t seconds, bool sameHead) {
    std::int64_t instant = 0;
    readWhole(reader, events, seconds, sameHead, instant);
    if (!sameHead) reader.atRow([&] { vehicles.lookUp(row_.vehicle, row_); });
    events.addRow(row_, instant);
  }

  // Reads a processed row into row_, as far as the events need it (the time
  // by `seconds` when it is not negative; the vehicle's columns and the date
  // as they are when `sameHead`), and its instant.
  void readWhole(GpsReader& reader, DriveEvents& events, std::int32_t seconds, bool sameHead,
                 std::int64_t& instant) {
    reader.atRow([&] {
      row_.line = reader.lineNo();
      row_.vehicle = field(GpsField::Vehicle);
      if (!sameHead) row_.date = date_.parse(field(GpsField::Date));
      double time = 0;
      if (seconds < 0) time = parseTime(field(GpsField::Time));
      row_.gpsSpeed = real(field(GpsField::GpsSpeed));
      row_.charging = field(GpsField::Charging);
      const bool driving = row_.gpsSpeed > minSpeed_;
      if (driving && !events.previousPositionKnown() && havePrevious_) {
        const std::string_view kept = previousPosition();
        try {
          events.setPreviousPosition(parseReal(kept.substr(0, prevLatSize_)),
                                     parseReal(kept.substr(prevLatSize_ + 1)));
        } catch (const Error& e) {
          throw Error(reader.path(), prevLine_, e.what());  // the row the position is of
        }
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
        keepPosition(positionOfFields(), reader.lineNo());
      }
      dayStart_ = static_cast<std::int64_t>(row_.date) * 86400;
      instant = seconds >= 0 ? dayStart_ + seconds : instantOf(row_.date, time);
      if (!sameHead) lead_.setHead(fields_.joined(0, 1));
      havePrevious_ = true;
    });
  }

  static constexpr std::uint64_t kEverySecond = (std::uint64_t{1} << 60) - 1;
  static constexpr std::uint64_t kZeros = 0x3030303030303030ULL;  // "00000000"
  // Of a word that ends with a speed text of `size` bytes, "d.ddddd" (3 to
  // 8): the bytes of its decimals, the word's highest size - 2.
  static constexpr auto kDecimalBytes = [] {
    std::array<std::uint64_t, 9> bytes{};
    for (std::size_t size = 3; size <= 8; ++size)
      bytes[size] = ~std::uint64_t{0} << 8 * (10 - size);
    return bytes;
  }();

  // Whether a GPS speed of the plain form is not above MinSpeed. The most
  // common form, one digit below MinSpeed's whole part, a point and
  // decimals ("0.009"), is known by its bytes: they are checked as one word
  // that ends with the text. It begins within the row, as the speed of a
  // row read this way comes three fields after an eight-byte time.
  bool slow(std::string_view text) const {
    const std::size_t size = text.size();
    if constexpr (std::endian::native == std::endian::little) {
      if (size >= 3 && size <= 8 && text[1] == '.' &&
          static_cast<unsigned char>(text[0] - '0') < slowerThan_) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + size - 8, 8);
        // The decimals are the word's highest bytes; those below them are
        // made '0'.
        const std::uint64_t decimals = kDecimalBytes[size];
        word = (word & decimals) | (kZeros & ~decimals);
        // A digit's high half is 3, and stays 3 when 6 is added to it.
        constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL;
        if ((word & kHigh) == kZeros && ((word + 0x0606060606060606ULL) & kHigh) == kZeros) {
          return true;
        }
      }
    }
    double speed;
    return readPlainDecimal(text, speed) && !(speed > minSpeed_);
  }
  bool sampled(std::int32_t second) const {
    return second >= 0 && second <= 63 && (sampleSeconds_ >> second & 1) != 0;
  }
  std::string_view field(GpsField which) const { return fields_[static_cast<std::size_t>(which)]; }
  Position positionOfFields() const {
    const auto lat = static_cast<std::size_t>(GpsField::Lat);
    return {fields_.joined(lat, lat + 1), fields_[lat].size(),
            fields_.joined(lat, kGpsFieldCount - 1).size()};
  }
  // Keeps the position of a row passed over, on `line`; a short text in
  // place, in one copy of fixed size when the row holds that many bytes.
  void keepPosition(const Position& position, std::int64_t line) {
    prevLine_ = line;
    prevLatSize_ = position.latSize;
    prevSize_ = position.text.size();
    if (prevSize_ <= sizeof prevShort_ && position.room >= sizeof prevShort_) {
      std::memcpy(prevShort_, position.text.data(), sizeof prevShort_);
    } else if (prevSize_ <= sizeof prevShort_) {
      std::memcpy(prevShort_, position.text.data(), prevSize_);
    } else {
      prevLong_.assign(position.text);
    }
  }
  std::string_view previousPosition() const {
    return prevSize_ <= sizeof prevShort_ ? std::string_view(prevShort_, prevSize_) : prevLong_;
  }

  double minSpeed_;
  unsigned slowerThan_;  // MinSpeed's whole part, at most 10; 0 below 1
  std::uint64_t sampleSeconds_;
  bool everySecond_;  // every second of the minute is sampled
  CommaFields::View fields_;
  RowLead lead_;
  DayRow row_;
  LastParsed<parseDate> date_;
  LastParsed<parseReal> soc_, vehicleSpeed_;
  std::int64_t dayStart_ = 0;  // the first instant of the date of the last row read whole
  // "<lat>,<lon>" of the row before, when it was passed over.
  char prevShort_[32];
  std::string prevLong_;
  std::size_t prevSize_ = 0, prevLatSize_ = 0;
  std::int64_t prevLine_ = 0;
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
    rows.add(reader, events, vehicles);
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
