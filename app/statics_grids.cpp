#include "app/statics_grids.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "app/table_model.h"
#include "core/store/big_data_store.h"

namespace {

constexpr int kUsageColumnWidth = 64;

// A grid column as wide as `displayWidth` digits or its title, whichever is
// wider, like the data-bound grids the users know.
int designColumnWidth(const QTableView* grid, const QString& title, int displayWidth) {
  const int cells = displayWidth * grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  const int header = grid->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 12;
  return std::max(cells, header) + 4;
}

// A note in the middle of an empty grid ("no rows match", "no database").
QLabel* makeEmptyNote(QTableView* grid, const char* name) {
  auto* note = new QLabel(grid->viewport());
  note->setObjectName(QLatin1String(name));
  note->setAlignment(Qt::AlignCenter);
  note->setWordWrap(true);
  note->setTextInteractionFlags(Qt::TextSelectableByMouse);
  note->setAttribute(Qt::WA_TransparentForMouseEvents);
  note->hide();
  // The note fills the viewport, whatever its size.
  auto* fill = new QVBoxLayout(grid->viewport());
  fill->addWidget(note);
  return note;
}

}  // namespace

RecordGrid::RecordGrid(const char* name, const char* noteName, QWidget* parent)
    : QTableView(parent) {
  setObjectName(QLatin1String(name));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Several rows can be chosen for copying; the current row is the record.
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setVisible(true);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  note_ = makeEmptyNote(this, noteName);
  auto* remove = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), this, nullptr, nullptr,
                               Qt::WidgetWithChildrenShortcut);
  connect(remove, &QShortcut::activated, this, &RecordGrid::deleteRequested);
  auto* copy =
      new QShortcut(QKeySequence::Copy, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(copy, &QShortcut::activated, this, &RecordGrid::copySelection);
}

void RecordGrid::setEmptyNote(const QString& text) {
  note_->setText(text);
  note_->setVisible(!text.isEmpty());
}

void RecordGrid::copySelection() {
  QModelIndexList cells = selectionModel()->selectedIndexes();
  if (cells.isEmpty() && currentIndex().isValid()) cells << currentIndex();
  if (cells.isEmpty()) return;
  std::sort(cells.begin(), cells.end(), [](const QModelIndex& a, const QModelIndex& b) {
    return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
  });
  // Whole values (not the clipped display) go out.
  QString text;
  int lastRow = cells.first().row();
  bool first = true;
  for (const QModelIndex& cell : cells) {
    if (cell.row() != lastRow) {
      text += QLatin1Char('\n');
      lastRow = cell.row();
      first = true;
    }
    if (!first) text += QLatin1Char('\t');
    first = false;
    const QVariant whole = cell.data(Qt::ToolTipRole);
    QString value = whole.isValid() ? whole.toString() : cell.data().toString();
    value.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    text += value;
  }
  text += QLatin1Char('\n');
  QApplication::clipboard()->setText(text);
}

DayGrid::DayGrid(core::DayQuery& query, QWidget* parent)
    : RecordGrid("dbgBigDataSource", "lblTableEmpty", parent),
      model_(new BigDataTableModel(query, this)) {
  // The selected row stays marked while the focus is elsewhere.
  QPalette colours = palette();
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
  }
  setPalette(colours);
  setModel(model_);
  // A click on a column title orders by it; the first order is the table's.
  horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  setSortingEnabled(true);
  connect(model_, &BigDataTableModel::sortRequested, this, [this](int field, bool descending) {
    emit sortRequested(core::DaySort{field, descending});
  });
  connect(model_, &BigDataTableModel::fetchFailed, this, &DayGrid::fetchFailed);
  const auto& fields = core::bigDataFields();
  for (int column = 0; column < BigDataTableModel::kColumnCount; ++column) {
    const core::FieldDef& field = fields[model_->fieldOfColumn(column)];
    const QString title = model_->headerData(column, Qt::Horizontal).toString();
    setColumnWidth(column, field.name == "Usage"
                               ? kUsageColumnWidth
                               : designColumnWidth(this, title, field.displayWidth));
  }
}

int DayGrid::currentRecord() const {
  const int rows = model_->rowCount();
  if (rows == 0) return -1;
  const QModelIndex current = currentIndex();
  return current.isValid() && current.row() < rows ? current.row() : 0;
}

void DayGrid::reload(int currentRow) {
  // The columns stay: a reset keeps the widths the user gave them.
  model_->reload();
  if (currentRow > 0) model_->fetchUntil(currentRow);
  const int rows = model_->rowCount();
  if (rows == 0) return;
  const int row = std::clamp(currentRow, 0, rows - 1);
  setCurrentIndex(model_->index(row, 0));
  scrollTo(model_->index(row, 0));
}

void DayGrid::setHeld(bool held) { model_->setHeld(held); }

ResultGrid::ResultGrid(core::SqlQuery& query, QWidget* parent)
    : RecordGrid("DBGrid1", "lblResultEmpty", parent), model_(new SqlResultModel(query, this)) {
  setModel(model_);
}

void ResultGrid::setQuery(core::SqlQuery& query) { model_->setQuery(query); }

void ResultGrid::reload(int currentRow) {
  model_->reload();
  // Result columns are whatever the statement gives: as wide as their
  // content (the first rows), at least as wide as a short text.
  resizeColumnsToContents();
  const int least =
      core::SqlQuery::kDisplayWidth * fontMetrics().horizontalAdvance(QLatin1Char('0'));
  for (int column = 0; column < model_->columnCount(); ++column) {
    setColumnWidth(column, std::max(least, columnWidth(column)));
  }
  const int rows = model_->rowCount();
  if (rows == 0) return;
  const int row = std::clamp(currentRow, 0, rows - 1);
  setCurrentIndex(model_->index(row, 0));
  scrollTo(model_->index(row, 0));
}
