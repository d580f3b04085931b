/*
 * Shows the drives and charge sessions of the connected database in two sortable grids, one per
 * tab, under the day filter set from outside. Each EventTableModel keeps only the first rows of
 * its table, through KeepRows. A header click does not reorder those rows: the model records the
 * order, and the tab reads them again from the database. Reads are deferred through `stale_`,
 * `held_` and visibility, so work happens only when the grids can be seen. Choosing a row emits
 * the data another view needs to draw the route or place.
 */
#include "app/events_tab.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>
#include <utility>

#include "app/settings.h"
#include "app/statics_grids.h"
#include "app/table_model.h"
#include "core/error.h"
#include "core/records/event_tables.h"
#include "core/store/big_data_store.h"
#include "core/store/row_view.h"
#include "core/values/format.h"
#include "core/values/parse.h"

namespace {

// Keeps at most `limit` rows of a result set.
class KeepRows : public core::RowSink {
 public:
  // Collects a result set into the model's rows, dropping every row after `limit`.
  KeepRows(std::vector<std::vector<core::Value>>& rows, std::size_t limit)
      : rows_(rows), limit_(limit) {}
  // Clears on each new result set, so a second read replaces the rows instead of adding to them.
  void begin(const std::vector<std::string>&) override { rows_.clear(); }
  void row(const core::RowView& row) override {
    // Rows past the limit still arrive and are ignored; the count comes from a separate query.
    if (rows_.size() >= limit_) return;
    std::vector<core::Value>& values = rows_.emplace_back();
    for (int c = 0; c < row.size(); ++c) values.push_back(row.value(c));
  }

 private:
  std::vector<std::vector<core::Value>>& rows_;
  std::size_t limit_;
};

// The settings key of a grid's order: "Statics/DrivesSort" and the like.
QString sortKey(const EventTableModel& model) {
  const std::string_view table = model.table().table;
  return QStringLiteral("Statics/") + QString::fromUtf8(table.data(), qsizetype(table.size())) +
         QStringLiteral("Sort");
}

// Remembers the grid's order as "<column title> asc|desc", so that it holds
// when columns come or go.
void saveSort(const EventTableModel& model, const RecordGrid& grid) {
  const QHeaderView* header = grid.horizontalHeader();
  const int column = header->sortIndicatorSection();
  // The section is -1 while no sort indicator is shown, so nothing is saved.
  if (column < 0 || column >= model.columnCount()) return;
  app_settings::setValue(sortKey(model), model.headerData(column, Qt::Horizontal).toString() +
                                             (header->sortIndicatorOrder() == Qt::DescendingOrder
                                                  ? QStringLiteral(" desc")
                                                  : QStringLiteral(" asc")));
}

// Orders the grid as last time; nothing when no order was saved or its
// column is gone.
void restoreSort(const EventTableModel& model, RecordGrid& grid) {
  // A column title that contains a blank splits into more than two parts, and then no order is
  // restored.
  const QStringList saved = app_settings::value(sortKey(model)).toString().split(QLatin1Char(' '));
  if (saved.size() != 2) return;
  for (int column = 0; column < model.columnCount(); ++column) {
    if (model.headerData(column, Qt::Horizontal).toString() == saved[0]) {
      // With sorting enabled the grid passes this to the model's `sort()`. This happens before the
      // constructor connects `sortRequested`, so it only records the order and the first read uses
      // it.
      grid.sortByColumn(
          column, saved[1] == QLatin1String("desc") ? Qt::DescendingOrder : Qt::AscendingOrder);
      return;
    }
  }
}

}  // namespace

EventTableModel::EventTableModel(const core::EventTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

int EventTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int EventTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.columns.size());
}

QVariant EventTableModel::data(const QModelIndex& index, int role) const {
  // Display and WholeTextRole give the value's text; non-text columns are aligned right; every
  // other role is empty.
  if (!index.isValid() || (role != Qt::DisplayRole && role != WholeTextRole)) {
    if (role == Qt::TextAlignmentRole && index.isValid() &&
        table_.columns[static_cast<std::size_t>(index.column())].type != core::ColumnType::Text) {
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
  }
  const core::Value& value =
      rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
  return QString::fromStdString(core::valueText(value));
}

QVariant EventTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    // Row headers number the rows from 1.
    return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
  }
  if (section < 0 || section >= columnCount()) return {};
  const core::Column& column = table_.columns[static_cast<std::size_t>(section)];
  if (role == Qt::DisplayRole) {
    return QString::fromUtf8(column.name.data(), qsizetype(column.name.size()));
  }
  if (role == Qt::ToolTipRole) return column.tip ? QVariant(columnTip(column)) : QVariant();
  if (role == UnitRole) return columnUnit(column);
  return {};
}

