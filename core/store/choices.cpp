/*
 * Fills the statistics view's month and region boxes from table BigData: each public function runs
 * its fixed statement through firstColumn, which opens a query and copies column 0 of every row as
 * text.
 */
#include "core/store/choices.h"

#include "core/store/big_data_store.h"

namespace core {

// ' 2021-03-02 ' trims to '2021-03-02' and gives '2021-03', which DISTINCT merges with the month
// of '2021-03-09'.
const char kMonthChoicesSql[] =
    "SELECT DISTINCT substr(trim(Dates), 1, 7) AS Month FROM BigData"
    " WHERE length(trim(Dates)) >= 7 ORDER BY Month";

const char kRegionChoicesSql[] =
    "SELECT DISTINCT trim(Region) AS Name FROM BigData"
    " WHERE trim(Region) <> '' ORDER BY Name";

namespace {

std::vector<std::string> firstColumn(Connection& connection, const char* sql) {
  SqlQuery query(connection);
  query.setSql({sql});
  query.open();
  std::vector<std::string> texts;
  texts.reserve(query.rowCount());
  for (std::size_t row = 0; row < query.rowCount(); ++row) texts.push_back(query.text(row, 0));
  return texts;
}

}  // namespace

std::vector<std::string> monthChoices(Connection& connection) {
  return firstColumn(connection, kMonthChoicesSql);
}

std::vector<std::string> regionChoices(Connection& connection) {
  return firstColumn(connection, kRegionChoicesSql);
}

}  // namespace core
