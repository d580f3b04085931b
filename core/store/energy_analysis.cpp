/*
 * Computes the energy analysis tables. Each one runs SQL selects over the Drives, Charges, Stops
 * and BigData tables of a SQLite connection, folds the rows in memory and streams the result rows
 * into a RowSink. runEnergyAnalysis looks the name up in kAnalyses, connects, checks that each
 * event table the analysis reads has all its columns, and then calls the analysis function. Each
 * analysis reads through FilteredSelect, which binds the DayFilter texts as parameters. It writes
 * through Output, which calls begin in its constructor and end only when end() is called. Date and
 * time texts are parsed into day numbers and seconds, from which weekdays, ISO weeks and hour
 * slices are computed.
 */
#include "core/store/energy_analysis.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/records/event_tables.h"
#include "core/store/big_data_store.h"
#include "core/store/day_query.h"
#include "core/store/row_view.h"
#include "core/store/sqlite_statement.h"

namespace core {

namespace {

constexpr double kMinBandDistance = 1000;  // metres: shorter drives are left out of speed bands
constexpr double kBandWidth = 10;          // km/h
// parked-loss counts a stop only if it lasted at least kParkedSeconds and moved less than
// kParkedMove metres.
constexpr std::int64_t kParkedSeconds = 21600;  // 6 h
constexpr double kParkedMove = 100;             // metres
constexpr int kSocBands = 20;                   // 5 % each
constexpr std::int64_t kDaySeconds = 86400;

// Appended to the missing-table and missing-column errors of the event tables.
const char kEventHint[] = "make it with the drives step, merge and voltaryn-cli load-db";

// The table must be there with every column of its files, as readEvents
// requires it.
void requireEventTable(Connection& connection, const EventTable& table) {
  if (!tableExists(connection, table.table)) {
    throw Error("No table " + std::string(table.table) + " in \"" + connection.database() + "\"; " +
                kEventHint);
  }
  Statement info(connection.handle(), "SELECT name FROM pragma_table_info(?1)");
  info.bind(1, std::string(table.table));
  std::set<std::string> present;
  while (info.step()) present.insert(std::get<std::string>(info.column(0)));
  // Columns are checked in the order of table.columns, and the first missing one throws, so only
  // one column is ever named.
  for (const Column& column : table.columns) {
    if (present.contains(std::string(column.name))) continue;
    throw Error("No column " + std::string(column.name) + " in table " + std::string(table.table) +
                " of \"" + connection.database() + "\"; " + kEventHint);
  }
}

// A select of `table`'s rows that the filter keeps and `extra` (SQL of
// constants only) allows, its filter texts bound.
class FilteredSelect {
 public:
  // where_ is built before stmt_ because members initialise in declaration order, and the
  // statement text reads where_.sql.
  FilteredSelect(Connection& connection, const EventTable& table, const DayFilter& filter,
                 const std::string& columns, const std::string& extra = {},
                 const std::string& tail = {})
      : where_(eventWhere(table, filter)),
        stmt_(connection.handle(), "SELECT " + columns + " FROM " + quoteIdentifier(table.table) +
                                       whereSql(where_.sql, extra) + tail) {
    // The filter parameters are bound in order starting at 1, so the ?-placeholders of where_.sql
    // must come before any placeholder added through `extra` or `tail`.
    for (std::size_t i = 0; i < where_.parameters.size(); ++i)
      stmt_.bind(static_cast<int>(i) + 1, where_.parameters[i]);
  }
  bool step() { return stmt_.step(); }
  Value column(int index) const { return stmt_.column(index); }
  // real and integer read through the SQLite C API, which turns a NULL column into 0.0 or 0.
  double real(int index) const { return sqlite3_column_double(stmt_.get(), index); }
  std::int64_t integer(int index) const { return sqlite3_column_int64(stmt_.get(), index); }
  // A NULL column gives an empty string, so callers can test usage.empty() and key maps on it.
  std::string text(int index) const {
    const Value v = stmt_.column(index);
    return std::holds_alternative<std::monostate>(v) ? std::string() : valueText(v);
  }

 private:
  // The filter is parenthesised so that an OR inside it stays within the AND. For example, filter
  // "a OR b" with extra "c" gives " WHERE (a OR b) AND c".
  static std::string whereSql(const std::string& filter, const std::string& extra) {
    if (filter.empty() && extra.empty()) return {};
    if (filter.empty()) return " WHERE " + extra;
    if (extra.empty()) return " WHERE " + filter;
    return " WHERE (" + filter + ") AND " + extra;
  }