// The rows stay as they are; `sortRequested` makes the tab read them again in this order.
void EventTableModel::sort(int column, Qt::SortOrder order) {
  sort_.field = column;
  sort_.descending = order == Qt::DescendingOrder;
  emit sortRequested();
}

std::int64_t EventTableModel::read(core::Connection& connection, const core::DayFilter& filter) {
  // The reset covers the read, so views never see half-filled rows. On failure the rows are
  // emptied and the reset is closed before the error goes on.
  beginResetModel();
  try {
    KeepRows keep(rows_, kShownRows);
    core::readEvents(connection, table_, filter, sort_, keep);
  } catch (...) {
    rows_.clear();
    endResetModel();
    throw;
  }
  endResetModel();
  // Counts every row that matches the filter, which can be more than the rows kept.
  return core::countEvents(connection, table_, filter);
}

void EventTableModel::clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

// Looks the column up by name; gives "" for a row out of range or an unknown name.
std::string EventTableModel::text(int row, std::string_view name) const {
  if (row < 0 || row >= rowCount()) return {};
  for (std::size_t c = 0; c < table_.columns.size(); ++c) {
    if (table_.columns[c].name == name) {
      return core::valueText(rows_[static_cast<std::size_t>(row)][c]);
    }
  }
  return {};
}

EventsTab::EventsTab(core::Connection& connection, QWidget* parent)
    : QWidget(parent), connection_(connection) {
  setObjectName(QStringLiteral("pnlEvents"));
  drivesModel_ = new EventTableModel(core::kDrivesTable, this);
  chargesModel_ = new EventTableModel(core::kChargesTable, this);
  drives_ = new RecordGrid("dbgDrives", "lblDrivesNote", this);
  charges_ = new RecordGrid("dbgCharges", "lblChargesNote", this);
  drives_->showUnits();
  charges_->showUnits();
  drives_->setModel(drivesModel_);
  charges_->setModel(chargesModel_);
  drivesTitle_ = new QLabel(this);
  chargesTitle_ = new QLabel(this);
  drivesCount_ = new QLabel(this);
  drivesCount_->setObjectName(QStringLiteral("lblDrivesCount"));
  chargesCount_ = new QLabel(this);
  chargesCount_->setObjectName(QStringLiteral("lblChargesCount"));

  // One grid at a time, each with the tab's whole height: two grids one
  // above the other showed two or three rows each on a laptop's screen.
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("tabEvents"));
  pages_->setDocumentMode(true);
  // The tabs are added drives first and charges second, which are the indexes `retranslateUi`
  // sets.
  for (auto [title, count, grid] : {std::tuple{drivesTitle_, drivesCount_, drives_},
                                    std::tuple{chargesTitle_, chargesCount_, charges_}}) {
    auto* part = new QWidget(pages_);
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(count);
    column->addLayout(head);
    column->addWidget(grid, 1);
    grid->setSortingEnabled(true);
    // Clears the indicator so no column looks sorted until a saved order is restored or the user
    // clicks.
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    pages_->addTab(part, QString());
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pages_);

  for (auto [model, grid] :
       {std::pair{drivesModel_, drives_}, std::pair{chargesModel_, charges_}}) {
    restoreSort(*model, *grid);
    connect(model, &EventTableModel::sortRequested, this, [this, model, grid] {
      saveSort(*model, *grid);
      // A new order needs new rows from the database, so the tab is marked stale before
      // refreshing.
      stale_ = true;
      refresh();
    });
  }
  // Moving the current row in either grid asks for that event's route or place.
  connect(drives_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { askRoute(*drivesModel_, current.row(), true); });
  connect(charges_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { askRoute(*chargesModel_, current.row(), false); });
  retranslateUi();
}

void EventsTab::setFilter(const core::DayFilter& filter) {
  // A new filter always marks the rows stale; `refresh` reads them only when the tab can show
  // them.
  filter_ = filter;
  stale_ = true;
  refresh();
}

void EventsTab::setHeld(bool held) {
  // While held, `refresh` does nothing; releasing catches up on any change marked meanwhile.
  held_ = held;
  if (!held) refresh();
}

