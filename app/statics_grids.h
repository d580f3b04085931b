#ifndef VOLTARYN_APP_STATICS_GRIDS_H_
#define VOLTARYN_APP_STATICS_GRIDS_H_

#include <QTableView>

#include "core/store/day_query.h"

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

class BigDataTableModel;
class SqlResultModel;

namespace core {
class SqlQuery;
}  // namespace core

// A grid of the statistics view: whole rows are chosen, several of them for
// copying, the current one is the record; nothing is edited in place. An
// empty grid can show a note in its middle. Ctrl+C copies the chosen cells
// as tab-separated text under their column titles; Ctrl+Delete asks for the
// current row to go.
class RecordGrid : public QTableView {
  Q_OBJECT

 public:
  // `name` and `noteName` are the object names of the grid and its note.
  RecordGrid(const char* name, const char* noteName, QWidget* parent);

  // Titles the columns over two lines, the title and then its unit (the
  // model's UnitRole); call before setModel.
  void showUnits();
  // Shows `text` in the middle of the grid; an empty text hides the note.
  void setEmptyNote(const QString& text);
  // The chosen cells (or the current one) to the clipboard as spreadsheets
  // paste them: a line of the chosen columns' titles, then one line per
  // chosen row, the values as stored (whole texts, reals at full precision)
  // separated by tabs. Tabs and line breaks in a value become blanks.
  void copySelection();

 signals:
  void deleteRequested();

 private:
  QLabel* note_;
};

// The table grid dbgBigDataSource: the 20 columns of dsBigData over qryFD,
// each as wide as its field's display width, titled over two lines: the
// field name, then its unit. A click on a column title asks for another
// order; Ctrl+End reads the rest of the rows and goes to the last. `query`
// must outlive the grid.
class DayGrid : public RecordGrid {
  Q_OBJECT

 public:
  DayGrid(core::DayQuery& query, QWidget* parent);

  // The current record: the grid's current row, or the first row while the
  // grid has none (a query stands on its first row after it opened); -1
  // without rows.
  int currentRecord() const;
  // Shows the query's rows anew with row `currentRow` (clamped) current,
  // reading as far as needed; the columns keep their widths.
  void reload(int currentRow = 0);
  // While held the grid reads no further rows (the connection is in use on
  // another thread); the rows read stay.
  void setHeld(bool held);
  // Marks the column title of `sort` as the order, without asking for it.
  void showSort(const core::DaySort& sort);

 signals:
  void sortRequested(const core::DaySort& sort);
  // Reading further rows failed; the rows read so far stay.
  void fetchFailed(const QString& message);

 protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

 private:
  BigDataTableModel* model_;
};

// The result grid DBGrid1: the columns of qryFDSQL's result (dsSQL), each
// as wide as its first rows' texts and at least a short text. `query` must
// outlive the grid, or be replaced through setQuery first.
class ResultGrid : public RecordGrid {
  Q_OBJECT

 public:
  ResultGrid(core::SqlQuery& query, QWidget* parent);

  // Shows the result of `query` from now on.
  void setQuery(core::SqlQuery& query);

  // Shows the result anew with row `currentRow` (clamped) current.
  void reload(int currentRow = 0);

 private:
  SqlResultModel* model_;
};

#endif  // VOLTARYN_APP_STATICS_GRIDS_H_
