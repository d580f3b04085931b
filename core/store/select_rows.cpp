/*
 * Runs one SQL statement with bound parameters and streams its rows to a callback through a single
 * RowView over the statement.
 */
#include "core/store/select_rows.h"

#include "core/store/big_data_store.h"
#include "core/store/row_view.h"
#include "core/store/sqlite_statement.h"

namespace core {

void selectRows(Connection& connection, std::string_view sql, std::span<const Value> parameters,
                const std::function<void(const RowView&)>& row) {
  connection.connect();
  Statement statement(connection.handle(), sql);
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    statement.bind(static_cast<int>(i + 1), parameters[i]);
  }
  // One view serves every row because it reads the statement's current row in place.
  const RowView view(statement.get(), sqlite3_column_count(statement.get()));
  while (statement.step()) row(view);
}

}  // namespace core
