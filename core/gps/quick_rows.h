#ifndef VOLTARYN_CORE_GPS_QUICK_ROWS_H_
#define VOLTARYN_CORE_GPS_QUICK_ROWS_H_

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/gps/gps_reader.h"
#include "core/gps/gps_row.h"
#include "core/records/record_values.h"
#include "core/text/comma_fields.h"
#include "core/text/strings.h"
#include "core/values/parse.h"
#include "core/values/plain_parse.h"

namespace core {

// The quick read of GPS rows. Most rows of a GPS file follow the row before
// by one second, with its vehicle and date, and hold six plain fields after
// the time: such a row is known by its bytes, without GpsReader's split
// (core/gps/gps_reader.h). Every piece here gives what the split and the
// reader's rules give for the same row, or nothing (false, -1), and the
// caller then reads the row as the reader does. They work on a row's text,
// GpsReader::line() or a row as the extraction writes it.

// The first three fields of the row expected next, "<vehicle>,<date>,
// <time>,": the vehicle and date of the last row read whole (setHead) and
// the plain time ("hh:nn:ss") one second after the last row seen. The lead
// is plain text of exactly three fields (a head of another form gives none),
// so that a line that begins with it has those three fields.
class RowLead {
 public:
  // Whether `line`, a row's text, begins with the lead; its time is then
  // seconds() and the row's other fields begin at size().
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
  // Seconds since midnight of a row that begins with the lead.
  std::int32_t seconds() const { return seconds_; }
  std::size_t size() const { return size_; }
  // Whether `head` is "<vehicle>,<date>" of the last row read whole.
  bool sameHead(std::string_view head) const {
    return headSize_ != kNone && sameShortText(head, {text_, headSize_});
  }

  // A row that began with the lead was seen: the next is expected a second later.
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
  // A row of time text `time` (field 2) was seen: the next is expected a
  // second later when it is plain. Returns its seconds since midnight, or
  // -1 for a time of another form.
  std::int32_t follow(std::string_view time) {
    std::int32_t seconds;
    if (!readPlainSeconds(time, seconds)) {
      valid_ = false;
      return -1;
    }
    if (headSize_ != kNone) {
      std::memcpy(text_ + headSize_ + 1, time.data(), 8);
      expectAfter(seconds);
    }
    return seconds;
  }
  // A row of vehicle and date `head` ("<vehicle>,<date>" as the split gives
  // fields 0 and 1 joined) was read whole.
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

// Fields 3 to 8 of a row that begins with the lead, as the split gives them.
struct QuickFields {
  std::string_view lat, lon, gpsSpeed, soc, vehicleSpeed, charging;
  // "<lat>,<lon>", as one view, and the bytes of the row from its start.
  std::string_view position;
  std::size_t room = 0;
};

// Reads `rest`, the bytes of a row after its lead (RowLead::size()), into
// `fields` when they are six fields of plain text (no blank, quote or NUL,
// at most 64 bytes): the split then makes the row the nine fields of its
// text. False, with `fields` undefined, for any other rest.
inline bool readQuickFields(std::string_view rest, QuickFields& fields) {
  std::uint64_t commas;
  if (!plainCommas(rest, commas)) return false;
  // The ends of lat, lon, GPS speed, state of charge and vehicle speed, and
  // no comma after them.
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
  fields.lat = piece(0, ends[0]);
  fields.lon = piece(ends[0] + 1, ends[1]);
  fields.gpsSpeed = piece(ends[1] + 1, ends[2]);
  fields.soc = piece(ends[2] + 1, ends[3]);
  fields.vehicleSpeed = piece(ends[3] + 1, ends[4]);
  fields.charging = piece(ends[4] + 1, rest.size());
  fields.position = piece(0, ends[1]);
  fields.room = rest.size();
  return true;
}

// A speed threshold (MinSpeed), for the rows of a GPS file that do not
// drive.
class SpeedLimit {
 public:
  explicit SpeedLimit(double limit)
      : limit_(limit), slowerThan_(limit >= 1 ? static_cast<unsigned>(std::min(limit, 10.0)) : 0) {}