void EventsTab::refresh() {
  // Deferred until stale, not held and visible; `showEvent` calls this again when the tab appears.
  // `stale_` is cleared before reading, so a failed read is not retried on every show.
  if (!stale_ || held_ || !isVisible()) return;
  stale_ = false;
  if (!connection_.connected()) {
    drivesModel_->clear();
    chargesModel_->clear();
    drives_->setEmptyNote(tr("DB 연결 후에 보입니다"));
    charges_->setEmptyNote(tr("DB 연결 후에 보입니다"));
    drivesCount_->clear();
    chargesCount_->clear();
    return;
  }
  readTable(*drivesModel_, *drivesCount_, tr("주행"));
  readTable(*chargesModel_, *chargesCount_, tr("충전 세션"));
}

void EventsTab::readTable(EventTableModel& model, QLabel& count, const QString& what) {
  // Picks the grid by comparing the model's address with the drives model.
  RecordGrid* grid = &model == drivesModel_ ? drives_ : charges_;
  try {
    // A missing table empties the grid and names the table in its note instead of raising an
    // error.
    if (!core::tableExists(connection_, model.table().table)) {
      model.clear();
      count.clear();
      grid->setEmptyNote(tr("표 %1 이 없습니다: 주행 파일 단계, Merge, load-db 로 만드세요")
                             .arg(QString::fromUtf8(model.table().table.data(),
                                                    qsizetype(model.table().table.size()))));
      return;
    }
    const std::int64_t rows = model.read(connection_, filter_);
    QString text = tr("%1 %2건").arg(what, QString::fromStdString(core::formatCount(double(rows))));
    // Says when only the first rows are shown of a larger count.
    if (rows > static_cast<std::int64_t>(EventTableModel::kShownRows)) {
      text += tr(" (처음 %1건 표시)")
                  .arg(QString::fromStdString(core::formatCount(EventTableModel::kShownRows)));
    }
    count.setText(text);
    grid->setEmptyNote(rows == 0 ? tr("조건에 맞는 %1 없음").arg(what) : QString());
  } catch (const core::Error& e) {
    model.clear();
    count.clear();
    emit readFailed(QString::fromStdString(e.what()));
  }
}

void EventsTab::askRoute(const EventTableModel& model, int row, bool drive) {
  // A row of -1 means no current row, such as after the model is reset.
  if (row < 0) return;
  const QString car = QString::fromStdString(model.text(row, "CarNO"));
  const QString span = QStringLiteral("%1 %2–%3")
                           .arg(QString::fromStdString(model.text(row, "StartDate")),
                                QString::fromStdString(model.text(row, "StartTime")),
                                QString::fromStdString(model.text(row, "EndTime")));
  QString caption;
  if (drive) {
    double metres = 0;
    // DistGPS is in metres and the caption shows kilometres with two decimals, so 12345 becomes
    // 12.345 before formatting.
    core::tryParseReal(model.text(row, "DistGPS"), metres);
    caption = tr("주행 · %1 · %2 · %3 km")
                  .arg(car, span, QString::fromStdString(core::formatFixed(metres / 1000, 2)));
  } else {
    caption = tr("충전 · %1 · %2 · SOC +%3 %p")
                  .arg(car, span, QString::fromStdString(model.text(row, "SOCgained")));
  }
  const QString gpsFile = QString::fromStdString(model.text(row, "GPS-File"));
  // The leading "0" turns an empty cell into "0", and so into 0.
  const qint64 first = std::stoll("0" + model.text(row, "GPS-str"));
  const qint64 last = std::stoll("0" + model.text(row, "GPS-end"));
  const QString startDate = QString::fromStdString(model.text(row, "StartDate"));
  // Drives ask for a route and charges for a place, with the same arguments.
  if (drive) {
    emit routeRequested(caption, gpsFile, first, last, startDate);
  } else {
    emit placeRequested(caption, gpsFile, first, last, startDate);
  }
}

void EventsTab::showEvent(QShowEvent* event) {
  // Reads now any change that was put off while the tab was hidden.
  QWidget::showEvent(event);
  refresh();
}

void EventsTab::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslateUi();
  QWidget::changeEvent(event);
}

void EventsTab::retranslateUi() {
  pages_->setTabText(0, tr("주행"));
  pages_->setTabText(1, tr("충전 세션"));
  drivesTitle_->setText(tr("주행 (주행 속도가 MinSpeed 넘는 줄, %1초 넘게 끊기면 나눔)").arg(300));
  chargesTitle_->setText(tr("충전 세션 (충전 표시 C인 줄, %1초 넘게 끊기면 나눔)").arg(300));
}
