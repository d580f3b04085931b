/*
 * Reads the day records of BigData into ChartDay values and gives the number and charging rules
 * that the charts apply to them. readChartDays builds one SELECT of kChartDayColumns, adds the
 * caller's WHERE text when there is one, orders by rowid, and maps each row by column position
 * through selectRows. columnNumber turns any cell into a double, and chargedOn judges a record
 * after it is read.
 */
#include "core/charts/chart_day.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/store/row_view.h"
#include "core/store/select_rows.h"
#include "core/store/table_sql.h"

namespace core {
// Only Integer and Real cells give a number; NULL, text and every other kind fall to NaN, which
// the charts treat as a missing value.
double columnNumber(const RowView& row, int column) {
  switch (row.kind(column)) {
    case CellKind::Integer:
      return static_cast<double>(row.integer(column));
    case CellKind::Real:
      return row.real(column);
    default:
      return std::numeric_limits<double>::quiet_NaN();
  }
}

bool chargedOn(const ChartDay& day) {
  // An empty ChrTime (how a NULL text is read) is not charged, and neither is any text containing
  // "00:00:00": "01:02:03" charged, "00:00:00" not.
  return !day.chrTime.empty() && day.chrTime.find("00:00:00") == std::string::npos;
}

std::vector<ChartDay> readChartDays(Connection& connection, std::string_view whereSql,
                                    std::span<const Value> parameters) {
  std::string sql = "SELECT " + selectList(kChartDayColumns) + " FROM BigData";
  if (!whereSql.empty()) sql += " WHERE " + std::string(whereSql);
  // Rowid order keeps the days in table order, which the scatter points and the tests' ORDER BY
  // rowid queries rely on.
  sql += " ORDER BY rowid";
  std::vector<ChartDay> days;
  selectRows(connection, sql, parameters, [&days](const RowView& row) {
    ChartDay& day = days.emplace_back();
    // The indices follow kChartDayColumns position by position, so reordering that array means
    // renumbering every line here.
    day.group = columnNumber(row, 0);
    day.carNo = row.text(1);
    day.date = row.text(2);
    day.distGps = columnNumber(row, 3);
    day.runDays = columnNumber(row, 4);
    day.chargeDays = columnNumber(row, 5);
    day.chrTime = row.text(6);
    day.chrStart = row.text(7);
    day.socStart = columnNumber(row, 8);
    day.socEnd = columnNumber(row, 9);
    day.lat = columnNumber(row, 10);
    day.lon = columnNumber(row, 11);
  });
  return days;
}

}  // namespace core
