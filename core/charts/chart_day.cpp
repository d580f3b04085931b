#include "core/charts/chart_day.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/store/big_data_store.h"
#include "core/store/sqlite_statement.h"

namespace core {
namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

double columnNumber(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      return static_cast<double>(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt, column);
    default:
      return kMissing;
  }
}

std::string columnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

}  // namespace

bool chargedOn(const ChartDay& day) {
  return !day.chrTime.empty() && day.chrTime.find("00:00:00") == std::string::npos;
}

std::vector<ChartDay> readChartDays(Connection& connection, std::string_view whereSql,
                                    std::span<const Value> parameters) {
  connection.connect();
  sqlite3* db = connection.handle();
  std::string sql = "SELECT " + std::string(kChartDayColumns) + " FROM BigData";
  if (!whereSql.empty()) sql += " WHERE " + std::string(whereSql);
  sql += " ORDER BY rowid";
  Statement statement(db, sql);
  sqlite3_stmt* stmt = statement.get();
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    statement.bind(static_cast<int>(i + 1), parameters[i]);
  }
  std::vector<ChartDay> days;
  while (statement.step()) {
    ChartDay& day = days.emplace_back();
    day.group = columnNumber(stmt, 0);
    day.carNo = columnText(stmt, 1);
    day.date = columnText(stmt, 2);
    day.distGps = columnNumber(stmt, 3);
    day.runDays = columnNumber(stmt, 4);
    day.chargeDays = columnNumber(stmt, 5);
    day.chrTime = columnText(stmt, 6);
    day.chrStart = columnText(stmt, 7);
    day.socStart = columnNumber(stmt, 8);
    day.socEnd = columnNumber(stmt, 9);
    day.lat = columnNumber(stmt, 10);
    day.lon = columnNumber(stmt, 11);
  }
  return days;
}

}  // namespace core
