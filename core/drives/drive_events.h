#ifndef VOLTARYN_CORE_DRIVES_DRIVE_EVENTS_H_
#define VOLTARYN_CORE_DRIVES_DRIVE_EVENTS_H_

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/summary/day_record.h"

namespace core {

// The values the events of one GPS file are found with.
struct EventOptions {
  double minSpeed = 0;              // MinSpeed: rows faster than this drive, m/s
  std::int32_t sampleInterval = 0;  // seconds one processed row stands for
  std::int64_t sessionGap = 300;    // seconds between two rows that split an event
  std::uint64_t sampleSeconds = 0;  // bit n: rows of second n are processed (WriteDrives)
};

// The vehicle columns of an event: those of its first row (a day's: of the
// row that closes its day record, as in the day record).
struct EventVehicle {
  std::string carNo, region, usage;
};

// Where an event starts and ends in the GPS file.
struct EventSpan {
  double startDate = 0, startTime = 0;
  double endDate = 0, endTime = 0;
  std::int64_t seconds = 0;  // end instant minus start instant
  std::int64_t rows = 0;
  std::int32_t firstLine = 0, lastLine = 0;  // GPS-str, GPS-end
  double socStart = 0, socEnd = 0;
  // Whether the event holds the first or the last row of the file's days:
  // it may have begun before the file or gone on after it (the Cut column).
  bool cutStart = false, cutEnd = false;
};

// The rows whose charging flag is "C", no two consecutive ones more than
// sessionGap seconds apart.
struct ChargingSession {
  EventVehicle vehicle;
  EventSpan span;
  double lat = 0, lon = 0;  // of the first row
};

// The driving rows (GPS speed above MinSpeed), no two consecutive ones more
// than sessionGap seconds apart.
struct Drive {
  EventVehicle vehicle;
  EventSpan span;
  double distGps = 0;   // metres: the daily summary's accepted steps to its rows
  double distCan = 0;   // metres: vehicle speed / 3.6 x SampleInterval over its rows
  double maxSpeed = 0;  // m/s, the largest GPS speed of its rows
  double startLat = 0, startLon = 0, endLat = 0, endLon = 0;
};

// One line per day record: how well the GPS file covers the day.
struct DayQuality {
  EventVehicle vehicle;
  double date = 0;
  std::int64_t rows = 0;                     // processed rows
  std::int64_t longestGap = 0;               // seconds between consecutive processed rows
  std::int64_t gapsOver60 = 0;               // such gaps of more than 60 s
  std::int64_t rejectedSteps = 0;            // driving steps of 200/9 m or more
  std::int32_t firstLine = 0, lastLine = 0;  // GPS-str, GPS-end of the day record
};

// The instant of a date and a time of day, in seconds from the date origin.
// Dates are whole days and times at or after midnight.
inline std::int64_t instantOf(double date, double time) {
  return static_cast<std::int64_t>(date) * 86400 + static_cast<std::int64_t>(time * 86400 + 0.5);
}

// A processed row as DriveEvents::add takes it: the row, with the vehicle
// index's columns, and its instant in seconds from the date origin (the
// date's days x 86400 plus the time's seconds).
struct EventRow : DayRow {
  EventRow() = default;
  // `row` read whole; its instant from its date and time.
  explicit EventRow(const DayRow& row) : DayRow(row), instant(instantOf(row.date, row.time)) {}

  std::int64_t instant = 0;
  // The position of the processed row before, for a row that drives when
  // that row came with its position unread (NaN); unused otherwise.
  double fromLat = std::numeric_limits<double>::quiet_NaN();
  double fromLon = std::numeric_limits<double>::quiet_NaN();
};

// Finds the drives, charging sessions and day qualities of one GPS file
// from its processed rows, given in file order; the charging flag is the
// row's own field 8. Days follow the daily summary: a day opens at a
// processed row whose date differs from the previous processed row's, and a
// day dated 1999-12-31 or earlier gives no day record, so its rows belong to
// no event and no day quality either. A row's instant is its date and time
// to the whole second. The vehicle columns of a row must stay valid until
// the next row has been added, and those of the last row until finish()
// (the vehicle index's texts, as VehicleCache gives them, always do). An
// event that holds the first processed row of the file's days is cut at its
// start, one that holds the last is cut at its end (EventSpan::cutStart,
// cutEnd).
class DriveEvents {
 public:
  explicit DriveEvents(EventOptions options);

