#include "app/table_model.h"

#include <string_view>

#include "core/store/big_data_store.h"

namespace {

bool isNumber(const core::Value& value) {
  return std::holds_alternative<std::int64_t>(value) || std::holds_alternative<double>(value);
}

QVariant cellData(const core::Value& value, const std::string& shown, const std::string& whole,
                  int role) {
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(shown);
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

bool servesRole(int role) {
  return role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::TextAlignmentRole;
}

}  // namespace

BigDataTableModel::BigDataTableModel(core::TableQuery& query, QObject* parent)
    : QAbstractTableModel(parent), query_(query) {
  int column = 0;
  const auto& fields = core::bigDataFields();
  for (int field = 0; field < static_cast<int>(fields.size()); ++field) {
    // The line range of the day in its GPS file is read but not shown.
    if (fields[field].name == "GPS-str" || fields[field].name == "GPS-end") continue;
    fields_[column++] = field;
  }
}

int BigDataTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !query_.isOpen()) return 0;
  return static_cast<int>(query_.rowCount());
}

int BigDataTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant BigDataTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !servesRole(role) || index.row() >= rowCount()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  const int field = fields_[index.column()];
  return cellData(query_.value(row, field), query_.displayText(row, field),
                  role == Qt::ToolTipRole ? query_.text(row, field) : std::string(), role);
}

QVariant BigDataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < kColumnCount) {
    const std::string_view name = core::bigDataFields()[fields_[section]].name;
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

void BigDataTableModel::reload() {
  beginResetModel();
  endResetModel();
}

SqlResultModel::SqlResultModel(core::SqlQuery& query, QObject* parent)
    : QAbstractTableModel(parent), query_(query) {}

int SqlResultModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !query_.isOpen()) return 0;
  return static_cast<int>(query_.rowCount());
}

int SqlResultModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !query_.isOpen()) return 0;
  return static_cast<int>(query_.columns().size());
}

QVariant SqlResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !servesRole(role) || index.row() >= rowCount() ||
      index.column() >= columnCount()) {
    return {};
  }
  const auto row = static_cast<std::size_t>(index.row());
  const auto column = static_cast<std::size_t>(index.column());
  const core::Value& value = query_.value(row, column);
  // Sums and other computed reals carry binary noise in their last digits
  // (0.24984953999999998); fifteen significant digits show the number.
  if (const double* real = std::get_if<double>(&value); real && role == Qt::DisplayRole) {
    return QString::number(*real, 'g', 15);
  }
  return cellData(value, query_.displayText(row, column),
                  role == Qt::ToolTipRole ? query_.text(row, column) : std::string(), role);
}

QVariant SqlResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < columnCount()) {
    return QString::fromStdString(query_.columns()[static_cast<std::size_t>(section)]);
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

void SqlResultModel::reload() {
  beginResetModel();
  endResetModel();
}