  // Declared before stmt_ on purpose: swapping the two would build the statement from an empty
  // where_.
  SqlWhere where_;
  Statement stmt_;
};

// `x` rounded to `decimals` decimals (half away from zero), never -0.
Value rounded(double x, int decimals) {
  // Example: rounded(26.6666, 2) scales to 2666.66, rounds to 2667 and returns 26.67. Rounding
  // -0.0001 to 2 decimals gives -0.0, which compares equal to 0 and is replaced by 0.0.
  const double scale = std::pow(10.0, decimals);
  const double r = std::round(x * scale) / scale;
  return r == 0 ? 0.0 : r;
}

// The median: the middle value, or the mean of the two middle ones.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A thin wrapper over a RowSink: the constructor sends the header, row() wraps each value vector
// in a RowView, and end() must be called after the last row.
class Output {
 public:
  Output(RowSink& sink, std::vector<std::string> names) : sink_(sink) { sink_.begin(names); }
  void row(const std::vector<Value>& values) { sink_.row(RowView(values)); }
  void end() { sink_.end(); }

 private:
  RowSink& sink_;
};

// Days since 1970-01-01 of "yyyy-mm-dd" in table `table`.
std::int64_t dayNumber(const std::string& text, std::string_view table, Connection& connection) {
  int y = 0;
  unsigned m = 0, d = 0;
  char tail = 0;
  // The size check and a sscanf count of exactly 3 reject any trailing character. date.ok()
  // rejects impossible days such as "2021-02-30". Example: "2021-03-01" is day 18687.
  if (text.size() == 10 && std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) == 3) {
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{m},
                                           std::chrono::day{d}};
    if (date.ok()) return std::chrono::sys_days{date}.time_since_epoch().count();
  }
  throw Error("Table " + std::string(table) + " of \"" + connection.database() + "\": '" + text +
              "' is not a date (yyyy-mm-dd)");
}

std::int64_t secondOfDay(const std::string& text, std::string_view table, Connection& connection) {
  unsigned h = 0, n = 0, s = 0;
  char tail = 0;
  // Each part is range-checked, so "24:00:00" throws. Example: "10:15:00" gives 36900.
  if (text.size() == 8 && std::sscanf(text.c_str(), "%2u:%2u:%2u%c", &h, &n, &s, &tail) == 3 &&
      h < 24 && n < 60 && s < 60) {
    return h * 3600 + n * 60 + s;
  }
  throw Error("Table " + std::string(table) + " of \"" + connection.database() + "\": '" + text +
              "' is not a time (hh:mm:ss)");
}

// a / b rounded down, for a before 1970 too (b > 0).
std::int64_t floorDivide(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

// 1 = Monday .. 7 = Sunday; day 0 (1970-01-01) was a Thursday.
int isoWeekday(std::int64_t day) { return static_cast<int>(((day % 7) + 7 + 3) % 7) + 1; }

// "YYYY-Www" of the ISO week holding `day`: the year of its Thursday.
std::string isoWeek(std::int64_t day) {
  // The week number counts whole weeks from January 1 of the Thursday's year. Example: 2021-01-01
  // (day 18628, a Friday) has its Thursday on day 18627 in 2020. January 1, 2020 is day 18262, and
  // 365 / 7 + 1 = 53, giving "2020-W53".
  const std::int64_t thursday = day - isoWeekday(day) + 4;
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{thursday}}};
  const std::chrono::year_month_day january1{date.year(), std::chrono::January,
                                             std::chrono::day{1}};
  const std::int64_t first = std::chrono::sys_days{january1}.time_since_epoch().count();
  // "YYYY-Www" takes 8 characters plus the terminator, well within 16.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-W%02d", static_cast<int>(date.year()),
                static_cast<int>((thursday - first) / 7 + 1));
  return text;
}

// --- speed-bands -------------------------------------------------------------

