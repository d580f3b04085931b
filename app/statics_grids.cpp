#include "app/statics_grids.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyleOptionHeader>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "app/table_model.h"
#include "core/store/big_data_store.h"

namespace {

constexpr int kUsageColumnWidth = 64;

// A grid column as wide as `displayWidth` digits (the catalogue's width,
// core/records/columns.h) or its title or unit, whichever is wider: a
// clipped text fills its cell, and no title is cut.
int designColumnWidth(const QTableView* grid, const QString& title, const QString& unit,
                      int displayWidth) {
  const int cells = displayWidth * grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  const QFontMetrics header = grid->horizontalHeader()->fontMetrics();
  const int titles = std::max(header.horizontalAdvance(title), header.horizontalAdvance(unit));
  return std::max(cells, titles + 12) + 4;
}

// Column titles over two lines: the title, then its unit (UnitRole), so the
// units show without hovering. Every section has both lines, so the titles
// stay level where a column has no unit.
class UnitHeader : public QHeaderView {
 public:
  explicit UnitHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    option->text += QLatin1Char('\n') + unit(logicalIndex);
  }
  QSize sectionSizeFromContents(int logicalIndex) const override {
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    size.rheight() += metrics.lineSpacing();
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    size.setWidth(
        std::max(size.width(), metrics.horizontalAdvance(unit(logicalIndex)) + 2 * margin));
    return size;
  }

 private:
  QString unit(int logicalIndex) const {
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal, UnitRole).toString()
                   : QString();
  }
};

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

void RecordGrid::showUnits() {
  setHorizontalHeader(new UnitHeader(this));
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(true);
}

void RecordGrid::setEmptyNote(const QString& text) {
  note_->setText(text);
  note_->setVisible(!text.isEmpty());
}

void RecordGrid::copySelection() {
  QModelIndexList cells = selectionModel()->selectedIndexes();
  if (cells.isEmpty() && currentIndex().isValid()) cells << currentIndex();
  if (cells.isEmpty()) return;
  // The chosen rows and columns span a block; a cell of it that was not
  // chosen stays empty, so each value keeps its column.
  std::set<int> rows;
  std::set<int> columns;
  std::map<std::pair<int, int>, QString> values;
  for (const QModelIndex& cell : cells) {
    rows.insert(cell.row());
    columns.insert(cell.column());
    const QVariant whole = cell.data(WholeTextRole);
    values[{cell.row(), cell.column()}] = (whole.isValid() ? whole : cell.data()).toString();
  }
  const auto field = [](QString text) {
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
  };
  QStringList line;
  for (const int column : columns)
    line << field(model()->headerData(column, Qt::Horizontal).toString());
  QString text = line.join(QLatin1Char('\t')) + QLatin1Char('\n');
  for (const int row : rows) {
    line.clear();
    for (const int column : columns) {
      const auto value = values.find({row, column});
      line << (value == values.end() ? QString() : field(value->second));
    }
    text += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  QApplication::clipboard()->setText(text);
}

DayGrid::DayGrid(core::DayQuery& query, QWidget* parent)
    : RecordGrid("dbgBigDataSource", "lblTableEmpty", parent),
      model_(new BigDataTableModel(query, this)) {
  showUnits();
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
  const auto& fields = core::columns::kBigData;
  for (int column = 0; column < BigDataTableModel::kColumnCount; ++column) {
    const core::Column& field = fields[model_->fieldOfColumn(column)];
    const QString title = model_->headerData(column, Qt::Horizontal).toString();
    const QString unit = model_->headerData(column, Qt::Horizontal, UnitRole).toString();
    setColumnWidth(column, field.name == "Usage"
                               ? kUsageColumnWidth
                               : designColumnWidth(this, title, unit, field.width));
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

void DayGrid::showSort(const core::DaySort& sort) {
  const QSignalBlocker quiet(horizontalHeader());
  horizontalHeader()->setSortIndicator(model_->columnOfField(sort.field),
                                       sort.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Ctrl+End (and Ctrl+Shift+End) goes to the last row of the query, not of
// the rows read so far: the rest is read first.
QModelIndex DayGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  if (cursorAction == MoveEnd && (modifiers & Qt::ControlModifier)) {
    model_->fetchUntil(std::numeric_limits<int>::max() - 1);
  }
  return RecordGrid::moveCursor(cursorAction, modifiers);
}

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
