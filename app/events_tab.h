#ifndef VOLTARYN_APP_EVENTS_TAB_H_
#define VOLTARYN_APP_EVENTS_TAB_H_

#include <QAbstractTableModel>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "core/store/day_query.h"
#include "core/store/value.h"

QT_BEGIN_NAMESPACE
class QLabel;
class QTabWidget;
QT_END_NAMESPACE

class RecordGrid;

namespace core {
class Connection;
struct EventTable;
}  // namespace core

// The rows of one event table (Drives or Charges) as a grid shows them: at
// most kShownRows of them, in the order the owner read them; a click on a
// column title asks for another order. Units stand in the column titles'
// tool tips.
class EventTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr std::size_t kShownRows = 20000;

  EventTableModel(const core::EventTable& table, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order) override;

  // Reads the rows of `filter` in the model's order; throws core::Error.
  // Returns the number of matching rows (also those not shown).
  std::int64_t read(core::Connection& connection, const core::DayFilter& filter);
  void clear();

  const core::EventTable& table() const { return table_; }
  // Column `name` of row `row`, as a text; empty when there is none.
  std::string text(int row, std::string_view name) const;

 signals:
  void sortRequested();

 private:
  const core::EventTable& table_;
  std::vector<std::vector<core::Value>> rows_;
  core::DaySort sort_;
};

// The "주행 · 충전" tab of the statistics view: the drives and the charging
// sessions that the filter bar's group, month, region and car pick (the
// charging choice does not apply), each in a sortable grid with its count,
// on a page of its own (tabs "주행" and "충전 세션"); each grid's order is
// remembered.
// The tables come from the drives step, merge and load-db; without them the
// tab says so. Reading happens only while the tab is shown. Choosing a row
// asks for its route.
class EventsTab : public QWidget {
  Q_OBJECT

 public:
  // `connection` must outlive the tab.
  EventsTab(core::Connection& connection, QWidget* parent);

  // The filter changed: the rows are read now while the tab is shown, else
  // when it is next shown.
  void setFilter(const core::DayFilter& filter);
  // While held nothing is read (the connection is in use on another thread).
  void setHeld(bool held);
  void refresh();

  RecordGrid* drivesGrid() const { return drives_; }
  RecordGrid* chargesGrid() const { return charges_; }
  QLabel* drivesCount() const { return drivesCount_; }
  QLabel* chargesCount() const { return chargesCount_; }

 signals:
  // A drive or session was chosen: a caption naming it, its GPS-File field,
  // its GPS-file lines and its start date (yyyy-mm-dd).
  void routeRequested(const QString& caption, const QString& gpsFile, qint64 firstLine,
                      qint64 lastLine, const QString& startDate);
  // A charging session was chosen: the same for the place where it was.
  void placeRequested(const QString& caption, const QString& gpsFile, qint64 firstLine,
                      qint64 lastLine, const QString& startDate);
  void readFailed(const QString& message);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void readTable(EventTableModel& model, QLabel& count, const QString& what);
  void askRoute(const EventTableModel& model, int row, bool drive);
  void retranslateUi();

  core::Connection& connection_;
  core::DayFilter filter_;
  bool stale_ = true;
  bool held_ = false;
  QTabWidget* pages_;  // the drives' page and the sessions'
  EventTableModel* drivesModel_;
  EventTableModel* chargesModel_;
  RecordGrid* drives_;
  RecordGrid* charges_;
  QLabel* drivesCount_;
  QLabel* chargesCount_;
  QLabel* drivesTitle_;
  QLabel* chargesTitle_;
};

#endif  // VOLTARYN_APP_EVENTS_TAB_H_
