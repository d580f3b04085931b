/*
 * Checks each clause builder against its expected text at the none, all and selected positions. It
 * also checks the order in which FilterSearchText joins the clauses. Finally it parses a filter to
 * show that a quote typed into the car number becomes part of the pattern and does not end the
 * literal.
 */
#include "core/store/filter_text.h"

#include <gtest/gtest.h>

#include "core/store/big_data_store.h"
#include "core/store/filter.h"

namespace core {
namespace {

TEST(FilterText, Clauses) {
  struct Case {
    const char* name;
    std::string expected;
    std::string actual;
  };
  // Each actual text is computed when the table is built; SCOPED_TRACE below names the case that
  // fails.
  const Case cases[] = {
      {"group all", "", groupFilterClause(0)},
      {"group none selected", "", groupFilterClause(-1)},
      {"group 1", "(GROUPS=1)", groupFilterClause(1)},
      {"group 3", "(GROUPS=3)", groupFilterClause(3)},
      {"group 5", "(GROUPS=5)", groupFilterClause(5)},
      {"group other", "(GROUPS=9)", groupFilterClause(6)},
      {"month all", "", monthFilterClause(0, "전체")},
      {"month", "(Dates LIKE '%2021-03%')", monthFilterClause(3, "2021-03")},
      {"region none selected", "", regionFilterClause(-1, "전체")},
      {"region", "(Region LIKE '%광주%')", regionFilterClause(1, "광주")},
      {"charging all", "", chargingFilterClause(0)},
      {"charged", "(ChrTime NOT LIKE '%00:00:00%')", chargingFilterClause(1)},
      {"no charging", "(ChrTime LIKE '%00:00:00%')", chargingFilterClause(2)},
      {"car number empty", "", carNoFilterClause("")},
      {"car number", "(CarNo LIKE '%12%')", carNoFilterClause("12")},
      {"car number wildcard kept", "(CarNo LIKE '%1_%')", carNoFilterClause("1_")},
      {"car number quote doubled", "(CarNo LIKE '%1'' OR ''a''=''a%')",
       carNoFilterClause("1' OR 'a'='a")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, c.actual);
  }
}

TEST(FilterText, FilterSearchText) {
  FilterClauses clauses;
  // A default FilterClauses has every clause empty, so only the fixed first condition remains.
  EXPECT_EQ("(NO<10000)", FilterSearchText(clauses));
  // Group "2세부", month "2021-03", charging "충전없음", car number 12.
  clauses.GroupFilter = groupFilterClause(2);
  clauses.MonthFilter = monthFilterClause(3, "2021-03");
  clauses.ChargingFilter = chargingFilterClause(2);
  clauses.CarNoFilter = carNoFilterClause("12");
  EXPECT_EQ(
      "(NO<10000) AND (GROUPS=2) AND (Dates LIKE '%2021-03%') AND (ChrTime LIKE '%00:00:00%') "
      "AND (CarNo LIKE '%12%')",
      FilterSearchText(clauses));
  // Position 10 still gives a region clause. Region lands between month and charging whatever
  // order the fields are set in, and the cleared group clause drops out together with its AND.
  clauses.RegionFilter = regionFilterClause(10, "서울");
  clauses.GroupFilter.clear();
  EXPECT_EQ(
      "(NO<10000) AND (Dates LIKE '%2021-03%') AND (Region LIKE '%서울%') AND (ChrTime LIKE "
      "'%00:00:00%') AND (CarNo LIKE '%12%')",
      FilterSearchText(clauses));
}

// A typed quote filters for the quote and cannot add a condition.
TEST(FilterText, QuoteInCarNumberFiltersForIt) {
  FilterClauses clauses;
  clauses.CarNoFilter = carNoFilterClause("1' OR 'a'='a");
  Filter filter = Filter::parse(FilterSearchText(clauses),
                                [](std::string_view name) { return TableQuery::fieldIndex(name); });
  // A row of 22 values. No=1 satisfies NO<10000, so only the car number clause decides the match.
  std::vector<Value> row(22);
  row[0] = std::int64_t{1};
  row[2] = std::string("957.0236");
  // "957.0236" lacks the quoted sequence, so the OR 'a'='a' part added no condition of its own.
  EXPECT_FALSE(filter.matches(row));
  row[2] = std::string("x1' OR 'a'='ay");
  EXPECT_TRUE(filter.matches(row));
}

}  // namespace
}  // namespace core
