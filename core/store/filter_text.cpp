/*
 * Builds the filter text of the statistics view from the state of its boxes. Each clause function
 * turns one box's selected position or typed text into a parenthesised condition or an empty
 * string. FilterSearchText then appends the non-empty clauses to a fixed first condition.
 */
#include "core/store/filter_text.h"

#include "core/values/format.h"

namespace core {

std::string quoteLiteral(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    // A quote is written twice, so "O'Neil" becomes "O''Neil"; LIKE wildcards such as % and _ pass
    // through unchanged.
    if (c == '\'') result += '\'';
    result += c;
  }
  return result;
}

std::string groupFilterClause(int position) {
  if (position >= 1 && position <= 5) return format("(GROUPS=%d)", {std::int64_t{position}});
  // Every position above 5 folds into the same clause, group 9.
  if (position >= 6) return "(GROUPS=9)";
  return {};
}

std::string monthFilterClause(int position, std::string_view text) {
  if (position < 1) return {};
  std::string literal = quoteLiteral(text);
  // "%%" in the format gives one literal %, so the text "2021-03" becomes the pattern '%2021-03%'.
  return format("(Dates LIKE '%%%s%%')", {std::string_view(literal)});
}

std::string regionFilterClause(int position, std::string_view text) {
  if (position < 1) return {};
  std::string literal = quoteLiteral(text);
  return format("(Region LIKE '%%%s%%')", {std::string_view(literal)});
}

std::string chargingFilterClause(int position) {
  // Only position 2 matches rows whose ChrTime holds 00:00:00; position 0 and negative positions
  // give no clause.
  if (position == 2) return format("(ChrTime LIKE '%%%s%%')", {std::string_view("00:00:00")});
  if (position >= 1) return format("(ChrTime NOT LIKE '%%%s%%')", {std::string_view("00:00:00")});
  return {};
}

std::string carNoFilterClause(std::string_view text) {
  if (text.empty()) return {};
  std::string literal = quoteLiteral(text);
  return format("(CarNo LIKE '%%%s%%')", {std::string_view(literal)});
}

std::string FilterSearchText(const FilterClauses& clauses) {
  // Starting from a fixed condition lets every clause be appended with a leading AND, and an
  // all-empty set still gives valid text.
  std::string text = "(NO<10000)";
  for (const std::string* clause :
       {&clauses.GroupFilter, &clauses.MonthFilter, &clauses.RegionFilter, &clauses.ChargingFilter,
        &clauses.CarNoFilter}) {
    if (!clause->empty()) text += " AND " + *clause;
  }
  return text;
}

}  // namespace core
