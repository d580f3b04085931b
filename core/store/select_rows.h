#ifndef VOLTARYN_CORE_STORE_SELECT_ROWS_H_
#define VOLTARYN_CORE_STORE_SELECT_ROWS_H_

#include <functional>
#include <span>
#include <string_view>

#include "core/store/value.h"

namespace core {

class Connection;
class RowView;

// Runs the one statement `sql` (a SELECT) with `parameters` bound to ?1, ?2,
// ... in order, and hands each row of its result to `row`, in the result's
// order; the view is valid during that call only. Connects when needed.
// Throws Error with the engine's message, or whatever `row` throws.
void selectRows(Connection& connection, std::string_view sql, std::span<const Value> parameters,
                const std::function<void(const RowView&)>& row);

}  // namespace core

#endif  // VOLTARYN_CORE_STORE_SELECT_ROWS_H_