void speedBands(Connection& connection, const DayFilter& filter, EnergyPeriod, RowSink& sink) {
  // Whole bands of the average speed; the drive's speed is above 0.
  const std::string band =
      "CAST(\"DistGPS\" * 3.6 / \"Seconds\" / " + std::to_string(kBandWidth) + " AS INTEGER)";
  // The band is the average speed in km/h divided by 10, truncated toward zero. For example, 5000
  // m in 600 s is 30 km/h, which gives band 3, i.e. 30 to 40. Requiring Seconds > 0 keeps the
  // division defined.
  FilteredSelect select(
      connection, kDrivesTable, filter,
      "\"Usage\", " + band + ", count(*), sum(\"DistGPS\"), sum(\"SOCused\")",
      "\"DistGPS\" >= " + std::to_string(kMinBandDistance) + " AND \"Seconds\" > 0",
      " GROUP BY 1, 2 ORDER BY 1, 2");
  Output out(sink, {"Usage", "BandFrom", "BandTo", "Drives", "Km", "SOCper100km"});
  while (select.step()) {
    // SOCper100km divides summed SOC by summed metres, so each band is weighted by distance. For
    // example, 4 %p over 15000 m gives 26.67. metres is at least kMinBandDistance, so the division
    // never meets zero.
    const std::int64_t from = select.integer(1) * static_cast<std::int64_t>(kBandWidth);
    const double metres = select.real(3);
    out.row({select.column(0), from, from + static_cast<std::int64_t>(kBandWidth),
             select.integer(2), rounded(metres / 1000, 1),
             rounded(select.real(4) / metres * 100000, 2)});
  }
  out.end();
}

// --- km-per-charge -----------------------------------------------------------

void kmPerCharge(Connection& connection, const DayFilter& filter, EnergyPeriod, RowSink& sink) {
  // The cohort is every car of the usage that the other filters keep; the
  // car filter picks the rows shown.
  DayFilter cohortFilter = filter;
  // Clearing the car pattern keeps every car in the query, so the cohort medians do not depend on
  // the car filter. The pattern only marks which rows are printed.
  cohortFilter.carNo.clear();
  // The constant 1 makes every group shown when no car pattern is given.
  std::string shown = "1";
  if (!filter.carNo.empty()) {
    // The car's pattern is the parameter after the other filters'.
    shown = "\"CarNO\" GLOB ?" +
            std::to_string(eventWhere(kDrivesTable, cohortFilter).parameters.size() + 1);
  }
  struct CarMonth {
    std::string car, usage, month;
    std::int64_t drives = 0;
    double metres = 0, soc = 0;
    bool shown = false;
    // Kilometres per 100 % of charge: metres / 1000 / soc * 100, which reduces to metres / soc /
    // 10. For example, 20000 m on 5 %p gives 400.
    double km() const { return metres / soc / 10; }
  };
  std::vector<CarMonth> rows;
  {
    const SqlWhere where = eventWhere(kDrivesTable, cohortFilter);
    // Groups by car, Usage and the month (the first 7 characters of StartDate). SOCused > 0 drops
    // drives that used nothing, so a group's summed soc is positive and km() never divides by
    // zero. max(shown) is 1 when any drive of the group matches the car pattern.
    std::string sql =
        "SELECT \"CarNO\", \"Usage\", substr(\"StartDate\", 1, 7), count(*), sum(\"DistGPS\"),"
        " sum(\"SOCused\"), max(" +
        shown + ") FROM \"Drives\" WHERE " + (where.sql.empty() ? "" : "(" + where.sql + ") AND ") +
        "\"SOCused\" > 0 GROUP BY 1, 2, 3 ORDER BY 1, 3, 2";
    Statement stmt(connection.handle(), sql);
    int index = 1;
    for (const Value& v : where.parameters) stmt.bind(index++, v);
    // The pattern goes through likeToGlob and is wrapped in * on both sides, so it may match
    // anywhere in CarNO.
    if (!filter.carNo.empty()) stmt.bind(index, "*" + likeToGlob(filter.carNo) + "*");
    while (stmt.step()) {
      CarMonth row;
      row.car = valueText(stmt.column(0));
      row.usage = valueText(stmt.column(1));
      row.month = valueText(stmt.column(2));
      row.drives = sqlite3_column_int64(stmt.get(), 3);
      row.metres = sqlite3_column_double(stmt.get(), 4);
      row.soc = sqlite3_column_double(stmt.get(), 5);
      row.shown = sqlite3_column_int64(stmt.get(), 6) != 0;
      rows.push_back(std::move(row));
    }
  }
  // Each cohort holds the km per charge of every car of that Usage and month, including the rows
  // that are not shown.
  std::map<std::pair<std::string, std::string>, std::vector<double>> cohorts;
  for (const CarMonth& row : rows) cohorts[{row.usage, row.month}].push_back(row.km());
  Output out(sink, {"CarNO", "Usage", "Month", "Drives", "Km", "SOCused", "KmPerCharge",
                    "CohortCars", "CohortMedian"});
  for (const CarMonth& row : rows) {
    if (!row.shown) continue;
    // Never empty, because the row's own value was added to it above.
    const std::vector<double>& cohort = cohorts[{row.usage, row.month}];
    out.row({row.car, row.usage, row.month, row.drives, rounded(row.metres / 1000, 1),
             rounded(row.soc, 2), rounded(row.km(), 1), static_cast<std::int64_t>(cohort.size()),
             rounded(median(cohort), 1)});
  }
  out.end();
}

