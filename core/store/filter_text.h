#ifndef VOLTARYN_CORE_STORE_FILTER_TEXT_H_
#define VOLTARYN_CORE_STORE_FILTER_TEXT_H_

#include <string>
#include <string_view>

namespace core {

// The five filter clauses of the statistics view, one set per program; each
// is empty or one parenthesised condition.
struct FilterClauses {
  std::string GroupFilter;
  std::string MonthFilter;
  std::string RegionFilter;
  std::string ChargingFilter;
  std::string CarNoFilter;
};

// Each clause from its box's selected position (-1: none) and text. A text
// goes in as one string literal: a single quote in it is written twice.
// cbGroup: 1..5 give "(GROUPS=<n>)", 6 or more "(GROUPS=9)", else empty.
std::string groupFilterClause(int position);
// cbMonth: position >= 1 gives "(Dates LIKE '%<text>%')", else empty.
std::string monthFilterClause(int position, std::string_view text);
// cbRegion: position >= 1 gives "(Region LIKE '%<text>%')", else empty.
std::string regionFilterClause(int position, std::string_view text);
// cbCharging: 2 gives "(ChrTime LIKE '%00:00:00%')", 1 or 3 and more
// "(ChrTime NOT LIKE '%00:00:00%')", else empty.
std::string chargingFilterClause(int position);
// edCarNo: a non-empty text gives "(CarNo LIKE '%<text>%')", else empty.
std::string carNoFilterClause(std::string_view text);

// The text as one SQL string literal's content: every ' doubled.
std::string quoteLiteral(std::string_view text);

// "(NO<10000)" followed by " AND " and each non-empty clause in the order
// GroupFilter, MonthFilter, RegionFilter, ChargingFilter, CarNoFilter.
std::string FilterSearchText(const FilterClauses& clauses);

}  // namespace core

#endif  // VOLTARYN_CORE_STORE_FILTER_TEXT_H_