  // Adds the next processed row. A caller that reads rows only as far as
  // the events need them may leave fields of a row unread: its GPS speed
  // when that is not above MinSpeed (then NaN); its time, state of charge
  // and vehicle speed when it neither drives nor charges (any value); its
  // position when it does not drive and either does not charge or continues
  // the open session, continuesSession() (then NaN). A row that drives after
  // a row whose position was left unread brings that position as fromLat,
  // fromLon. Line, date, flag, instant and vehicle columns are always read.
  void add(const EventRow& row) {
    if (row.date == prevDate_ && !(row.gpsSpeed > options_.minSpeed)) {
      addQuietRow(row);
    } else {
      addOtherRow(row);
    }
  }
  // Whether a row at `instant` that has the date of the previous row
  // continues the open charging session, if it charges.
  bool continuesSession(std::int64_t instant) const {
    return dayOpen_ && openSession_ && instant - openSession_->lastInstant <= options_.sessionGap;
  }
  // The end of the file, which has `lineCount` lines: closes the open day
  // and the open events.
  void finish(std::int32_t lineCount);

  const std::vector<Drive>& drives() const { return drives_; }
  const std::vector<ChargingSession>& sessions() const { return sessions_; }
  const std::vector<DayQuality>& days() const { return days_; }

 private:
  struct OpenDrive {
    Drive drive;
    std::int64_t startInstant = 0, lastInstant = 0;
    std::int64_t lastRow = 0;  // rowsSoFar() at its last row
  };
  struct OpenSession {
    ChargingSession session;
    std::int64_t startInstant = 0, lastInstant = 0;
    std::int64_t lastRow = 0;
  };

  static constexpr std::int64_t kLongGap = 60;  // seconds

  // The gap from the previous row of the open day to `instant`.
  void countGap(std::int64_t instant) {
    const std::int64_t gap = instant - prevInstant_;
    day_.longestGap = std::max(day_.longestGap, gap);
    if (gap > kLongGap) ++day_.gapsOver60;
  }
  // The processed rows of the file's days so far, the current row counted:
  // the first row of the first day is row 1.
  std::int64_t rowsSoFar() const { return rowsOfClosedDays_ + day_.rows; }
  // Adds a row of `date`, `time`, `line` and state of charge `soc` at
  // `instant` to the open session.
  void extendSession(std::int64_t instant, double date, double time, std::int32_t line,
                     double soc) {
    openSession_->lastRow = rowsSoFar();
    EventSpan& span = openSession_->session.span;
    span.endDate = date;
    span.endTime = time;
    span.seconds = instant - openSession_->startInstant;
    span.lastLine = line;
    span.socEnd = soc;
    ++span.rows;
    openSession_->lastInstant = instant;
  }
  // A row of the previous row's date that does not drive: the common kind,
  // kept inline.
  void addQuietRow(const EventRow& row) {
    if (dayOpen_) {
      countGap(row.instant);
      ++day_.rows;
      if (row.charging == "C") {
        if (continuesSession(row.instant)) {
          extendSession(row.instant, row.date, row.time, static_cast<std::int32_t>(row.line),
                        row.soc);
        } else {
          addToSession(row, row.instant);
        }
      }
    }
    rememberRow(row);
  }
  // Any other row.
  void addOtherRow(const EventRow& row);
  void rememberRow(const EventRow& row) {
    lastCarNo_ = row.carNo;
    lastRegion_ = row.region;
    lastUsage_ = row.usage;
    prevInstant_ = row.instant;
    prevLat_ = row.lat;
    prevLon_ = row.lon;
  }
  void closeDay(std::int32_t lastLine, const EventVehicle& closing);
  void addToDrive(const DayRow& row, std::int64_t instant, double step);
  void addToSession(const DayRow& row, std::int64_t instant);

  EventOptions options_;
  const double sentinel_;
  double prevDate_;
  std::int64_t prevInstant_ = 0;
  double prevLat_ = 0, prevLon_ = 0;
  bool dayOpen_ = false;
  DayQuality day_;
  std::int64_t rowsOfClosedDays_ = 0;
  // The vehicle columns of the last processed row, as the row gave them.
  std::string_view lastCarNo_, lastRegion_, lastUsage_;
  std::vector<Drive> drives_;
  std::vector<ChargingSession> sessions_;
  std::vector<DayQuality> days_;
  std::optional<OpenDrive> openDrive_;
  std::optional<OpenSession> openSession_;
};

// The files' header lines and lines (no line break): UTF-8, fields by RFC
// 4180, dates "yyyy-mm-dd", times "hh:nn:ss", distances in metres with
// three decimals, speeds in km/h with one, positions with six, states of
// charge as the GPS file gives them (at most three decimals), Cut "start",
// "end", "both" or empty.
std::string drivesHeader();
std::string driveLine(const Drive& drive, std::string_view gpsFile);
std::string chargesHeader();
std::string sessionLine(const ChargingSession& session, std::string_view gpsFile);
std::string qualityHeader();
std::string qualityLine(const DayQuality& day, std::string_view gpsFile);

}  // namespace core

#endif  // VOLTARYN_CORE_DRIVES_DRIVE_EVENTS_H_