// --- parked-loss -------------------------------------------------------------

void parkedLoss(Connection& connection, const DayFilter& filter, EnergyPeriod, RowSink& sink) {
  // socs gathers the distinct SOC values a car reports. Their smallest gap is taken as its SOC
  // step; for example, 55 and 55.5 give 0.5.
  struct Car {
    std::string usage;
    std::set<double> socs;
    std::vector<double> losses;  // %p per day
  };
  std::map<std::string, Car> cars;
  FilteredSelect select(connection, kStopsTable, filter,
                        "\"CarNO\", \"Usage\", \"Seconds\", \"Move\", \"SOCstart\", \"SOCend\","
                        " \"Charges\"");
  while (select.step()) {
    // The map is keyed by CarNO, so output is sorted by car. Usage comes from the first stop that
    // has one.
    Car& car = cars[select.text(0)];
    if (car.usage.empty()) car.usage = select.text(1);
    const std::int64_t seconds = select.integer(2);
    const double socStart = select.real(4), socEnd = select.real(5);
    car.socs.insert(socStart);
    car.socs.insert(socEnd);
    // The loss is scaled to a whole day. For example, a drop from 80 to 79 over 43200 s gives 1 /
    // 43200 * 86400 = 2 %p a day.
    if (select.integer(6) == 0 && seconds >= kParkedSeconds && select.real(3) < kParkedMove) {
      car.losses.push_back((socStart - socEnd) / static_cast<double>(seconds) * kDaySeconds);
    }
  }
  Output out(sink, {"CarNO", "Usage", "Stops", "LossPerDay", "SOCstep"});
  for (const auto& [carNo, car] : cars) {
    // Stays at index 0 (an unset Value) when fewer than two distinct SOC values exist, so a car
    // with one value prints an empty SOCstep.
    Value step;
    for (auto it = car.socs.begin(); it != car.socs.end() && std::next(it) != car.socs.end();
         ++it) {
      const double difference = *std::next(it) - *it;
      if (step.index() == 0 || difference < std::get<double>(step)) step = difference;
    }
    if (step.index() != 0) step = rounded(std::get<double>(step), 3);
    Value loss;
    if (!car.losses.empty()) loss = rounded(median(car.losses), 2);
    out.row({carNo, car.usage, static_cast<std::int64_t>(car.losses.size()), std::move(loss),
             std::move(step)});
  }
  out.end();
}

// --- load-profile ------------------------------------------------------------

