#ifndef VOLTARYN_CORE_STORE_ROW_VIEW_H_
#define VOLTARYN_CORE_STORE_ROW_VIEW_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/value.h"

struct sqlite3_stmt;

namespace core {

// The stored type of one cell.
enum class CellKind { Null, Integer, Real, Text };

// One row of a result set, read in place: either the current row of a
// running statement or a row of values held in memory. Valid until the
// statement steps on or the values go; copies nothing.
class RowView {
 public:
  RowView(sqlite3_stmt* stmt, int columns) : stmt_(stmt), size_(columns) {}
  explicit RowView(std::span<const Value> values)
      : values_(values.data()), size_(static_cast<int>(values.size())) {}

  int size() const { return size_; }
  CellKind kind(int column) const;
  std::int64_t integer(int column) const;   // for CellKind::Integer
  double real(int column) const;            // for CellKind::Real
  std::string_view text(int column) const;  // for CellKind::Text
  Value value(int column) const;
  // The cell as a number: an integer or real, or a text that reads whole as
  // a number; none for NULL, a negative column or another text.
  std::optional<double> number(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  const Value* values_ = nullptr;
  int size_ = 0;
};

// Receives one result set: its column names, then its rows in order.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void begin(const std::vector<std::string>& columns) = 0;
  virtual void row(const RowView& row) = 0;
  virtual void end() {}
};

}  // namespace core

#endif  // VOLTARYN_CORE_STORE_ROW_VIEW_H_
