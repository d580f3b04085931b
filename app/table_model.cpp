/*
 * Two Qt table models over query objects. BigDataTableModel maps its 20 fixed columns to catalogue
 * fields, skipping GPS-str and GPS-end, and grows its announced row count page by page as the view
 * asks. SqlResultModel reads its counts and cells live from whichever query it currently points
 * at. Both models answer only the roles servesRole accepts: reals shown for display get fixed
 * decimals, and every other case goes through cellData, which returns the shown text, the whole
 * text, a tip only when the two differ, and right alignment for numbers. The big-data model never
 * reorders rows itself: sort() only emits sortRequested, and the owner must reopen the query and
 * call reload().
 */
#include "app/table_model.h"

#include <QCoreApplication>
#include <algorithm>
#include <string_view>

#include "core/records/columns.h"
#include "core/store/big_data_store.h"
#include "core/store/day_query.h"
#include "core/values/format.h"

namespace {

// Integers and reals align right; any other alternative of core::Value aligns left, text made of
// digits included.
bool isNumber(const core::Value& value) {
  return std::holds_alternative<std::int64_t>(value) || std::holds_alternative<double>(value);
}

// `whole` is read only for WholeTextRole and the tool tip, so callers answering display or
// alignment may pass an empty string.
QVariant cellData(const core::Value& value, const std::string& shown, const std::string& whole,
                  int role) {
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(shown);
    case WholeTextRole:
      return QString::fromStdString(whole);
    case Qt::ToolTipRole:
      // Only a clipped text needs a tip: it shows what the cell cannot.
      return shown == whole ? QVariant() : QVariant(QString::fromStdString(whole));
    case Qt::TextAlignmentRole:
      return isNumber(value) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                             : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

// A long text longer than `width` characters shows its first `width`
// characters and "...", so that every row of a column keeps the column's
// width; the tool tip shows the whole text.
std::string clipped(const std::string& text, int width) {
  const QString whole = QString::fromStdString(text);
  // Lengths count QString's UTF-16 code units, not UTF-8 bytes, so a Korean text is not clipped
  // early; with width 5, "abcdefgh" becomes "abcde...", eight characters in all.
  if (whole.size() <= width) return text;
  return (whole.left(width) + QStringLiteral("...")).toStdString();
}

// Whole-number columns keep their digits; reals show fixed decimals so
// that the points line up down a column, rounded as SQLite's round() does.
QString fixedDecimals(double value, int decimals) {
  return QString::fromStdString(core::formatRounded(value, decimals));
}

// The context the catalogue's texts are translated in.
constexpr char kColumnsContext[] = "core::columns";

// Any other role, such as a font or colour role, returns an empty QVariant before the query is
// read at all.
bool servesRole(int role) {
  return role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::TextAlignmentRole ||
         role == WholeTextRole;
}

}  // namespace

QString columnUnit(const core::Column& column) {
  return QCoreApplication::translate(kColumnsContext, column.unit);
}

QString columnTip(const core::Column& column) {
  return column.tip ? QCoreApplication::translate(kColumnsContext, column.tip) : QString();
}

// Walks the catalogue in its own order and packs each kept field's index into the next free
// column, so columns keep catalogue order with the two GPS fields removed.
BigDataTableModel::BigDataTableModel(core::DayQuery& query, QObject* parent)
    : QAbstractTableModel(parent), query_(query) {
  int column = 0;
  const auto& fields = core::columns::kBigData;
  for (int field = 0; field < static_cast<int>(fields.size()); ++field) {
    // The line range of the day in its GPS file is read but not shown.
    if (fields[field].name == "GPS-str" || fields[field].name == "GPS-end") continue;
    fields_[column++] = field;
  }
}

// Out-of-range columns, -1 included, give -1, which sort() passes on as "table order".
int BigDataTableModel::fieldOfColumn(int column) const {
  return column >= 0 && column < kColumnCount ? fields_[column] : -1;
}

// Linear search over the 20 columns; GPS-str and GPS-end are never in fields_ and so give -1.
int BigDataTableModel::columnOfField(int field) const {
  const auto column = std::find(fields_.begin(), fields_.end(), field);
  return column == fields_.end() ? -1 : static_cast<int>(column - fields_.begin());
}

int BigDataTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int BigDataTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant BigDataTableModel::data(const QModelIndex& index, int role) const {
  // Rows the query already holds but that are not yet announced through fetchMore stay invisible
  // here.
  if (!index.isValid() || !servesRole(role) || index.row() >= rows_) return {};
  const auto row = static_cast<std::size_t>(index.row());
  const int field = fields_[index.column()];
  const core::Column& def = core::columns::kBigData[static_cast<std::size_t>(field)];
  const core::Value& value = query_.value(row, field);
  // Only the display text is rounded; WholeTextRole and the tool tip still take the query's full
  // text, so 0.15688657 in a four-decimal column shows as 0.1569 but copies whole.
  if (const double* real = std::get_if<double>(&value); real && role == Qt::DisplayRole) {
    // A real in a column the catalogue gives no decimals (a database edited
    // by hand) shows two.
    return fixedDecimals(*real, def.decimals >= 0 ? def.decimals : 2);
  }
  // Texts and integers are clipped to the catalogue width, and cellData gives a tool tip only when
  // clipping changed the text.
  const std::string whole = query_.text(row, field);
  return cellData(value, clipped(whole, def.width), whole, role);
}

QVariant BigDataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && section >= 0 && section < kColumnCount) {
    const core::Column& column = core::columns::kBigData[fields_[section]];
    const std::string_view name = column.name;
    if (role == Qt::DisplayRole) {
      // Built from the view's data and size, decoded as UTF-8.
      return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    if (role == Qt::ToolTipRole) return columnTip(column);
    if (role == UnitRole) return columnUnit(column);
  }
  // Vertical headers and every other role fall back to Qt's default, the row number.
  return QAbstractTableModel::headerData(section, orientation, role);
}

