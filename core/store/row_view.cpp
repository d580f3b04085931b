/*
 * Reads the cells of one row either from a live SQLite statement's current row or from an
 * in-memory array of Value, chosen by whether values_ is set. kind reports a cell's type, and
 * integer, real and text read the cell in the form that kind names. value and number build on kind
 * to pick the matching reader.
 */
#include "core/store/row_view.h"

#include <sqlite3.h>

#include <cstdlib>

namespace core {

CellKind RowView::kind(int column) const {
  if (values_) {
    // These indices must match Value's alternatives as the getters below read them: 1 is int64, 2
    // is double and 3 is string. Any other index gives Null.
    switch (values_[column].index()) {
      case 1:
        return CellKind::Integer;
      case 2:
        return CellKind::Real;
      case 3:
        return CellKind::Text;
      default:
        return CellKind::Null;
    }
  }
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
      return CellKind::Integer;
    case SQLITE_FLOAT:
      return CellKind::Real;
    case SQLITE_NULL:
      return CellKind::Null;
    default:  // a blob is shown as its bytes
      return CellKind::Text;
  }
}

std::int64_t RowView::integer(int column) const {
  // std::get throws bad_variant_access when the cell holds another type, so call this only for an
  // Integer cell.
  if (values_) return std::get<std::int64_t>(values_[column]);
  return sqlite3_column_int64(stmt_, column);
}

double RowView::real(int column) const {
  if (values_) return std::get<double>(values_[column]);
  return sqlite3_column_double(stmt_, column);
}

std::string_view RowView::text(int column) const {
  // The view points into the held string and stays valid while the values live.
  if (values_) return std::get<std::string>(values_[column]);
  const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // sqlite3_column_text gives null for a NULL cell, which becomes an empty view. The byte count is
  // read after the text so it matches the converted text.
  return {text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

Value RowView::value(int column) const {
  switch (kind(column)) {
    case CellKind::Integer:
      return integer(column);
    case CellKind::Real:
      return real(column);
    case CellKind::Text:
      // The text is copied because the view would not outlive the row.
      return std::string(text(column));
    default:
      return std::monostate{};
  }
}

std::optional<double> RowView::number(int column) const {
  // A negative column gives none before anything is read.
  if (column < 0) return std::nullopt;
  switch (kind(column)) {
    case CellKind::Integer:
      return static_cast<double>(integer(column));
    case CellKind::Real:
      return real(column);
    case CellKind::Text: {
      // strtod needs a null-terminated string, which a view does not promise.
      const std::string cell(text(column));
      char* end = nullptr;
      const double value = std::strtod(cell.c_str(), &end);
      // The whole text must parse: "12.5" gives 12.5 and " 7" gives 7, while "12abc", "7 " and ""
      // give none.
      if (end == cell.c_str() || *end != '\0') return std::nullopt;
      return value;
    }
    case CellKind::Null:
      break;
  }
  return std::nullopt;
}

}  // namespace core