void loadProfile(Connection& connection, const DayFilter& filter, EnergyPeriod, RowSink& sink) {
  // Checked here because kAnalyses lists only Charges for load-profile.
  if (!tableExists(connection, "BigData")) {
    throw Error("No table BigData in \"" + connection.database() +
                "\"; load one with voltaryn-cli load-db");
  }
  // The whole days from the first to the last day record the filter keeps.
  std::int64_t first = 0, last = -1;
  {
    const SqlWhere where = dayWhere(filter);
    Statement days(connection.handle(), "SELECT min(\"Dates\"), max(\"Dates\") FROM BigData" +
                                            (where.sql.empty() ? "" : " WHERE " + where.sql));
    for (std::size_t i = 0; i < where.parameters.size(); ++i)
      days.bind(static_cast<int>(i) + 1, where.parameters[i]);
    days.step();
    // min is NULL only when the filter keeps no day records.
    if (sqlite3_column_type(days.get(), 0) != SQLITE_NULL) {
      first = dayNumber(valueText(days.column(0)), "BigData", connection);
      last = dayNumber(valueText(days.column(1)), "BigData", connection);
    }
  }
  std::array<std::int64_t, 7> occurrences{};
  // Example: 2021-03-06 to 2021-03-15 spans ten days, so Saturday, Sunday and Monday count 2 and
  // the other days count 1.
  for (std::int64_t day = first; day <= last; ++day) ++occurrences[isoWeekday(day) - 1];
  // The window runs from midnight of the first day up to, but not including, midnight after the
  // last day.
  const std::int64_t windowStart = first * kDaySeconds, windowEnd = (last + 1) * kDaySeconds;

  std::array<double, 7 * 24> seconds{};
  FilteredSelect select(connection, kChargesTable, filter,
                        "\"StartDate\", \"StartTime\", \"EndDate\", \"EndTime\"");
  while (select.step()) {
    std::int64_t from = dayNumber(select.text(0), "Charges", connection) * kDaySeconds +
                        secondOfDay(select.text(1), "Charges", connection);
    std::int64_t to = dayNumber(select.text(2), "Charges", connection) * kDaySeconds +
                      secondOfDay(select.text(3), "Charges", connection);
    // Clipping to the window drops charging outside it. A session wholly outside ends with from >=
    // to and adds nothing.
    from = std::max(from, windowStart);
    to = std::min(to, windowEnd);
    // Each session is split at hour boundaries. Example: Sunday 23:30 to Monday 00:45 adds 1800 s
    // to Sunday hour 23 and 2700 s to Monday hour 0.
    while (from < to) {
      const std::int64_t hour = floorDivide(from, 3600);
      const std::int64_t next = std::min(to, (hour + 1) * 3600);
      const int weekday = isoWeekday(floorDivide(hour, 24));
      // Slot = (weekday - 1) * 24 + hour of day. floorDivide keeps pre-1970 hours in range.
      seconds[static_cast<std::size_t>((weekday - 1) * 24 + (hour - floorDivide(hour, 24) * 24))] +=
          static_cast<double>(next - from);
      from = next;
    }
  }
  Output out(sink, {"Weekday", "Hour", "Vehicles"});
  for (int weekday = 1; weekday <= 7; ++weekday) {
    for (int hour = 0; hour < 24; ++hour) {
      const std::int64_t times = occurrences[static_cast<std::size_t>(weekday - 1)];
      const double charged = seconds[static_cast<std::size_t>((weekday - 1) * 24 + hour)];
      Value vehicles;  // NULL: the hour never occurs in the days
      // Charged seconds over the hours of that slot in the window. Example: 2700 s / (3600 * 2
      // Mondays) = 0.375.
      if (times > 0) vehicles = rounded(charged / (3600.0 * static_cast<double>(times)), 3);
      out.row({std::int64_t{weekday}, std::int64_t{hour}, std::move(vehicles)});
    }
  }
  out.end();
}

// --- soc-at-charge -----------------------------------------------------------

void socAtCharge(Connection& connection, const DayFilter& filter, EnergyPeriod, RowSink& sink) {
  std::array<std::int64_t, kSocBands> atStart{}, atEnd{};
  // 5 % bands from 0; 100 % belongs to the last, 95 to 100.
  const auto count = [](std::array<std::int64_t, kSocBands>& bands, double soc) {
    // Values outside 0 to 100, and NaN (where both comparisons fail), are not counted.
    if (!(soc >= 0 && soc <= 100)) return;
    // Examples: 4.9 goes to band 0 and 47.5 to band 9. 100 would index 20, so it is clamped into
    // band 19.
    bands[static_cast<std::size_t>(std::min(kSocBands - 1, static_cast<int>(soc / 5)))] += 1;
  };
  FilteredSelect select(connection, kChargesTable, filter, "\"SOCstart\", \"SOCend\"");
  while (select.step()) {
    count(atStart, select.real(0));
    count(atEnd, select.real(1));
  }
  Output out(sink, {"BandFrom", "BandTo", "AtStart", "AtEnd"});
  for (int band = 0; band < kSocBands; ++band) {
    out.row({std::int64_t{band * 5}, std::int64_t{band * 5 + 5},
             atStart[static_cast<std::size_t>(band)], atEnd[static_cast<std::size_t>(band)]});
  }
  out.end();
}

// --- periods -----------------------------------------------------------------

