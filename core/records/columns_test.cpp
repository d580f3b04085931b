#include "core/records/columns.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/records/day_record_format.h"
#include "core/records/event_tables.h"

namespace core {
namespace {

// The names of a spaced header, blanks around each dropped.
std::vector<std::string> headerNames(std::string_view header) {
  std::vector<std::string> names;
  for (std::size_t start = 0; start <= header.size();) {
    const std::size_t comma = std::min(header.find(',', start), header.size());
    std::string_view name = header.substr(start, comma - start);
    name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
    names.emplace_back(name);
    start = comma + 1;
  }
  return names;
}

// The conversions of a printf pattern: "%8.0f" gives "8.0f".
std::vector<std::string> conversions(std::string_view pattern) {
  std::vector<std::string> found;
  for (std::size_t at = pattern.find('%'); at != std::string_view::npos;
       at = pattern.find('%', at + 1)) {
    const std::size_t end = pattern.find_first_of("sdf", at);
    found.emplace_back(pattern.substr(at + 1, end - at));
  }
  return found;
}

// Table BigData is the merged table: "No", then the day record's columns.
// The record's header and pattern are format constants of their own; the
// catalogue must name the same columns in the same order, and type each as
// the pattern prints it.
TEST(Columns, BigDataJoinsTheDayRecordFormat) {
  const std::vector<std::string> names = headerNames(kOutHeader);
  const std::vector<std::string> printed = conversions(kDayRecordPattern);
  ASSERT_EQ(columns::kBigData.size(), names.size() + 1);
  ASSERT_EQ(names.size(), printed.size());
  std::vector<std::string> catalogue;
  for (const Column& column : columns::kBigData) catalogue.emplace_back(column.name);
  EXPECT_EQ(headerNames(mergedTableHeader()), catalogue);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Column& column = columns::kBigData[i + 1];
    SCOPED_TRACE(names[i] + " %" + printed[i]);
    EXPECT_EQ(names[i], column.name);
    // "%8.0f" and "%8.0d" print whole numbers, "%10.8f" a real; a text
    // ("%s") holds anything the column reads, as Groups does.
    if (printed[i].ends_with('d') || printed[i].ends_with(".0f")) {
      EXPECT_EQ(ColumnType::Integer, column.type);
    } else if (printed[i].ends_with('f')) {
      EXPECT_EQ(ColumnType::Real, column.type);
    }
  }
}

// Every column a grid shows with fixed decimals is a real; every real of
// BigData has them, and every text of BigData is clipped somewhere.
TEST(Columns, DisplayFieldsFitTheType) {
  for (const Column& column : columns::kBigData) {
    SCOPED_TRACE(std::string(column.name));
    EXPECT_EQ(column.type == ColumnType::Real, column.decimals >= 0);
    EXPECT_GT(column.width, 0);
    EXPECT_NE(nullptr, column.unit);
  }
  for (const EventTable& table : kEventTables) {
    for (const Column& column : table.columns) {
      SCOPED_TRACE(std::string(table.table) + "." + std::string(column.name));
      EXPECT_EQ(-1, column.decimals);
      EXPECT_NE(nullptr, column.unit);
      // A column with a unit explains it in its tool tip.
      if (*column.unit != '\0') {
        EXPECT_NE(nullptr, column.tip);
      }
    }
  }
}

TEST(Columns, EventHeadersAndLookups) {
  EXPECT_EQ(
      "Groups,CarNO,Dates,Rows,LongestGap,GapsOver60,RejectedSteps,GPS-File,GPS-str,GPS-end,"
      "Region,Usage",
      headerOf(kQualityTable));
  EXPECT_EQ(8, findColumn(kChargesTable.columns, "SOCstart"));
  EXPECT_EQ(-1, findColumn(kChargesTable.columns, "SOCused"));
  EXPECT_EQ(ColumnType::Real, columnNamed(kDrivesTable.columns, "SOCused").type);
  EXPECT_EQ("TEXT", sqlTypeName(columnNamed(columns::kBigData, "Usage").type));
}

}  // namespace
}  // namespace core