  double limit() const { return limit_; }
  // Whether `text` is a speed of the plain form (readPlainDecimal) not above
  // the limit; false for a faster speed or a text of any other form, which
  // the caller then reads by the full rule. `text` is field 5 of a GPS row,
  // so that at least five bytes of that row (its fields and commas before
  // it) lie in front of it: they are read.
  bool plainlyNotAbove(std::string_view text) const {
    const std::size_t size = text.size();
    if constexpr (std::endian::native == std::endian::little) {
      // The most common form, one digit below the limit's whole part, a
      // point and decimals ("0.009"), is known by its bytes: they are
      // checked as one word that ends with the text.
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
    return readPlainDecimal(text, speed) && !(speed > limit_);
  }

 private:
  static constexpr std::uint64_t kZeros = 0x3030303030303030ULL;  // "00000000"
  // Of a word that ends with a speed text of `size` bytes, "d.ddddd" (3 to
  // 8): the bytes of its decimals, the word's highest size - 2.
  static constexpr auto kDecimalBytes = [] {
    std::array<std::uint64_t, 9> bytes{};
    for (std::size_t size = 3; size <= 8; ++size)
      bytes[size] = ~std::uint64_t{0} << 8 * (10 - size);
    return bytes;
  }();

  double limit_;
  unsigned slowerThan_;  // the limit's whole part, at most 10; 0 below 1
};

// Rows of a GpsReader picked by their second and read whole, as the reader
// does it, those known by their bytes without its split: the same values
// and the same failures. For each row, secondOfMinute() first, then read()
// and text() when the row is picked.
class QuickWholeRows {
 public:
  // The second of the minute of the reader's current row, as
  // GpsReader::secondOfMinute() gives it.
  std::int32_t secondOfMinute(const GpsReader& reader) {
    const std::string_view line = reader.line();
    quick_ = false;
    if (lead_.begins(line)) {
      seconds_ = lead_.seconds();
      lead_.advance();
      quick_ = readQuickFields(line.substr(lead_.size()), fields_);
      return seconds_ % 60;
    }
    if (const CommaFields* const nine = reader.nineFields()) {
      const std::int32_t seconds = lead_.follow((*nine)[static_cast<std::size_t>(GpsField::Time)]);
      if (seconds >= 0) return seconds % 60;
    }
    return reader.secondOfMinute();
  }
  // Reads the current row whole into `row`, as reader.readRow(row) does.
  void read(GpsReader& reader, GpsRow& row) {
    if (!quick_) {
      readWhole(reader, row);
      return;
    }
    reader.atRow([&] {
      row.line = reader.lineNo();
      row.vehicle = reader.line().substr(0, vehicleSize_);
      row.date = date_;
      row.time = timeOfSeconds(seconds_);
      row.lat = parseReal(fields_.lat);
      row.lon = parseReal(fields_.lon);
      row.gpsSpeed = parseReal(fields_.gpsSpeed);
      row.soc = checkedStateOfCharge(fields_.soc, soc_.parse(fields_.soc));
      row.vehicleSpeed = vehicleSpeed_.parse(fields_.vehicleSpeed);
      row.charging = fields_.charging;
    });
  }
  // Field 7 of the current row as written, as reader.text() gives it.
  std::string_view vehicleSpeedText(const GpsReader& reader) const {
    return quick_ ? fields_.vehicleSpeed : reader.text(GpsField::VehicleSpeed);
  }

 private:
  [[gnu::noinline]] void readWhole(GpsReader& reader, GpsRow& row) {
    reader.readRow(row);
    // Rows with its vehicle and date, a second later, are then known.
    if (const CommaFields* const nine = reader.nineFields()) {
      lead_.setHead(nine->joined(0, 1));
      vehicleSize_ = row.vehicle.size();
      date_ = row.date;
    }
  }

  RowLead lead_;
  bool quick_ = false;  // the current row is known by its bytes: fields_ and seconds_ hold it
  QuickFields fields_;
  std::int32_t seconds_ = 0;
  // Of the last row read whole.
  std::size_t vehicleSize_ = 0;
  double date_ = 0;
  LastParsed<parseReal> soc_, vehicleSpeed_;
};

}  // namespace core

#endif  // VOLTARYN_CORE_GPS_QUICK_ROWS_H_
