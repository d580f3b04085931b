#include "core/store/table_sql.h"

#include <gtest/gtest.h>

#include "core/records/event_tables.h"
#include "core/store/sqlite_statement.h"

namespace core {
namespace {

// A database keeps its CREATE statements as text, and the tools that
// compare schemas read that text: the statements must not change.
TEST(TableSql, StatementsOfTheCatalogue) {
  EXPECT_EQ(
      "CREATE TABLE BigData (\"No\" INTEGER, \"Groups\" INTEGER, \"CarNO\" TEXT, \"Dates\" TEXT, "
      "\"DistGPS\" INTEGER, \"DistCan\" INTEGER, \"MaxR\" INTEGER, \"RunTime\" TEXT, "
      "\"RunStart\" TEXT, \"ChrTime\" TEXT, \"ChrStart\" TEXT, \"fRuntime\" REAL, "
      "\"fChrTime\" REAL, \"SOCstr\" INTEGER, \"SOCend\" INTEGER, \"GPS-File\" TEXT, "
      "\"GPS-str\" INTEGER, \"GPS-end\" INTEGER, \"GPS-Lat\" REAL, \"GPS-Lon\" REAL, "
      "\"Region\" TEXT, \"Usage\" TEXT)",
      createTableSql("BigData", columns::kBigData));
  EXPECT_EQ(
      "CREATE TABLE \"DayQuality\" (\"Groups\" INTEGER, \"CarNO\" TEXT, \"Dates\" TEXT, "
      "\"Rows\" INTEGER, \"LongestGap\" INTEGER, \"GapsOver60\" INTEGER, "
      "\"RejectedSteps\" INTEGER, \"GPS-File\" TEXT, \"GPS-str\" INTEGER, \"GPS-end\" INTEGER, "
      "\"Region\" TEXT, \"Usage\" TEXT)",
      createTableSql(quoteIdentifier(kQualityTable.table), kQualityTable.columns));
  EXPECT_EQ("INSERT INTO \"DayQuality\" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
            insertSql(quoteIdentifier(kQualityTable.table), kQualityTable.columns));
}

}  // namespace
}  // namespace core
