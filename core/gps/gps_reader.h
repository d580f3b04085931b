#ifndef VOLTARYN_CORE_GPS_GPS_READER_H_
#define VOLTARYN_CORE_GPS_GPS_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/gps/gps_row.h"
#include "core/records/record_values.h"
#include "core/text/comma_fields.h"
#include "core/text/line_reader.h"
#include "core/text/strings.h"
#include "core/values/parse.h"

namespace core {

// The value of the last text read by `Parse`: a GPS file repeats its date
// on every row of a day, and its state of charge and vehicle speed on most
// rows (positions and GPS speeds change too often to gain from it). The
// same text always gives the same value, so a repeated text is not parsed
// again.
template <double (*Parse)(std::string_view)>
class LastParsed {
 public:
  double parse(std::string_view text) {
    if (!valid_ || !sameShortText(text, text_)) {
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

// A GPS file read front to back, one row at a time, in the legacy code page
// (the line reader of core/text): every line is a row, none is skipped and
// the rows come in file order. A row is split into comma fields when a field
// is first asked for, so that lines passed over cost no more than reading.
// A row of more than nine fields has them shifted: whatever is asked of it
// but fieldCount() and secondOfMinute() fails as checkFieldCount says. Every
// failure about a row is thrown as Error "<path>:<line>: <why>", the line
// counted from 1; a row that a byte 1A cuts short fails as "<path>:<line>:
// byte 1A (end of text) inside this line; ..." whatever it lacks.
// Non-copyable.
class GpsReader {
 public:
  // Opens the file. Throws the line reader's Error ("File not found", ...).
  explicit GpsReader(const std::string& path);
  GpsReader(const GpsReader&) = delete;
  GpsReader& operator=(const GpsReader&) = delete;

  const std::string& path() const { return path_; }
  // Reads the next line as the current row; false, with nothing read, at the
  // end of the file. Throws the line reader's Error "<path>:<line>: line
  // longer than <n> bytes".
  bool next() {
    if (reader_.atEnd()) return false;
    line_ = reader_.readLine();
    split_ = false;
    ++lineNo_;
    return true;
  }
  // The current row's text as read (UTF-8), for a caller that knows some
  // rows by their bytes before it asks for their fields: valid until the
  // next row.
  std::string_view line() const { return line_; }
  // The line of the current row, from 1; 0 before the first.
  std::int64_t lineNo() const { return lineNo_; }
  // Starts again before the first line.
  void rewind();

  // The number of fields of the current row.
  std::size_t fieldCount() const {
    split();
    return fields_.count();
  }
  // A field of the current row as written. Throws "List index out of bounds
  // (<index>)" when the row is shorter.
  std::string_view text(GpsField field) const {
    const auto index = static_cast<std::size_t>(field);
    if (fieldCount() <= kGpsFieldCount && index < fields_.count()) return fields_[index];
    return throwForText(field);
  }
  // The fields of a row of nine, as written, for a caller that reads
  // several of them with one check for all: null for a row of any other
  // count (whose reading then fails as text() or readRow() says). Valid
  // until the next row.
  const CommaFields* nineFields() const {
    return fieldCount() == kGpsFieldCount ? &fields_ : nullptr;
  }
  // A number field (3 to 7) by the real rule of core/values/parse.h. Throws
  // "'<text>' is not a valid floating point value" or the message of text().
  double real(GpsField field) const;
  // The second of the minute: characters 7 and 8 of field 2 read as an
  // integer, of a row of any length, for a caller that picks rows by it
  // before it reads them. Throws "'<text>' is not a valid integer value" or
  // "List index out of bounds (2)".
  std::int32_t secondOfMinute() const {
    const auto time = static_cast<std::size_t>(GpsField::Time);
    if (fieldCount() > time) {
      // Two digits after six ASCII characters, as the extraction writes
      // them, need no parser.
      const std::string_view t = fields_[time];
      if (t.size() >= 8 && isDigit(t[6]) && isDigit(t[7]) &&
          static_cast<signed char>(t[0] | t[1] | t[2] | t[3] | t[4] | t[5]) >= 0) {
        return (t[6] - '0') * 10 + (t[7] - '0');
      }
    }
    return parseSecondOfMinute();
  }
  // Throws "a GPS row has 9 fields, this one <n>" unless the row has nine:
  // with a field more or less, the fields are shifted.
  void checkFieldCount() const;

  // Reads the current row whole into `row`: fields 0 to 8 in order, so that
  // a short row names its first missing field ("List index out of bounds
  // (<n>)"). The date and time by their rules ("'<text>' is not a valid
  // date", "... time"), the numbers 3 to 7 as real() does, the state of
  // charge also by checkedStateOfCharge (core/records/record_values.h).
  void readRow(GpsRow& row);

  // Runs `step`, the caller's own work on the current row: an Error it
  // throws gets the row's place in front, as the reader's own failures have
  // it (one that has a place already passes unchanged).
  template <class Step>
  decltype(auto) atRow(Step&& step) const {
    try {
      return step();
    } catch (const Error& e) {
      if (e.placed()) throw;
      throwAtRow(e.what());
    }
  }

  // Bytes consumed so far and the file's size, for progress displays.
  std::uint64_t position() const { return reader_.position(); }
  std::uint64_t size() const { return reader_.size(); }
  // What the line reader did not read as lines (LineReader::unreadWarnings).
  std::vector<std::string> unreadWarnings() const { return reader_.unreadWarnings(); }
  // Releases the file; later calls fail.
  void close() { reader_.close(); }

 private:
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  // Splits the current line unless it has been.
  void split() const {
    if (split_) return;
    fields_.split(line_);
    split_ = true;
  }
  // The failures of text() and secondOfMinute(), and the second of a time
  // text of another form.
  [[noreturn]] std::string_view throwForText(GpsField field) const;
  // Throws Error "<path>:<line>: <message>" about the current row, or the
  // line reader's cutShortText() when a byte 1A cut the row short.
  [[noreturn]] void throwAtRow(const std::string& message) const;
  std::int32_t parseSecondOfMinute() const;

  std::string path_;
  LineReader reader_;
  std::string_view line_;
  std::int64_t lineNo_ = 0;
  mutable bool split_ = false;
  mutable CommaFields fields_;
  LastParsed<parseDate> lastDate_;
  LastParsed<parseReal> lastSoc_, lastVehicleSpeed_;
};

inline double GpsReader::real(GpsField field) const {
  const std::string_view value = text(field);
  return atRow([value] { return parseReal(value); });
}

// Defined here, as real() above, so that a loop over the rows of a large file
// inlines it: the daily summary calls it for every row.
inline void GpsReader::readRow(GpsRow& row) {
  if (fieldCount() > kGpsFieldCount) checkFieldCount();
  atRow([&] {
    const auto field = [this](std::size_t index) {
      return index < fields_.count() ? fields_[index] : fields_.at(static_cast<long long>(index));
    };
    row.line = lineNo_;
    row.vehicle = field(0);
    row.date = lastDate_.parse(field(1));
    row.time = parseTime(field(2));
    row.lat = parseReal(field(3));
    row.lon = parseReal(field(4));
    row.gpsSpeed = parseReal(field(5));
    const std::string_view soc = field(6);
    row.soc = checkedStateOfCharge(soc, lastSoc_.parse(soc));
    row.vehicleSpeed = lastVehicleSpeed_.parse(field(7));
    row.charging = field(8);
  });
}

}  // namespace core

#endif  // VOLTARYN_CORE_GPS_GPS_READER_H_
