#ifndef VOLTARYN_APP_TABLE_MODEL_H_
#define VOLTARYN_APP_TABLE_MODEL_H_

#include <QAbstractTableModel>
#include <array>

namespace core {
class DayQuery;
class SqlQuery;
struct Column;
}  // namespace core

// Roles the grid models serve beside Qt's own.
enum GridRole {
  // A cell's value as stored, whole and at full precision (0.15688657, not
  // the 0.1569 shown); empty for NULL.
  WholeTextRole = Qt::UserRole,
  // A column title's unit ("m", "%"), empty where the column has none.
  UnitRole,
};

// The unit line and the tool tip of a column of the catalogue
// (core/records/columns.h) in the interface's language; empty where the
// column has none.
QString columnUnit(const core::Column& column);
QString columnTip(const core::Column& column);

// The data source dsBigData: the table grid's columns over qryFD. The
// columns are fixed (No .. Usage without GPS-str and GPS-end), each titled
// with its field name, its unit in UnitRole and what it holds, with the
// unit, in the tool tip; a long text shows
// clipped, its whole text is the tool tip; day fractions and positions show
// with a fixed number of decimals. Rows come in pages as the grid scrolls
// (canFetchMore/fetchMore, as QSqlQueryModel does). A click on a header
// asks for another order through sortRequested; the owner reopens the query
// and calls reload(). `query` must outlive the model. Call reload() after
// the query opened or closed.
class BigDataTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumnCount = 20;

  explicit BigDataTableModel(core::DayQuery& query, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  // Column -1: the table's own order.
  void sort(int column, Qt::SortOrder order) override;

  // The index among the query's 22 fields that a column shows; -1 for -1.
  int fieldOfColumn(int column) const;
  // The column that shows field `field`; -1 for a field without a column.
  int columnOfField(int field) const;
  void reload();
  // Reads pages until row `row` is there or no row is left.
  void fetchUntil(int row);
  // While held no further page is read (the connection is in use on another
  // thread); the rows read stay.
  void setHeld(bool held) { held_ = held; }

 signals:
  // The user asked for the rows ordered by `field` (-1: table order).
  void sortRequested(int field, bool descending);
  // fetchMore failed; the rows read so far stay.
  void fetchFailed(const QString& message);

 private:
  core::DayQuery& query_;
  std::array<int, kColumnCount> fields_;
  int rows_ = 0;  // rows announced to the view
  bool held_ = false;
};

// The data source dsSQL: one column per column of qryFDSQL's result set,
// titled with its name; no columns while the query is closed. `query` must
// outlive the model, or be replaced through setQuery first.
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
  // Shows `query` from now on.
  void setQuery(core::SqlQuery& query);

 private:
  core::SqlQuery* query_;
};

#endif  // VOLTARYN_APP_TABLE_MODEL_H_