bool BigDataTableModel::canFetchMore(const QModelIndex& parent) const {
  if (parent.isValid() || held_ || !query_.isOpen()) return false;
  // More is available when the query holds rows beyond those announced, or when it can read
  // another page; a held or closed query reports none, so the view stops asking.
  return rows_ < static_cast<int>(query_.rowCount()) || query_.canFetchMore();
}

void BigDataTableModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || held_ || !query_.isOpen()) return;
  try {
    // A page is read only once every held row is announced; otherwise this call just announces the
    // rows already held. After a failure, whatever rowCount() now reports beyond rows_ is still
    // announced.
    if (rows_ == static_cast<int>(query_.rowCount())) query_.fetchMore();
  } catch (const std::exception& e) {
    emit fetchFailed(QString::fromUtf8(e.what()));
  }
  const int now = static_cast<int>(query_.rowCount());
  // No new rows, at the end of the data or after a failure without progress, means no insertion is
  // announced, since an empty range cannot be inserted.
  if (now <= rows_) return;
  beginInsertRows(QModelIndex(), rows_, now - 1);
  rows_ = now;
  endInsertRows();
}

void BigDataTableModel::fetchUntil(int row) {
  while (rows_ <= row && canFetchMore(QModelIndex())) {
    const int before = rows_;
    fetchMore(QModelIndex());
    // Stops when a round adds nothing, for example after a failed read, so a query that keeps
    // claiming more cannot loop forever.
    if (rows_ == before) break;
  }
}

void BigDataTableModel::sort(int column, Qt::SortOrder order) {
  emit sortRequested(fieldOfColumn(column), order == Qt::DescendingOrder);
}

void BigDataTableModel::reload() {
  beginResetModel();
  // Starts from the rows the query holds now, 0 when closed; later rows arrive through fetchMore.
  rows_ = query_.isOpen() ? static_cast<int>(query_.rowCount()) : 0;
  endResetModel();
}

// Kept as a pointer so that setQuery can swap the query behind the views.
SqlResultModel::SqlResultModel(core::SqlQuery& query, QObject* parent)
    : QAbstractTableModel(parent), query_(&query) {}

int SqlResultModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !query_->isOpen()) return 0;
  // Not cached: the count follows the query directly, so views only learn of a change through
  // reload() or setQuery().
  return static_cast<int>(query_->rowCount());
}

int SqlResultModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !query_->isOpen()) return 0;
  return static_cast<int>(query_->columns().size());
}

QVariant SqlResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !servesRole(role) || index.row() >= rowCount() ||
      index.column() >= columnCount()) {
    return {};
  }
  const auto row = static_cast<std::size_t>(index.row());
  const auto column = static_cast<std::size_t>(index.column());
  const core::Value& value = query_->value(row, column);
  // Sums and other computed reals carry binary noise in their last digits
  // (0.24984953999999998); six fixed decimals show the number and line the
  // points up down the column.
  if (const double* real = std::get_if<double>(&value); real && role == Qt::DisplayRole) {
    return fixedDecimals(*real, 6);
  }
  // The whole text is fetched only for the roles that read it.
  const bool whole = role == Qt::ToolTipRole || role == WholeTextRole;
  return cellData(value, query_->displayText(row, column),
                  whole ? query_->text(row, column) : std::string(), role);
}

QVariant SqlResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < columnCount()) {
    return QString::fromStdString(query_->columns()[static_cast<std::size_t>(section)]);
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

void SqlResultModel::reload() {
  // The counts are read live, so an empty reset is enough to make every view read rows, columns
  // and headers anew.
  beginResetModel();
  endResetModel();
}

void SqlResultModel::setQuery(core::SqlQuery& query) {
  // The swap happens inside the reset so that no view sees the old counts paired with the new
  // query.
  beginResetModel();
  query_ = &query;
  endResetModel();
}
