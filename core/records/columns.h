#ifndef VOLTARYN_CORE_RECORDS_COLUMNS_H_
#define VOLTARYN_CORE_RECORDS_COLUMNS_H_

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace core {

// The catalogue of columns: every table of the database and every file
// whose lines fill one — the merged table (table BigData) and the drives,
// charges and day quality files (tables Drives, Charges, DayQuality) — is
// described here once, column by column. The CREATE TABLE and INSERT
// statements, the event files' header lines, the grids' titles, units,
// decimals and tool tips and the charts' select lists are all taken from
// these descriptions; a new table is a new array here.

enum class ColumnType { Integer, Real, Text };

// Marks a unit or tool-tip text for the window's translation: the window
// translates it in context "core::columns", and lupdate reads this mark as
// QT_TR_NOOP (app/CMakeLists.txt). The core keeps the Korean text.
#define COLUMN_TIP(text) text

struct Column {
  std::string_view name;  // as the files' headers and the table spell it
  ColumnType type;        // the declared SQL type: INTEGER, REAL or TEXT
  // Characters of a text the grid shows before "..."; 0: shown whole.
  int width = 0;
  // Decimals the grid shows a real with; -1: the value's own text.
  int decimals = -1;
  // The unit line under the grid's title and the title's tool tip, texts
  // the window translates; empty and null: none.
  const char* unit = "";
  const char* tip = nullptr;
};

// "INTEGER", "REAL" or "TEXT".
constexpr std::string_view sqlTypeName(ColumnType type) {
  return type == ColumnType::Integer ? "INTEGER" : type == ColumnType::Real ? "REAL" : "TEXT";
}

namespace columns {
using T = ColumnType;

// Table BigData: "No", the running number the merge gives a line, then the
// 21 columns of a day record in the order of the day summary header
// (core/records/day_record_format.h). The grid clips texts at 10
// characters, a file name and a usage at 20.
inline constexpr std::array<Column, 22> kBigData{{
    {"No", T::Integer, 10, -1, "", COLUMN_TIP("병합 표의 행 번호")},
    {"Groups", T::Integer, 10, -1, "", COLUMN_TIP("세부과제 번호")},
    {"CarNO", T::Text, 10, -1, "", COLUMN_TIP("차량 번호")},
    {"Dates", T::Text, 10, -1, "", COLUMN_TIP("날짜 (yyyy-mm-dd)")},
    {"DistGPS", T::Integer, 10, -1, "m", COLUMN_TIP("GPS 주행 거리 (m)")},
    {"DistCan", T::Integer, 10, -1, "m", COLUMN_TIP("차속 주행 거리 (m)")},
    {"MaxR", T::Integer, 10, -1, "m", COLUMN_TIP("출발점에서 가장 먼 거리 (m)")},
    {"RunTime", T::Text, 10, -1, "h:mm:ss", COLUMN_TIP("주행 시간 (h:mm:ss)")},
    {"RunStart", T::Text, 10, -1, "hh:mm:ss", COLUMN_TIP("주행 시작 시각 (hh:mm:ss)")},
    {"ChrTime", T::Text, 10, -1, "h:mm:ss", COLUMN_TIP("충전 시간 (h:mm:ss)")},
    {"ChrStart", T::Text, 10, -1, "hh:mm:ss", COLUMN_TIP("충전 시작 시각 (hh:mm:ss)")},
    // Day fractions to 4 decimals (about 9 seconds), positions to 6 (about
    // 0.1 metre).
    {"fRuntime", T::Real, 10, 4, COLUMN_TIP("일"), COLUMN_TIP("주행 시간 (일, 24 h = 1)")},
    {"fChrTime", T::Real, 10, 4, COLUMN_TIP("일"), COLUMN_TIP("충전 시간 (일, 24 h = 1)")},
    {"SOCstr", T::Integer, 10, -1, "%", COLUMN_TIP("하루 시작 충전 상태 (%)")},
    {"SOCend", T::Integer, 10, -1, "%", COLUMN_TIP("하루 끝 충전 상태 (%)")},
    {"GPS-File", T::Text, 20, -1, "", COLUMN_TIP("차량 기록 파일 이름")},
    // The day's line range in its GPS file: read, not shown.
    {"GPS-str", T::Integer, 10},
    {"GPS-end", T::Integer, 10},
    {"GPS-Lat", T::Real, 10, 6, "°", COLUMN_TIP("마지막 위치의 위도 (°)")},
    {"GPS-Lon", T::Real, 10, 6, "°", COLUMN_TIP("마지막 위치의 경도 (°)")},
    {"Region", T::Text, 10, -1, "", COLUMN_TIP("지역")},
    {"Usage", T::Text, 20, -1, "", COLUMN_TIP("용도")},
}};

inline constexpr const char* kSecondsTip = COLUMN_TIP("초 (s)");
inline constexpr const char* kMetresTip = COLUMN_TIP("미터 (m)");
inline constexpr const char* kDegreesTip = COLUMN_TIP("도 (°)");
inline constexpr const char* kLineTip = COLUMN_TIP("GPS 파일의 줄 번호");
inline constexpr const char* kCutTip = COLUMN_TIP("로그의 시작·끝에서 잘림: start, end, both");

// Table Drives and the drives files (doc/drives_and_charges.md).
inline constexpr Column kDrives[] = {
    {"Groups", T::Integer},
    {"CarNO", T::Text},
    {"StartDate", T::Text},
    {"StartTime", T::Text},
    {"EndDate", T::Text},
    {"EndTime", T::Text},
    {"Seconds", T::Integer, 0, -1, "s", kSecondsTip},
    {"Rows", T::Integer},
    {"DistGPS", T::Real, 0, -1, "m", kMetresTip},
    {"DistCan", T::Real, 0, -1, "m", kMetresTip},
    {"MaxSpeed", T::Real, 0, -1, "km/h", "km/h"},
    {"SOCstart", T::Real, 0, -1, "%", "SOC %"},
    {"SOCend", T::Real, 0, -1, "%", "SOC %"},
    {"SOCused", T::Real, 0, -1, "%p", COLUMN_TIP("SOC %p")},
    {"SOCper100km", T::Real, 0, -1, "%p / 100 km", COLUMN_TIP("SOC %p / 100 km")},
    {"StartLat", T::Real, 0, -1, "°", kDegreesTip},
    {"StartLon", T::Real, 0, -1, "°", kDegreesTip},
    {"EndLat", T::Real, 0, -1, "°", kDegreesTip},
    {"EndLon", T::Real, 0, -1, "°", kDegreesTip},
    {"GPS-File", T::Text},
    {"GPS-str", T::Integer, 0, -1, "", kLineTip},
    {"GPS-end", T::Integer, 0, -1, "", kLineTip},
    {"Region", T::Text},
    {"Usage", T::Text},
    {"Cut", T::Text, 0, -1, "", kCutTip},
};

// Table Charges and the charges files.
inline constexpr Column kCharges[] = {
    {"Groups", T::Integer},
    {"CarNO", T::Text},
    {"StartDate", T::Text},
    {"StartTime", T::Text},
    {"EndDate", T::Text},
    {"EndTime", T::Text},
    {"Seconds", T::Integer, 0, -1, "s", kSecondsTip},
    {"Rows", T::Integer},
    {"SOCstart", T::Real, 0, -1, "%", "SOC %"},
    {"SOCend", T::Real, 0, -1, "%", "SOC %"},
    {"SOCgained", T::Real, 0, -1, "%p", COLUMN_TIP("SOC %p")},
    {"Lat", T::Real, 0, -1, "°", kDegreesTip},
    {"Lon", T::Real, 0, -1, "°", kDegreesTip},
    {"GPS-File", T::Text},
    {"GPS-str", T::Integer, 0, -1, "", kLineTip},
    {"GPS-end", T::Integer, 0, -1, "", kLineTip},
    {"Region", T::Text},
    {"Usage", T::Text},
    {"Cut", T::Text, 0, -1, "", kCutTip},
};

// Table DayQuality and the day quality files.
inline constexpr Column kQuality[] = {
    {"Groups", T::Integer},
    {"CarNO", T::Text},
    {"Dates", T::Text},
    {"Rows", T::Integer},
    {"LongestGap", T::Integer, 0, -1, "s", kSecondsTip},
    {"GapsOver60", T::Integer},
    {"RejectedSteps", T::Integer},
    {"GPS-File", T::Text},
    {"GPS-str", T::Integer, 0, -1, "", kLineTip},
    {"GPS-end", T::Integer, 0, -1, "", kLineTip},
    {"Region", T::Text},
    {"Usage", T::Text},
};

// Table Stops, the stops files beside the logs and the merged one
// (doc/places_and_energy.md); Place and Base are filled in the merged file.
inline constexpr Column kStops[] = {
    {"Groups", T::Integer},
    {"CarNO", T::Text},
    {"Region", T::Text},
    {"Usage", T::Text},
    {"StartDate", T::Text},
    {"StartTime", T::Text},
    {"EndDate", T::Text},
    {"EndTime", T::Text},
    {"Seconds", T::Integer, 0, -1, "s", kSecondsTip},
    {"Lat", T::Real, 0, -1, "°", kDegreesTip},
    {"Lon", T::Real, 0, -1, "°", kDegreesTip},
    {"Move", T::Real, 0, -1, "m", kMetresTip},
    {"SOCstart", T::Real, 0, -1, "%", "SOC %"},
    {"SOCend", T::Real, 0, -1, "%", "SOC %"},
    {"Charges", T::Integer},
    {"SOCcharged", T::Real, 0, -1, "%p", COLUMN_TIP("SOC %p")},
    {"Gap", T::Integer, 0, -1, "s", kSecondsTip},
    {"Place", T::Integer},
    {"Base", T::Integer},
    {"GPS-File", T::Text},
    {"GPS-str", T::Integer, 0, -1, "", kLineTip},
    {"GPS-end", T::Integer, 0, -1, "", kLineTip},
};

// Table Places and the merged places file: the fleet's, none beside a log.
inline constexpr Column kPlaces[] = {
    {"Place", T::Integer},
    {"Lat", T::Real, 0, -1, "°", kDegreesTip},
    {"Lon", T::Real, 0, -1, "°", kDegreesTip},
    {"Radius", T::Real, 0, -1, "m", kMetresTip},
    {"Stops", T::Integer},
    {"Vehicles", T::Integer},
    {"Charges", T::Integer},
    {"SOCcharged", T::Real, 0, -1, "%p", COLUMN_TIP("SOC %p")},
    {"Hours", T::Real, 0, -1, "h", "h"},
    {"FirstDate", T::Text},
    {"LastDate", T::Text},
    {"BaseOf", T::Integer},
};

}  // namespace columns

// The index of the column `name` in `columns`, names compared exactly;
// -1 for none.
constexpr int findColumn(std::span<const Column> columns, std::string_view name) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// True when `columns` holds every one of `names`; for static_assert on the
// columns a reader picks by name.
constexpr bool hasColumns(std::span<const Column> columns,
                          std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    if (findColumn(columns, name) < 0) return false;
  }
  return true;
}

// The column `name` of `columns`, which must hold it.
constexpr const Column& columnNamed(std::span<const Column> columns, std::string_view name) {
  return columns[static_cast<std::size_t>(findColumn(columns, name))];
}

}  // namespace core

#undef COLUMN_TIP

#endif  // VOLTARYN_CORE_RECORDS_COLUMNS_H_