void periods(Connection& connection, const DayFilter& filter, EnergyPeriod period, RowSink& sink) {
  // days collects distinct drive dates only, so a period with charges but no drives shows 0 days.
  struct Totals {
    std::set<std::string> days;
    double metres = 0, seconds = 0, socUsed = 0, socGained = 0;
    std::int64_t sessions = 0;
  };
  std::map<std::pair<std::string, std::string>, Totals> totals;
  // Every date goes through dayNumber, even for months, so a bad date throws an error that names
  // its table.
  const auto periodOf = [&](const std::string& date, std::string_view table) {
    const std::int64_t day = dayNumber(date, table, connection);
    return period == EnergyPeriod::Week ? isoWeek(day) : date.substr(0, 7);
  };
  FilteredSelect drives(connection, kDrivesTable, filter,
                        "\"CarNO\", \"StartDate\", \"DistGPS\", \"Seconds\", \"SOCused\"");
  while (drives.step()) {
    const std::string date = drives.text(1);
    // Drives and charges share one map keyed by car and period, so each output row joins both
    // tables.
    Totals& t = totals[{drives.text(0), periodOf(date, "Drives")}];
    t.days.insert(date);
    t.metres += drives.real(2);
    t.seconds += drives.real(3);
    t.socUsed += drives.real(4);
  }
  FilteredSelect charges(connection, kChargesTable, filter,
                         "\"CarNO\", \"StartDate\", \"SOCgained\"");
  while (charges.step()) {
    Totals& t = totals[{charges.text(0), periodOf(charges.text(1), "Charges")}];
    t.sessions += 1;
    t.socGained += charges.real(2);
  }
  Output out(sink, {"CarNO", period == EnergyPeriod::Week ? "Week" : "Month", "Days", "Km", "Hours",
                    "Charges", "SOCgained", "SOCper100km"});
  for (const auto& [key, t] : totals) {
    Value socPer100km;  // NULL without distance
    // Left NULL when the period has no distance, e.g. a week that has only charging.
    if (t.metres > 0) socPer100km = rounded(t.socUsed / t.metres * 100000, 2);
    out.row({key.first, key.second, static_cast<std::int64_t>(t.days.size()),
             rounded(t.metres / 1000, 1), rounded(t.seconds / 3600, 2), t.sessions,
             rounded(t.socGained, 1), std::move(socPer100km)});
  }
  out.end();
}

// One analysis: its name, the event tables it reads (each required with
// every column of its files before it runs) and how it computes.
struct Analysis {
  std::string_view name;
  // Two slots. nullptr marks an unused slot and is skipped by runEnergyAnalysis.
  std::array<const EventTable*, 2> tables;
  void (*compute)(Connection&, const DayFilter&, EnergyPeriod, RowSink&);
};

// This order is the order of energyAnalysisNames().
constexpr Analysis kAnalyses[] = {
    {"speed-bands", {&kDrivesTable, nullptr}, speedBands},
    {"km-per-charge", {&kDrivesTable, nullptr}, kmPerCharge},
    {"parked-loss", {&kStopsTable, nullptr}, parkedLoss},
    {"load-profile", {&kChargesTable, nullptr}, loadProfile},
    {"soc-at-charge", {&kChargesTable, nullptr}, socAtCharge},
    {"periods", {&kDrivesTable, &kChargesTable}, periods},
};

// Built at compile time from kAnalyses, so the name list always matches the table.
constexpr std::array<std::string_view, std::size(kAnalyses)> kNames = [] {
  std::array<std::string_view, std::size(kAnalyses)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kAnalyses[i].name;
  return names;
}();

}  // namespace

// The span views a namespace-scope array and stays valid for the life of the program.
std::span<const std::string_view> energyAnalysisNames() { return kNames; }

bool isEnergyAnalysis(std::string_view name) {
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

void runEnergyAnalysis(Connection& connection, std::string_view name, const DayFilter& filter,
                       EnergyPeriod period, RowSink& sink) {
  for (const Analysis& analysis : kAnalyses) {
    if (analysis.name != name) continue;
    // Connects only once the name is found, so an unknown name throws without touching the
    // database.
    connection.connect();
    // Every table is checked before compute runs, so a missing table or column throws before the
    // sink receives its header.
    for (const EventTable* table : analysis.tables) {
      if (table != nullptr) requireEventTable(connection, *table);
    }
    analysis.compute(connection, filter, period, sink);
    return;
  }
  // Reached only when no entry of kAnalyses carries the name.
  throw Error("No analysis " + std::string(name));
}

}  // namespace core
