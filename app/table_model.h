#ifndef VOLTARYN_APP_TABLE_MODEL_H_
#define VOLTARYN_APP_TABLE_MODEL_H_

#include <QAbstractTableModel>
#include <array>

namespace core {
class TableQuery;
class SqlQuery;
}  // namespace core

// The data source dsBigData: the table grid's columns over qryFD. The
// columns are fixed (No .. Usage without GPS-str and GPS-end), each titled
// with its field name; a long text shows clipped, its whole text is the
// tool tip. `query` must outlive the model. Call reload() after the query
// opened, closed, filtered or lost a row.
class BigDataTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumnCount = 20;

  explicit BigDataTableModel(core::TableQuery& query, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The index among the query's 22 fields that a column shows.
  int fieldOfColumn(int column) const { return fields_[column]; }
  void reload();

 private:
  core::TableQuery& query_;
  std::array<int, kColumnCount> fields_;
};

// The data source dsSQL: one column per column of qryFDSQL's result set,
// titled with its name; no columns while the query is closed. `query` must
// outlive the model.
class SqlResultModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit SqlResultModel(core::SqlQuery& query, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  void reload();

 private:
  core::SqlQuery& query_;
};

#endif  // VOLTARYN_APP_TABLE_MODEL_H_
